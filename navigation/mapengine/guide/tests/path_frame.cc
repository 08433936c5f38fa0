// Path objects drawn with cairo.
#include "path_frame.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace guideframe {
namespace {

// Draws path objects, zoomed junctions and trails into an off-screen cairo image, writes it as a
// PNG and reads single pixels back so that a test can check them. Each Save function starts from a
// cleared frame, paints from the bottom layer up and ends in SaveFrame, which destroys the
// context, so nothing may draw after it. Whole pixel coordinates are shifted by half to hit pixel
// centres. Colours are 0xRRGGBB: 0x2060E0 splits into 32, 96 and 224 out of 255.
void SetColour(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

// The connector flag wins over the ahead flag, so a connector ahead of the car still comes out
// thin and green. Fewer than two points make no segment.
void DrawLine(cairo_t* cr, const tagMEKPATHLINE& line) {
  if (line.points == nullptr || line.pointCount < 2) return;
  const uint32_t colour = (line.flags & kMekPathConnector) != 0 ? 0x20A040 : (line.flags & kMekPathAhead) != 0 ? 0x2060E0 : 0x909090;
  SetColour(cr, colour);
  cairo_set_line_width(cr, (line.flags & kMekPathConnector) != 0 ? 1.5 : 4.0);
  cairo_move_to(cr, line.points[0] + 0.5, line.points[1] + 0.5);
  for (int32_t i = 1; i < line.pointCount; ++i) cairo_line_to(cr, line.points[2 * i] + 0.5, line.points[2 * i + 1] + 0.5);
  cairo_stroke(cr);
}

void Dot(cairo_t* cr, int32_t x, int32_t y, double radius, uint32_t rgb) {
  SetColour(cr, rgb);
  cairo_arc(cr, x + 0.5, y + 0.5, radius, 0, 6.2832);
  cairo_fill(cr);
}

cairo_t* NewFrame(int32_t width, int32_t height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_destroy(surface);  // the context holds it
  SetColour(cr, 0xF4F0E8);
  cairo_paint(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  return cr;
}

void Polyline(cairo_t* cr, const int32_t* xy, int32_t count, double scale, double width, uint32_t rgb) {
  if (xy == nullptr || count < 2) return;
  SetColour(cr, rgb);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, xy[0] * scale + 0.5, xy[1] * scale + 0.5);
  for (int32_t i = 1; i < count; ++i) cairo_line_to(cr, xy[2 * i] * scale + 0.5, xy[2 * i + 1] * scale + 0.5);
  cairo_stroke(cr);
}

// Takes over the context; destroying it also drops the last reference to the image. A failed write
// is an EXPECT, so the context is still released and the path returned.
std::string SaveFrame(cairo_t* cr, const std::string& name) {
  const std::filesystem::path folder(GUIDE_FRAME_DIR);
  std::filesystem::create_directories(folder);
  const std::string file = (folder / (name + ".png")).string();
  EXPECT_EQ(cairo_surface_write_to_png(cairo_get_target(cr), file.c_str()), CAIRO_STATUS_SUCCESS) << file;
  cairo_destroy(cr);
  return file;
}

void DrawPath(cairo_t* cr, const tagMEKPATHOBJECT& path, const std::vector<Marker>& markers) {
  for (int32_t i = 0; i < path.lineCount; ++i) DrawLine(cr, path.lines[i]);
  for (int32_t i = 0; i < path.arrow.partCount; ++i) {
    // A copy because the path is const, though it shares the original's points. Replacing the
    // flags makes every arrow part blue and 4 wide, whatever flags it carried.
    tagMEKPATHLINE part = path.arrow.parts[i];
    part.flags = kMekPathAhead;
    DrawLine(cr, part);
  }
  for (int32_t i = 0; i < path.iconCount; ++i) {
    const tagMEKPATHICON& icon = path.icons[i];
    const uint32_t colour = icon.kind == kMekIconStart ? 0x10A010 : icon.kind == kMekIconDestination ? 0xC01010 : 0xE0A000;
    Dot(cr, icon.screenX, icon.screenY, 5, colour);
  }
  // Markers go last so that nothing covers them; with radius 4 on an icon of radius 5 they leave
  // the icon's rim showing.
  for (const Marker& m : markers) Dot(cr, m.x, m.y, 4, m.rgb);
}

}  // namespace

std::string SavePathFrame(const std::string& name, int32_t width, int32_t height, const tagMEKPATHOBJECT& path,
                          const std::vector<Marker>& markers) {
  cairo_t* cr = NewFrame(width, height);
  DrawPath(cr, path, markers);
  return SaveFrame(cr, name);
}

std::string SaveZoomFrame(const std::string& name, int32_t width, int32_t height, const tagMEKZOOMOBJECT& zoom,
                          const std::vector<Marker>& markers) {
  cairo_t* cr = NewFrame(width, height);
  const auto* lines = reinterpret_cast<const tagMEKZOOMLINE*>(zoom.buffer);
  for (int32_t i = 0; lines != nullptr && i < zoom.lineCount; ++i) {
    Polyline(cr, lines[i].points, lines[i].pointCount, 1.0, 7.0, kMapLineColour);
  }
  DrawPath(cr, zoom.path, markers);
  return SaveFrame(cr, name);
}

std::string SaveTrailFrame(const std::string& name, int32_t width, int32_t height, double scale,
                           const std::vector<tagMEKCROSSPOINT>& trail, const std::vector<Marker>& markers) {
  cairo_t* cr = NewFrame(width, height);
  std::vector<int32_t> xy;
  for (const tagMEKCROSSPOINT& p : trail) xy.insert(xy.end(), {p.x, p.y});
  // The scale applies to the trail alone, as markers are already in frame pixels. An empty trail
  // passes a count of 0, and Polyline returns before reading the pointer.
  Polyline(cr, xy.data(), int32_t(trail.size()), scale, 6.0, kMapLineColour);
  for (const Marker& m : markers) Dot(cr, m.x, m.y, 4, m.rgb);
  return SaveFrame(cr, name);
}

uint32_t FramePixel(const std::string& file, int32_t x, int32_t y) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  // Stays as it is for an unreadable file or a position outside the image. No real pixel can equal
  // it, since the top byte is masked off below.
  uint32_t rgb = 0xFFFFFFFF;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && x >= 0 && y >= 0 && x < cairo_image_surface_get_width(s) &&
      y < cairo_image_surface_get_height(s)) {
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + size_t(y) * size_t(cairo_image_surface_get_stride(s));
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + 4 * size_t(x), sizeof pixel);
    rgb = pixel & 0xFFFFFF;
  }
  cairo_surface_destroy(s);
  return rgb;
}

}  // namespace guideframe
