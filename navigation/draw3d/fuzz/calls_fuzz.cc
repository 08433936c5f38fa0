// A hostile host over the drawing engine's QRE_ exports, drawing through the
// recording GL table (draw3d_testing): calls in the order the input picks,
// each argument from the boundary tables of common/callfuzz. Records come as
// a host lays them out, every point array exactly as long as its record's
// count says, every pixel block exactly as long as its length argument, while
// coordinates, sizes, angles, radii and widths take any value. The pack and
// the fonts (the writer's GBK table, Debian's DejaVu) are written once, and
// the engine started once (see LLVMFuzzerTestOneInput for the clean-up).
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calls_table.h"
#include "callfuzz/callfuzz.h"
#include "draw3d/engine.h"
#include "draw3d/model_slots.h"
#include "draw3d/params.h"
#include "draw3d/qre.h"
#include "draw3d_testing/gl_recorder.h"
#include "held_back.h"
#include "mapwriter/data_root.h"
#include "mapwriter/gbk_table.h"
#include "mapwriter/model_buffer.h"
#include "mapwriter/respack.h"

namespace {

using callfuzz::Input;

// Map units: the engine's 3D world spans a few thousand units around the eye.
constexpr double kWorld = 4000;
constexpr int64_t kScreen = 1024;
constexpr size_t kMostPoints = 40;
constexpr size_t kMostRecords = 6;
constexpr size_t kTextRoom = 200;  // DisplayRecord::Text
// Calls per input: more than a host makes for one frame.
constexpr size_t kMostCalls = 24;

int ZlibUncompress(uint8_t* dest, uint32_t* destLen, const uint8_t* src, uint32_t srcLen) {
  uLongf produced = *destLen;
  const int result = uncompress(dest, &produced, src, srcLen);
  *destLen = static_cast<uint32_t>(produced);
  return result;
}

struct Engine {
  mapwriter::DataRoot root;
  draw3d_testing::GlRecorder gl;
  DrawInitInfo info{};
  // The input made or dropped the GL state, dropped the fonts, or started or
  // put down the engine itself.
  bool glDropped = false;
  bool fontsDropped = false;
  bool engineDropped = false;
  // The host's model buffer: it hands no size, and the engine reads one as
  // at most the largest the 3D data hands out, so every load gets a block of
  // that size (kept, as zeroing 8 MB a call would cost more than the input);
  // the writer's two sample models to start from.
  std::unique_ptr<uint8_t[]> modelBuffer{new uint8_t[draw3d::kMaxModelBufferBytes]()};
  const std::vector<uint8_t> models[2] = {mapwriter::SampleModelBuffer(), mapwriter::SampleModelBuffer(1)};
  Engine() {
    root.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root / "fonts/font.ttf");
    std::vector<mapwriter::PackEntryData> entries(7);
    constexpr int32_t kSide = 16;
    const std::vector<uint8_t> texture =
        mapwriter::TextureRecord(16, 1, kSide, kSide, std::vector<uint8_t>(kSide * kSide * 2, 0x40));
    std::vector<uint8_t> set = texture;
    set.insert(set.end(), texture.begin(), texture.end());
    for (int entry : {0, 1, 5, 6}) entries[entry] = {0, 2, set, false};
    root.Write("RESPACK.DAT", mapwriter::BuildResPack(entries));
    Copy(info.ResPackPath, root / "RESPACK.DAT");
    Copy(info.FontPath, root / "fonts/font.ttf");
    Copy(info.LogPath, root / "debug3d.log");
    info.GLEnable = 1;
  }
  static void Copy(char (&field)[draw3d::kPathField], const std::string& path) {
    std::memset(field, 0, sizeof field);
    path.copy(field, sizeof field - 1);
  }
};
Engine& TheEngine() {
  static Engine* engine = new Engine;
  return *engine;
}

// A call that makes or drops the GL state or the fonts is let through on one
// pick in this many: making them again after the input costs as much as a few
// dozen other inputs.
constexpr size_t kRestartOdds = 16;
// Putting the engine itself down and up again (the glyph tables, the font,
// the GL state and its textures all made again) costs several times a GL
// restart, and the fuzzer favours the inputs that reach it: let through on one
// pick in 256, so the target keeps its rate.
constexpr size_t kEngineRestartOdds = 16 * kRestartOdds;
bool Restart(Input& c, bool Engine::*part) {
  const size_t odds = part == &Engine::engineDropped ? kEngineRestartOdds : kRestartOdds;
  // The last pick, not the first: an input that ends here (every choice past
  // its end is the first) does not restart.
  if (c.Pick(odds) != odds - 1) return false;
  TheEngine().*part = true;
  return true;
}

int32_t Coordinate(Input& c) { return c.Int<int32_t>(-kScreen, kScreen); }
float World(Input& c) { return c.Real<float>(-kWorld, kWorld); }

// Point arrays and the records that hold them, as long as their counts.
MapPoint2D* Points2D(Input& c, int32_t* count) {
  const size_t n = c.Length(kMostPoints);
  MapPoint2D* points = c.Zeroed<MapPoint2D>(n);
  for (size_t i = 0; i < n; ++i) points[i] = {Coordinate(c), Coordinate(c)};
  *count = static_cast<int32_t>(n);
  return points;
}
MapPoint3D* Points3D(Input& c, int32_t* count) {
  const size_t n = c.Length(kMostPoints);
  MapPoint3D* points = c.Zeroed<MapPoint3D>(n);
  for (size_t i = 0; i < n; ++i) points[i] = {World(c), World(c), World(c)};
  *count = static_cast<int32_t>(n);
  return points;
}
// Triangles over `points` points: indices from the input, any value.
uint16_t* Triangles(Input& c, int32_t* count) {
  const size_t n = c.Length(kMostPoints / 3);
  uint16_t* indices = c.Filled<uint16_t>(3 * n);
  *count = static_cast<int32_t>(n);
  return indices;
}
MapLine2D* Lines2D(Input& c, size_t n) {
  MapLine2D* lines = c.Zeroed<MapLine2D>(n);
  for (size_t i = 0; i < n; ++i) {
    lines[i].Class = c.Int<int8_t>();
    lines[i].OnePixel = c.Int<int8_t>();
    lines[i].Points = Points2D(c, &lines[i].PointCount);
  }
  return lines;
}
MapLine3D* Lines3D(Input& c, size_t n) {
  MapLine3D* lines = c.Zeroed<MapLine3D>(n);
  for (size_t i = 0; i < n; ++i) {
    lines[i].Class = c.Int<int8_t>();
    lines[i].LineKind = c.Int<int8_t>();
    lines[i].Points = Points3D(c, &lines[i].PointCount);
  }
  return lines;
}
MapPolyline* Polylines(Input& c, size_t n, bool threeD) {
  MapPolyline* lines = c.Zeroed<MapPolyline>(n);
  for (size_t i = 0; i < n; ++i) {
    lines[i].Points = threeD ? static_cast<const void*>(Points3D(c, &lines[i].PointCount))
                             : static_cast<const void*>(Points2D(c, &lines[i].PointCount));
  }
  return lines;
}
// An order over the kMostRecords records a call is given: the exports take
// no record count, so the host's order stays within its records.
const int32_t* Order(Input& c, int32_t* count) {
  const size_t n = c.Length(kMostRecords);
  int32_t* order = c.Zeroed<int32_t>(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int32_t>(c.Pick(kMostRecords));
  *count = static_cast<int32_t>(n);
  return order;
}
MapArea2D* Areas2D(Input& c, size_t n) {
  MapArea2D* areas = c.Zeroed<MapArea2D>(n);
  for (size_t i = 0; i < n; ++i) {
    areas[i].Class = c.Int<int8_t>();
    areas[i].Kind = c.Int<int8_t>();
    areas[i].Points = Points2D(c, &areas[i].PointCount);
    int32_t triangles = 0;
    areas[i].Triangles = Triangles(c, &triangles);
    areas[i].TriangleCount = static_cast<int16_t>(triangles);
  }
  return areas;
}
MapArea3D* Areas3D(Input& c, size_t n) {
  MapArea3D* areas = c.Zeroed<MapArea3D>(n);
  for (size_t i = 0; i < n; ++i) {
    areas[i].Class = c.Int<int8_t>();
    areas[i].SubKind = c.Int<int8_t>();
    areas[i].Kind = c.Int<int8_t>();
    areas[i].TextureVariant = c.Int<uint8_t>();
    areas[i].Storeys = c.Int<int32_t>();
    areas[i].RefX = World(c);
    areas[i].RefZ = World(c);
    areas[i].Points = Points3D(c, &areas[i].PointCount);
    areas[i].Triangles = Triangles(c, &areas[i].TriangleCount);
  }
  return areas;
}
ArrowPart* ArrowParts(Input& c, int32_t* count, bool threeD) {
  const size_t n = c.Length(3);
  ArrowPart* parts = c.Zeroed<ArrowPart>(n);
  for (size_t i = 0; i < n; ++i) {
    parts[i].Points = threeD ? static_cast<const void*>(Points3D(c, &parts[i].PointCount))
                             : static_cast<const void*>(Points2D(c, &parts[i].PointCount));
  }
  *count = static_cast<int32_t>(n);
  return parts;
}
DisplayRecord* Records(Input& c, size_t n) {
  DisplayRecord* records = c.Zeroed<DisplayRecord>(n);
  for (size_t i = 0; i < n; ++i) {
    DisplayRecord& r = records[i];
    r.Kind = c.Int<int32_t>();
    r.Hidden = c.Int<uint16_t>();
    r.Angle = c.Int<int16_t>();
    r.ScreenX = Coordinate(c);
    r.ScreenY = Coordinate(c);
    r.LabelStartY = c.Int<uint16_t>();
    r.WorldX = World(c);
    r.WorldY = World(c);
    r.WorldZ = World(c);
    const char* text = c.Text(kTextRoom);
    if (text != nullptr) std::strncpy(r.Text, text, sizeof r.Text - 1);
  }
  return records;
}
DrawColour Colour(Input& c) { return c.Value<DrawColour>(); }
const uint8_t* ColourBytes(Input& c) { return c.In<uint8_t>(4); }

// A 565 target of w x h pixels, rows pitch bytes apart, as long as that.
struct Target {
  uint16_t* pixels;
  int32_t width, height, stride, pitch;
};
Target Pixels(Input& c) {
  const int32_t w = static_cast<int32_t>(c.Length(32)), h = static_cast<int32_t>(c.Length(32));
  const int32_t pitch = w * 2 + 2 * static_cast<int32_t>(c.Pick(3));
  return {c.Zeroed<uint16_t>(size_t(pitch / 2) * size_t(h)), w, h, 2, pitch};
}

// A picture's 565 and alpha blocks with their byte lengths; the width and
// height the call names come from the integer table.
struct Picture {
  const uint16_t* rgb;
  const uint8_t* alpha;
  int32_t rgbSize, alphaSize;
};
Picture Pixels565(Input& c) {
  const auto rgb = c.InRoom<uint8_t>(2 * 32 * 32);
  const auto alpha = c.InRoom<uint8_t>(32 * 32);
  return {reinterpret_cast<const uint16_t*>(rgb.data), alpha.data, rgb.length, alpha.length};
}
int32_t Side(Input& c) { return c.Int<int32_t>(0, 64); }

// A BMP in memory as a host hands it: a block exactly as long as its size
// field says (the export has no other length to go by, so a block too short
// to hold that field is none a host could hand), the header's fields (width,
// height, depth, data offset) from the input or from the integer table, the
// rest of the bytes the input's.
const uint8_t* Bmp(Input& c) {
  constexpr size_t kHeader = 54, kPalette = 64, kMostPixels = 32 * 32 / 2, kSizeFieldEnd = 6;
  const auto block = c.InRoom<uint8_t>(kHeader + kPalette + kMostPixels);
  if (block.data == nullptr || size_t(block.length) < kSizeFieldEnd) return nullptr;
  uint8_t* b = block.data;
  const auto put32 = [b](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  const size_t n = size_t(block.length);
  put32(2, uint32_t(n));
  if (!c.Flag()) return b;
  b[0] = 'B';
  b[1] = 'M';
  if (n >= 14) put32(10, c.Flag() ? uint32_t(kHeader + kPalette) : c.Int<uint32_t>());
  if (n >= 26) {
    const bool small = c.Flag();
    put32(18, small ? uint32_t(8 * c.Length(4)) : c.Int<uint32_t>());
    put32(22, small ? uint32_t(c.Length(32)) : c.Int<uint32_t>());
  }
  if (n >= 30) {
    static const uint16_t kDepths[] = {4, 8, 16, 24, 32, 1};
    const uint16_t bits = c.Flag() ? kDepths[c.Pick(sizeof kDepths / sizeof kDepths[0])] : c.Int<uint16_t>();
    b[28] = uint8_t(bits);
    b[29] = uint8_t(bits >> 8);
  }
  return b;
}

// A model buffer: one of the writer's sample models with a stretch of it
// overwritten from the input, in the engine-sized block.
const uint8_t* ModelBuffer(Input& c, size_t* written) {
  Engine& engine = TheEngine();
  const std::vector<uint8_t>& model = engine.models[c.Pick(2)];
  uint8_t* block = engine.modelBuffer.get();
  std::memcpy(block, model.data(), model.size());
  const auto patch = c.InRoom<uint8_t>(64);
  const size_t at = c.Pick(model.size());
  if (patch.data != nullptr) std::memcpy(block + at, patch.data, size_t(patch.length));
  *written = std::max(model.size(), at + size_t(patch.data != nullptr ? patch.length : 0));
  return block;
}

// The init record a host hands: the engine's own, with its switches and
// paths from the input (a path that fills its field is not terminated).
DrawInitInfo* InitRecord(Input& c) {
  if (c.Pick(8) == 0) return nullptr;
  DrawInitInfo* info = c.Zeroed<DrawInitInfo>();
  *info = TheEngine().info;
  if (c.Flag()) info->GLEnable = c.Int<int32_t>();
  if (c.Flag()) info->Use3DRes = c.Int<int32_t>();
  if (c.Flag()) {
    const std::vector<std::string> own = {info->ResPackPath, info->FontPath};
    char (&field)[draw3d::kPathField] = c.Flag() ? info->ResPackPath : info->FontPath;
    const char* text = c.Text(draw3d::kPathField, own);
    std::memset(field, 0, sizeof field);
    if (text != nullptr) std::memcpy(field, text, std::min(std::strlen(text), sizeof field));
  }
  return info;
}

const callfuzz::Export kExports[] = {
    {"QRE_InitAQRE", [](Input& c) { if (!Restart(c, &Engine::engineDropped)) return; QRE_InitAQRE(InitRecord(c)); }},
    {"QRE_CleanAQRE", [](Input& c) { if (!Restart(c, &Engine::engineDropped)) return; QRE_CleanAQRE(); }},
    {"QRE_InitOpenGLES", [](Input&) { QRE_InitOpenGLES(); }},
    {"QRE_GetOpenglES", [](Input&) { QRE_GetOpenglES(); }},
    {"QRE_SetParam",
     [](Input& c) {
       const uint32_t id = c.Int<uint32_t>(0, draw3d::kParamCount);
       // The uncompress routine is an address: null or zlib's, as hosts give.
       if (id == draw3d::kParamUncompress) {
         QRE_SetParam(id, c.Flag() ? reinterpret_cast<intptr_t>(&ZlibUncompress) : 0);
       } else {
         QRE_SetParam(id, c.Int<intptr_t>());
       }
     }},
    {"QRE_GetParam",
     [](Input& c) { QRE_GetParam(c.Int<uint32_t>(0, draw3d::kParamCount), c.Out<int32_t>(draw3d::kAdvanceCodes)); }},
    {"QRE_GetVersion", [](Input&) { QRE_GetVersion(); }},
    {"QRE_InitGLES", [](Input& c) { if (!Restart(c, &Engine::glDropped)) return; QRE_InitGLES(c.Int<int32_t>(), c.Int<int32_t>(0, kScreen), c.Int<int32_t>(0, kScreen)); }},
    {"QRE_SetGLES_Size", [](Input& c) { if (!Restart(c, &Engine::glDropped)) return; QRE_SetGLES_Size(c.Int<int32_t>(0, kScreen), c.Int<int32_t>(0, kScreen)); }},
    {"QRE_BeginGLESRend", [](Input& c) { QRE_BeginGLESRend(ColourBytes(c)); }},
    {"QRE_BeginDraw2D",
     [](Input& c) { QRE_BeginDraw2D(Coordinate(c), Coordinate(c), Coordinate(c), Coordinate(c)); }},
    {"QRE_BeginDraw3D",
     [](Input& c) {
       QRE_BeginDraw3D(c.In<ViewRecord>(), Coordinate(c), Coordinate(c), Coordinate(c), Coordinate(c));
     }},
    {"QRE_TransWorldCordToScr",
     [](Input& c) { QRE_TransWorldCordToScr(World(c), World(c), World(c), c.Out<int32_t>(), c.Out<int32_t>()); }},
    {"QRE_EndDraw2D", [](Input&) { QRE_EndDraw2D(); }},
    {"QRE_EndDraw3D", [](Input&) { QRE_EndDraw3D(); }},
    {"QRE_EndRend3DES", [](Input&) { QRE_EndRend3DES(); }},
    {"QRE_ClearGLES", [](Input& c) { if (!Restart(c, &Engine::glDropped)) return; QRE_ClearGLES(); }},
    {"QRE_InitFont", [](Input&) { QRE_InitFont(); }},
    {"QRE_CleanFont", [](Input& c) { if (!Restart(c, &Engine::fontsDropped)) return; QRE_CleanFont(); }},
    {"QRE_DrawTextEx",
     [](Input& c) {
       const Target t = Pixels(c);
       const auto text = c.InRoom<char>(64);
       QRE_DrawTextEx(t.pixels, t.width, t.height, t.stride, t.pitch, c.Int<uint16_t>(), text.data, text.length,
                      Coordinate(c), Coordinate(c), Coordinate(c), Coordinate(c), c.Int<int32_t>(), c.Int<int32_t>(),
                      c.Int<int32_t>());
     }},
    {"QRE_DrawTextGDI",
     [](Input& c) {
       const Target t = Pixels(c);
       const auto text = c.InRoom<char>(64);
       QRE_DrawTextGDI(t.pixels, t.width, t.height, t.stride, t.pitch, c.Int<uint16_t>(), text.data, text.length,
                       Coordinate(c), Coordinate(c), Coordinate(c), Coordinate(c), c.Int<int32_t>(), c.Int<int32_t>(),
                       c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>());
     }},
    {"QRE_UpdataCasheTexEx",
     [](Input& c) {
       const Picture p = Pixels565(c);
       QRE_UpdataCasheTexEx(c.Int<int32_t>(), p.rgb, p.alpha, p.rgbSize, p.alphaSize, Side(c), Side(c),
                            c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(),
                            c.Int<int32_t>());
     }},
    {"QRE_UpdataCasheTex",
     [](Input& c) {
       const Picture p = Pixels565(c);
       QRE_UpdataCasheTex(c.Int<int32_t>(), p.rgb, p.alpha, p.rgbSize, p.alphaSize, Side(c), Side(c));
     }},
    {"QRE_InitLaneMarkTexture",
     [](Input& c) {
       const Picture p = Pixels565(c);
       QRE_InitLaneMarkTexture(p.rgb, p.alpha, p.rgbSize, p.alphaSize, Side(c), Side(c));
     }},
    {"QRE_UpdataCar2DTex",
     [](Input& c) {
       const Picture p = Pixels565(c);
       QRE_UpdataCar2DTex(p.rgb, p.alpha, p.rgbSize, p.alphaSize, Side(c), Side(c));
     }},
    {"QRE_SetLineInfo", [](Input& c) { QRE_SetLineInfo(c.Int<int32_t>(), c.Value<DrawLineStyle>()); }},
    {"QRE_GetLineInfo", [](Input& c) { QRE_GetLineInfo(c.Int<int32_t>(), c.Out<DrawLineStyle>()); }},
    {"QRE_SetAreaInfo", [](Input& c) { QRE_SetAreaInfo(c.Int<int32_t>(), c.Value<DrawAreaStyle>()); }},
    {"QRE_GetAreaInfo", [](Input& c) { QRE_GetAreaInfo(c.Int<int32_t>(), c.Out<DrawAreaStyle>()); }},
    {"QRE_SetBuildingInfo", [](Input& c) { QRE_SetBuildingInfo(c.Int<int32_t>(), c.Value<DrawBuildingStyle>()); }},
    {"QRE_GetBuildingInfo", [](Input& c) { QRE_GetBuildingInfo(c.Int<int32_t>(), c.Out<DrawBuildingStyle>()); }},
    {"QRE_Set2DStrLineRendInfo",
     [](Input& c) { QRE_Set2DStrLineRendInfo(c.Int<int32_t>(), c.Value<DrawStrLineInfo>()); }},
    {"QRE_Set2DStrAreaRendInfo",
     [](Input& c) { QRE_Set2DStrAreaRendInfo(c.Int<int32_t>(), c.Value<DrawStrAreaInfo>()); }},
    {"QRE_Get2DStrLineRendInfo",
     [](Input& c) { QRE_Get2DStrLineRendInfo(c.Int<int32_t>(), c.Out<DrawStrLineInfo>()); }},
    {"QRE_Get2DStrAreaRendInfo",
     [](Input& c) { QRE_Get2DStrAreaRendInfo(c.Int<int32_t>(), c.Out<DrawStrAreaInfo>()); }},
    {"QRE_DrawRoadLine2D",
     [](Input& c) {
       QRE_DrawRoadLine2D(c.Flag() ? Lines2D(c, 1) : nullptr, c.Int<int32_t>(), c.Int<uint16_t>(), c.Int<int32_t>());
     }},
    {"QRE_DrawRoadLine2DFlush", [](Input&) { QRE_DrawRoadLine2DFlush(); }},
    {"QRE_DrawOnePixelStrLine2D",
     [](Input& c) {
       const size_t n = c.Length(kMostRecords);
       QRE_DrawOnePixelStrLine2D(Lines2D(c, n), static_cast<int32_t>(n));
     }},
    {"QRE_DrawPolygonLine2D",
     [](Input& c) {
       int32_t n = 0;
       const MapPoint2D* points = Points2D(c, &n);
       QRE_DrawPolygonLine2D(points, n, c.Int<int32_t>(), c.Int<uint16_t>(), c.Int<int32_t>());
     }},
    {"QRE_DrawPolygonLineStreet2D",
     [](Input& c) { QRE_DrawPolygonLineStreet2D(Lines2D(c, 1), c.Int<int32_t>(), c.Int<uint16_t>(), c.Int<int32_t>()); }},
    {"QRE_DrawPolygonLines2D",
     [](Input& c) {
       int32_t n = 0;
       const int32_t* order = Order(c, &n);
       QRE_DrawPolygonLines2D(Polylines(c, kMostRecords, false), order, n, c.Int<int32_t>(), c.Int<uint16_t>(),
                              c.Int<int32_t>());
     }},
    {"QRE_DrawPolygonLine25D",
     [](Input& c) {
       int32_t n = 0;
       const MapPoint3D* points = Points3D(c, &n);
       QRE_DrawPolygonLine25D(points, n, c.Int<int32_t>(), c.Int<uint16_t>(), c.Int<int32_t>());
     }},
    {"QRE_DrawPolygonLines25D",
     [](Input& c) {
       int32_t n = 0;
       const int32_t* order = Order(c, &n);
       QRE_DrawPolygonLines25D(Polylines(c, kMostRecords, true), order, n, c.Int<int32_t>(), c.Int<uint16_t>(),
                               c.Int<int32_t>());
     }},
    {"QRE_DrawLineES2",
     [](Input& c) {
       const size_t n = c.Length(kMostRecords);
       QRE_DrawLineES2(Lines3D(c, n), static_cast<int32_t>(n));
     }},
    {"QRE_DrawStrArea2D",
     [](Input& c) {
       const size_t n = c.Length(kMostRecords);
       QRE_DrawStrArea2D(Areas2D(c, n), static_cast<int32_t>(n));
     }},
    {"QRE_DrawAreaES2",
     [](Input& c) {
       const size_t n = c.Length(kMostRecords);
       QRE_DrawAreaES2(Areas3D(c, n), static_cast<int32_t>(n));
     }},
    {"QRE_DrawPolygon2DEx",
     [](Input& c) {
       int32_t n = 0;
       const int32_t* order = Order(c, &n);
       QRE_DrawPolygon2DEx(Areas2D(c, kMostRecords), order, n, c.Int<uint16_t>(), c.Int<uint16_t>(), 0,
                           c.Int<int32_t>());
     }},
    {"QRE_DrawPolygon25DEx",
     [](Input& c) {
       int32_t n = 0;
       const int32_t* order = Order(c, &n);
       QRE_DrawPolygon25DEx(Areas3D(c, kMostRecords), order, n, c.Int<uint16_t>());
     }},
    {"QRE_DrawPolygon2D", [](Input&) { QRE_DrawPolygon2D(); }},
    {"QRE_DrawRectangle2D",
     [](Input& c) {
       QRE_DrawRectangle2D(Coordinate(c), Coordinate(c), Coordinate(c), Coordinate(c), c.Int<uint16_t>(),
                           c.Int<uint16_t>(), c.Int<int32_t>());
     }},
    {"QRE_Draw2DCircle",
     [](Input& c) {
       const size_t n = c.Length(kMostRecords);
       MapCircle2D* circles = c.Zeroed<MapCircle2D>(n);
       for (size_t i = 0; i < n; ++i) {
         circles[i] = {c.Real<float>(-kScreen, kScreen), c.Real<float>(-kScreen, kScreen), c.Real<float>(0, kWorld),
                       c.Int<int32_t>(), Colour(c), Colour(c)};
       }
       QRE_Draw2DCircle(circles, static_cast<int32_t>(n));
     }},
    {"QRE_Draw3DCircle",
     [](Input& c) {
       const size_t n = c.Length(kMostRecords);
       MapCircle3D* circles = c.Zeroed<MapCircle3D>(n);
       for (size_t i = 0; i < n; ++i) {
         circles[i] = {World(c), World(c), World(c), c.Real<float>(0, kWorld), c.Int<int32_t>(), Colour(c), Colour(c)};
       }
       QRE_Draw3DCircle(circles, static_cast<int32_t>(n));
     }},
    {"QRE_DrawGuideArrow2D",
     [](Input& c) {
       const size_t n = c.Length(3);
       GuideArrow2D* arrows = c.Zeroed<GuideArrow2D>(n);
       for (size_t i = 0; i < n; ++i) {
         arrows[i].HeadX = Coordinate(c);
         arrows[i].HeadY = Coordinate(c);
         arrows[i].HeadAngle = c.Int<int32_t>();
         arrows[i].Parts = ArrowParts(c, &arrows[i].PartCount, false);
       }
       QRE_DrawGuideArrow2D(arrows, static_cast<int32_t>(n), c.Int<int32_t>(), 0, c.Int<uint16_t>(), c.Int<uint16_t>());
     }},
    {"QRE_Arrow2",
     [](Input& c) {
       GuideArrow3D* arrow = c.Zeroed<GuideArrow3D>();
       arrow->Head[0] = World(c);
       arrow->Head[1] = World(c);
       arrow->Head[2] = World(c);
       arrow->HeadAngle = c.Int<int32_t>();
       arrow->Parts = ArrowParts(c, &arrow->PartCount2, true);
       arrow->PartCount = arrow->PartCount2;
       QRE_Arrow2(arrow, 1, c.Real<float>(0, 100), c.Real<float>(0, 100), c.Int<int32_t>(), ColourBytes(c),
                  ColourBytes(c));
     }},
    {"QRE_Arrow",
     [](Input& c) {
       GuideArrow3D* arrow = c.Zeroed<GuideArrow3D>();
       arrow->Head[0] = World(c);
       arrow->Head[1] = World(c);
       arrow->Head[2] = World(c);
       arrow->HeadAngle = c.Int<int32_t>();
       arrow->Parts = ArrowParts(c, &arrow->PartCount, true);
       arrow->PartCount2 = arrow->PartCount;
       QRE_Arrow(arrow, 1, c.Real<float>(0, 100), c.Int<int32_t>(), c.Int<int32_t>(), ColourBytes(c), ColourBytes(c));
     }},
    {"QRE_PolyPathRE3D2",
     [](Input& c) {
       RoutePath* path = c.Zeroed<RoutePath>();
       const size_t n = c.Length(3);
       RoutePathPart* parts = c.Zeroed<RoutePathPart>(n);
       for (size_t i = 0; i < n; ++i) {
         parts[i].Flags = c.Int<uint8_t>();
         parts[i].Points = Points3D(c, &parts[i].PointCount);
       }
       path->Parts = parts;
       path->PartCount = static_cast<int32_t>(n);
       QRE_PolyPathRE3D2(path, c.Real<float>(0, 100), c.Int<uint32_t>(), c.Int<uint32_t>(), c.Int<uint32_t>(),
                         c.Int<uint32_t>(), 0);
     }},
    {"QRE_PolyLineRE3D",
     [](Input& c) {
       int32_t n = 0;
       const MapPoint3D* points = Points3D(c, &n);
       QRE_PolyLineRE3D(points, n, c.Real<float>(0, 100), c.Int<uint32_t>());
     }},
    {"QRE_DrawTrafficInfoES",
     [](Input& c) {
       const size_t n = c.Length(kMostRecords);
       TrafficLine* lines = c.Zeroed<TrafficLine>(n);
       for (size_t i = 0; i < n; ++i) {
         lines[i].State = c.Int<uint8_t>();
         int32_t count = 0;
         lines[i].Points = Points3D(c, &count);
         lines[i].PointCount = static_cast<int16_t>(count);
       }
       QRE_DrawTrafficInfoES(lines, static_cast<int32_t>(n), c.Int<int32_t>());
     }},
    {"QRE_Draw2DTextES",
     [](Input& c) {
       const auto text = c.InRoom<char>(64);
       QRE_Draw2DTextES(text.data, text.length, Coordinate(c), Coordinate(c), Coordinate(c), Coordinate(c),
                        c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>());
     }},
    {"QRE_DrawStringES",
     [](Input& c) {
       const size_t n = c.Length(kMostRecords);
       QRE_DrawStringES(Records(c, n), static_cast<int32_t>(n));
     }},
    {"QRE_Draw2DStringES2",
     [](Input& c) {
       // The records are picked by the host's order, within them.
       const DisplayRecord* records = Records(c, kMostRecords);
       int32_t n = 0;
       const int32_t* order = Order(c, &n);
       QRE_Draw2DStringES2(records, order, n, c.Filled<DrawLabelFont>(64), c.Int<int32_t>());
     }},
    {"QRE_SetFontFormat", [](Input& c) { QRE_SetFontFormat(c.Int<int32_t>(), 0); }},
    {"QRE_SetFontSize", [](Input& c) { QRE_SetFontSize(c.Int<int32_t>()); }},
    {"QRE_SetFontColor", [](Input& c) { QRE_SetFontColor(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"QRE_GLFlush", [](Input&) { QRE_GLFlush(); }},
    {"QRE_Draw2DStringES", [](Input&) { QRE_Draw2DStringES(); }},
    {"QRE_Draw2DStringEX", [](Input&) { QRE_Draw2DStringEX(); }},
    {"QRE_Draw2DTexEx",
     [](Input& c) {
       const auto dst = c.InRoom<ScreenRect>(kMostRecords);
       const ScreenRect* src = c.Filled<ScreenRect>(dst.data != nullptr ? size_t(dst.length) : 0);
       const Picture p = Pixels565(c);
       QRE_Draw2DTexEx(c.Int<int32_t>(), dst.data, src, dst.length, p.rgb, p.alpha, p.rgbSize, p.alphaSize, Side(c),
                       Side(c));
     }},
    {"QRE_Draw2DTex",
     [](Input& c) {
       const Picture p = Pixels565(c);
       QRE_Draw2DTex(c.Int<int32_t>(), Coordinate(c), Coordinate(c), p.rgb, p.alpha, p.rgbSize, p.alphaSize, Side(c),
                     Side(c), c.Int<int32_t>(), c.Int<int32_t>());
     }},
    {"QRE_Draw2DIconEx",
     [](Input& c) {
       const Picture p = Pixels565(c);
       QRE_Draw2DIconEx(Coordinate(c), Coordinate(c), p.rgb, p.alpha, p.rgbSize, p.alphaSize, Side(c), Side(c),
                        c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>());
     }},
    {"QRE_Draw2DIcon",
     [](Input& c) {
       const Picture p = Pixels565(c);
       QRE_Draw2DIcon(Coordinate(c), Coordinate(c), p.rgb, p.alpha, p.rgbSize, p.alphaSize, Side(c), Side(c));
     }},
    {"QRE_Draw2DIconFreq",
     [](Input& c) {
       const auto dst = c.InRoom<ScreenRect>(kMostRecords);
       const ScreenRect* src = c.Filled<ScreenRect>(dst.data != nullptr ? size_t(dst.length) : 0);
       const Picture p = Pixels565(c);
       QRE_Draw2DIconFreq(c.Int<uint32_t>(), dst.data, src, dst.length, p.rgb, p.alpha, p.rgbSize, p.alphaSize,
                          Side(c), Side(c));
     }},
    {"QRE_Draw2DIcon2",
     [](Input& c) {
       // The 4444 picture has no length: it is width x height, as the host made it.
       const int32_t w = static_cast<int32_t>(c.Length(32)), h = static_cast<int32_t>(c.Length(32));
       QRE_Draw2DIcon2(Coordinate(c), Coordinate(c), c.Filled<uint16_t>(size_t(w) * size_t(h)), w, h,
                       c.Int<uint32_t>());
     }},
    {"QRE_Draw2DIconFlush", [](Input&) { QRE_Draw2DIconFlush(); }},
    {"QRE_Draw2DIconMerged",
     [](Input& c) {
       const size_t n = c.Length(kMostRecords);
       QRE_Draw2DIconMerged(Records(c, n), 0, static_cast<int32_t>(n));
     }},
    {"QRE_Draw2DIconRoad",
     [](Input& c) {
       QRE_Draw2DIconRoad(c.Int<int32_t>(), Coordinate(c), Coordinate(c), c.Int<int32_t>(), c.Int<int32_t>());
     }},
    {"QRE_DrawLaneMark2D",
     [](Input& c) {
       const auto quads = c.InRoom<LaneMarkQuad>(kMostRecords);
       QRE_DrawLaneMark2D(quads.data, quads.length);
     }},
    {"QRE_DrawCrossMark2D",
     [](Input& c) {
       QRE_DrawCrossMark2D(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), 0, Coordinate(c), Coordinate(c));
     }},
    {"QRE_DrawRotateCasheTex2D",
     [](Input& c) { QRE_DrawRotateCasheTex2D(c.Int<int32_t>(), Coordinate(c), Coordinate(c), c.Real<float>(-360, 360)); }},
    {"QRE_DrawSky25D",
     [](Input& c) { QRE_DrawSky25D(Coordinate(c), Coordinate(c), Coordinate(c), Coordinate(c)); }},
    {"QRE_DrawDirectionMark2D",
     [](Input& c) {
       const auto marks = c.InRoom<DirectionMark>(kMostRecords);
       QRE_DrawDirectionMark2D(marks.data, marks.length, c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(),
                               c.Int<uint16_t>());
     }},
    {"QRE_DrawGroundES", [](Input& c) { QRE_DrawGroundES(ColourBytes(c)); }},
    {"QRE_DrawSkyES", [](Input&) { QRE_DrawSkyES(); }},
    {"QRE_DrawGreenBelt",
     [](Input& c) {
       const size_t n = c.Length(kMostRecords);
       QRE_DrawGreenBelt(Areas3D(c, n), static_cast<int32_t>(n), c.Real<float>(0, 1));
     }},
    {"QRE_DrawBuildingWithTexES3",
     [](Input& c) {
       const size_t n = c.Length(kMostRecords);
       QRE_DrawBuildingWithTexES3(Areas3D(c, n), static_cast<int32_t>(n), 0);
     }},
    {"QRE_IsolationFence", [](Input&) { QRE_IsolationFence(); }},
    {"QRE_IsolationPier", [](Input&) { QRE_IsolationPier(); }},
    {"QRE_DrawCarMarkES3D",
     [](Input& c) {
       const float* pos = c.In<float>(3);
       QRE_DrawCarMarkES3D(pos, c.Int<int32_t>(), c.Real<float>(-360, 360), c.Int<int32_t>(), c.Real<float>(-360, 360),
                           c.Real<float>(0, 4));
     }},
    {"QRE_DrawCarMarkES", [](Input& c) { QRE_DrawCarMarkES(Records(c, 1), c.Int<int32_t>(), c.Real<float>(0, 4)); }},
    {"QRE_DrawCarMarkES2",
     [](Input& c) { QRE_DrawCarMarkES2(Records(c, 1), c.Int<int32_t>(), c.Int<int32_t>(), c.Real<float>(0, 4)); }},
    {"QRE_DrawCrossMarkES3D",
     [](Input& c) { QRE_DrawCrossMarkES3D(c.In<float>(3), c.Int<int32_t>(), c.Real<float>(0, 4)); }},
    {"QRE_DrawBuoyES",
     [](Input& c) { QRE_DrawBuoyES(Records(c, 1), c.Int<int32_t>(), c.Int<int32_t>(), c.Real<float>(0, 4)); }},
    {"QRE_DrawDestinationFlag",
     [](Input& c) {
       const size_t n = c.Length(kMostRecords);
       QRE_DrawDestinationFlag(Records(c, n), static_cast<int32_t>(n), c.Int<int32_t>(), c.Real<float>(0, 4));
     }},
    {"QRE_Mark25D",
     [](Input& c) {
       const DisplayRecord* record = c.Flag() ? Records(c, 1) : nullptr;
       QRE_Mark25D(record, Bmp(c), c.Real<float>(0, 200), c.Int<int32_t>());
     }},
    {"QRE_DrawCompass3D",
     [](Input& c) { QRE_DrawCompass3D(Coordinate(c), Coordinate(c), Coordinate(c), Coordinate(c)); }},
    {"QRE_LoadModelFronBuf_ES",
     [](Input& c) {
       size_t written = 0;
       const uint8_t* buffer = c.Pick(8) == 0 ? nullptr : ModelBuffer(c, &written);
       QRE_LoadModelFronBuf_ES(buffer, c.Int<int32_t>(0, 2), c.Int<int32_t>());
       std::memset(TheEngine().modelBuffer.get(), 0, written);
     }},
    {"QRE_HasModelLoaded", [](Input& c) { QRE_HasModelLoaded(c.Int<int32_t>()); }},
    {"QRE_SetModelPos", [](Input& c) { QRE_SetModelPos(c.Int<int32_t>(), c.In<float>(3)); }},
    {"QRE_GetModelPos", [](Input& c) { QRE_GetModelPos(c.Int<int32_t>(), c.Out<float>(3)); }},
    {"QRE_SetModelStatus",
     [](Input& c) { QRE_SetModelStatus(c.Int<int32_t>(), c.Int<int32_t>(), c.Real<float>()); }},
    {"QRE_GetModelStatus",
     [](Input& c) { QRE_GetModelStatus(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<float>()); }},
    {"QRE_RendModelOnMapES", [](Input& c) { QRE_RendModelOnMapES(c.Int<int32_t>()); }},
    {"QRE_RendDestinationModelES",
     [](Input& c) {
       const auto records = c.InRoom<DestinationRecord>(kMostRecords);
       QRE_RendDestinationModelES(records.data, records.length);
     }},
    {"QRE_DestroyModelsOutMapES", [](Input&) { QRE_DestroyModelsOutMapES(); }},
    {"QRE_DestroyAllModelsOnMapES", [](Input&) { QRE_DestroyAllModelsOnMapES(); }},
};

}  // namespace

std::vector<std::string> draw3d_fuzz::CalledExports() {
  std::vector<std::string> names;
  for (const callfuzz::Export& e : kExports) names.push_back(e.name);
  return names;
}

std::vector<std::string> draw3d_fuzz::HeldExports() {
  std::vector<std::string> names;
  for (const callfuzz::HeldExport& e : kHeldBack) {
    if (e.held != callfuzz::kHoldNothing) names.push_back(e.name);
  }
  return names;
}

namespace {

void StartEngine(Engine& engine) {
  DrawInitInfo info = engine.info;
  if (QRE_InitAQRE(&info) != 1) __builtin_trap();
  QRE_SetParam(draw3d::kParamUncompress, reinterpret_cast<intptr_t>(&ZlibUncompress));
  QRE_InitFont();
  QRE_InitGLES(0, 480, 272);
}

}  // namespace

// The engine starts once per process: its start opens the TrueType font and
// builds its glyph tables, some thirty times the cost of an input. After each
// input the state is put back as a host does between two map screens: the
// frames it left open ended, the models it placed destroyed, the settings as
// at start-up, the GL recording dropped. An input that made or dropped the GL
// state or dropped the fonts has them made again, as a host's start-up does
// (such calls are let through on one pick in kRestartOdds).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine& engine = TheEngine();
  static const bool started = [&engine] {
    StartEngine(engine);
    return true;
  }();
  (void)started;
  Input in(data, size);
  callfuzz::Run(in, kExports, kHeldBack, kMostCalls);
  QRE_EndDraw2D();
  QRE_EndDraw3D();
  QRE_EndRend3DES();
  QRE_DestroyAllModelsOnMapES();
  const int32_t defaults[] = {-1, 0, 2, 0, 1, 0, 1, 0, 255, 255, 1, 0, 0, 0, 0};
  for (uint32_t id = 0; id < sizeof defaults / sizeof defaults[0]; ++id) QRE_SetParam(id, defaults[id]);
  QRE_SetParam(draw3d::kParamUncompress, reinterpret_cast<intptr_t>(&ZlibUncompress));
  if (engine.engineDropped) {
    // As a host's clean-up and start-up: everything put down, then made again.
    QRE_ClearGLES();
    QRE_CleanAQRE();
    QRE_CleanFont();
    StartEngine(engine);
  } else if (engine.fontsDropped) {
    QRE_CleanFont();
    QRE_InitFont();
  }
  if (engine.glDropped && !engine.engineDropped) {
    QRE_ClearGLES();
    QRE_InitGLES(0, 480, 272);
  }
  engine.fontsDropped = engine.glDropped = engine.engineDropped = false;
  engine.gl.Clear();
  return 0;
}
