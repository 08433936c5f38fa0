// The double's map frame, image and map object functions: records filled
// field by field, in order, from the canned numbers; texts from the canned texts.
#include <cstring>
#include <vector>

#include "double_state.h"

using namespace guidejnitest;

namespace {

// Hands out the canned numbers of name one after another.
class Numbers {
 public:
  // Each Numbers object starts again at number 0, so a function that makes its own reads the same
  // canned sequence on every call.
  explicit Numbers(std::string name) : name_(std::move(name)) {}
  // The index moves on with each read, so the order of next() calls decides which number lands in
  // which field: the third call reads number 2. Reordering assignments in a caller silently
  // changes what the canned numbers mean.
  int next() { return Value(name_, index_++); }

 private:
  std::string name_;
  size_t index_ = 0;
};

// Takes n by reference so that the caller's position advances with it. Five numbers are used here,
// which means a caller that goes on reading gets number 5 next.
tagQCARINFO CannedCar(Numbers& n, const std::string& name, size_t text) {
  tagQCARINFO car{};
  car.x = n.next();
  car.y = n.next();
  // Narrowed to 16 bits, so a canned number outside -32768..32767 does not come through unchanged.
  car.direction = static_cast<int16_t>(n.next());
  car.second = static_cast<int16_t>(n.next());
  car.roadId = n.next();
  CopyText(name, text, car.roadName, sizeof car.roadName);
  return car;
}

// Pixels 0, 1, 2 ... of the canned image: seven numbers, then the pixel byte count.
tagQBITMAP CannedImage(const std::string& name) {
  // One buffer serves both the car image and the turn icon. A later image call resizes and
  // rewrites it, so the pData of an earlier image must not be used after that.
  static std::vector<uint8_t> pixels;
  Numbers n(name);
  // Braced initialisers are evaluated left to right, which is what guarantees that the seven
  // numbers arrive in field order; function arguments would give no such guarantee.
  tagQBITMAP image{n.next(), n.next(), n.next(), n.next(), n.next(), n.next(), n.next(), nullptr, nullptr};
  // The eighth number is a byte count and must not be negative, because the cast to size_t would
  // turn it into a huge size.
  pixels.resize(static_cast<size_t>(n.next()));
  // The pattern wraps with the byte: pixel 255 holds 255 and pixel 256 holds 0 again.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i);
  image.pData = pixels.empty() ? nullptr : pixels.data();
  return image;
}

// Point objects (value, label) and one line of two points per canned text of
// name, from `base` on.
struct Objects {
  std::vector<tagQPOINTOBJECT> points;
  std::vector<tagQLINEOBJECT> lines;
  // Two x, y pairs, shared by the lines of this object. The lines point into the object itself, so
  // a copied Objects would still refer to the coordinates of the one it was copied from.
  int32_t coords[4] = {1, 2, 3, 4};
};

// Callers pass a static Objects, since the records they hand out point into its vectors and coords
// after the call has returned.
void FillObjects(const std::string& name, Objects* objects) {
  size_t count = Texts(name).size();
  // assign replaces the old items with zeroed ones, so nothing from an earlier, longer list is
  // left over.
  objects->points.assign(count, tagQPOINTOBJECT{});
  objects->lines.assign(count, tagQLINEOBJECT{});
  for (size_t i = 0; i < count; ++i) {
    objects->points[i].value = static_cast<int32_t>(i);
    // One byte less than the field is offered, so the last byte stays zero and the label is
    // terminated even when the canned text is too long.
    CopyText(name, i, objects->points[i].label, sizeof objects->points[i].label - 1);
    objects->lines[i] = {1, 2, 3, 2, objects->coords};
  }
}

}  // namespace

// Numbers: value, x, y, scale level, word, the seven frame numbers.
int QZMID_GetMapView(tagQMAPVIEW* view) {
  Numbers n("QZMID_GetMapView");
  view->value = n.next();
  view->x = n.next();
  view->y = n.next();
  view->scaleLevel = n.next();
  view->word = static_cast<int16_t>(n.next());
  // Continues at number 5, after the five single fields, so the seven frame numbers are numbers 5
  // to 11.
  for (int32_t& f : view->frame) f = n.next();
  // Static because the caller keeps the pointer after the return. Nothing here writes the four
  // bytes, so they stay zero.
  static uint8_t frame[4];
  view->pixels = frame;
  return Call("QZMID_GetMapView");
}
int QZMID_GetMapViewCenterInfo(int view, tagQMAPCENTERINFO* info) {
  Numbers n("QZMID_GetMapViewCenterInfo");
  info->x = n.next();
  info->y = n.next();
  // The position comes first here, then the values; secondX is therefore read at 2 plus the length
  // of values.
  for (int32_t& v : info->values) v = n.next();
  info->secondX = n.next();
  info->secondY = n.next();
  // The whole field is offered, so a canned text as long as name fills it and leaves no
  // terminator.
  CopyText("QZMID_GetMapViewCenterInfo", 0, info->name, sizeof info->name);
  return Call("QZMID_GetMapViewCenterInfo", view);
}
int QZMID_GetCarInfo(tagQCARINFO* info) {
  Numbers n("QZMID_GetCarInfo");
  *info = CannedCar(n, "QZMID_GetCarInfo", 0);
  return Call("QZMID_GetCarInfo");
}
int QZMID_GetCarInfoEx(tagQCARINFOEX* info) {
  Numbers n("QZMID_GetCarInfoEx");
  // The car uses numbers 0 to 4, which leaves number 5 for flag and number 6 for value.
  info->car = CannedCar(n, "QZMID_GetCarInfoEx", 0);
  info->flag = n.next();
  info->value = n.next();
  return Call("QZMID_GetCarInfoEx");
}
int QZMID_GetCarImage(int carType, tagQBITMAP* image, tagQBITMAP* secondImage) {
  *image = CannedImage("QZMID_GetCarImage");
  // The second image is not filled; the log shows just whether the caller passed a pointer for it.
  return Call("QZMID_GetCarImage", carType, std::string(secondImage == nullptr ? "null" : "set"));
}
int QZMID_GetTurnIcon(int icon, int value, tagQBITMAP** image) {
  // The caller receives a pointer to this one record, so the next call overwrites an icon that was
  // handed out earlier.
  static tagQBITMAP canned;
  canned = CannedImage("QZMID_GetTurnIcon");
  *image = &canned;
  return Call("QZMID_GetTurnIcon", icon, value);
}
int QZMID_GetMapObjectInfo(int view, tagQMAPOBJECTINFO* info) {
  Numbers n("QZMID_GetMapObjectInfo");
  // Unlike the centre information, the values come before the position in the canned numbers.
  for (int32_t& v : info->values) v = n.next();
  info->x = n.next();
  info->y = n.next();
  return Call("QZMID_GetMapObjectInfo", view);
}
int QZMID_GetRoadInfo(tagQPOI* poi, int x, int y, int value) {
  // The position is echoed from the arguments rather than canned. Just these fields are written,
  // so the rest of the caller's record keeps what it held.
  poi->x = x;
  poi->y = y;
  CopyText("QZMID_GetRoadInfo", 0, poi->firstText, sizeof poi->firstText - 1);
  return Call("QZMID_GetRoadInfo", x, y, value);
}
// One road per canned text, road ids from the canned numbers.
int QZMID_GetCarParallelRoads(tagQPARALLELROAD** items, int* count, int first, int second) {
  // Keeps the items alive after the return; the next call replaces them.
  static std::vector<tagQPARALLELROAD> roads;
  const std::string name = "QZMID_GetCarParallelRoads";
  roads.assign(Texts(name).size(), tagQPARALLELROAD{});
  for (size_t i = 0; i < roads.size(); ++i) {
    // Road i pairs number i with text i, while the number of texts alone decides how many roads
    // there are.
    roads[i].roadId = Value(name, i);
    CopyText(name, i, roads[i].roadName, sizeof roads[i].roadName);
  }
  *items = roads.empty() ? nullptr : roads.data();
  *count = static_cast<int>(roads.size());
  return Call(name, first, second);
}
// Points and lines per canned text; the embedded path holds the same points.
int QZMID_GetZoomViewObject(tagQZOOMVIEW** zoom) {
  static Objects objects;
  // The zoom view, its points and its lines are all static, so the pointers between them hold
  // until the next call.
  static tagQZOOMVIEW canned;
  FillObjects("QZMID_GetZoomViewObject", &objects);
  auto count = static_cast<int32_t>(objects.points.size());
  canned = tagQZOOMVIEW{};
  canned.value = 7;
  canned.pointCount = count;
  canned.points = count ? objects.points.data() : nullptr;
  // Number 0 is a switch, not a count. With three texts, a nonzero number gives three points and
  // three lines; zero gives three points, no lines and a null line pointer.
  canned.lineCount = Value("QZMID_GetZoomViewObject", 0) ? count : 0;
  canned.lines = canned.lineCount ? objects.lines.data() : nullptr;
  // The path reuses the point array of the view instead of copying it, and has no lines of its
  // own. The differing constants here and below make a swapped field show up in a test.
  canned.path = {count, canned.points, 0, nullptr, 5, 6, 8, 0, nullptr};
  canned.x = 10;
  canned.y = 11;
  canned.secondValue = 12;
  *zoom = &canned;
  return Call("QZMID_GetZoomViewObject");
}
int QZMID_GetPathView(intptr_t first, intptr_t second, int mode, int fourth, tagQPATHVIEW** view) {
  static Objects objects;
  static tagQPATHOBJECT path;
  static tagQPATHVIEW canned;
  FillObjects("QZMID_GetPathView", &objects);
  auto count = static_cast<int32_t>(objects.points.size());
  // The reverse of the path in the zoom view: this one has the lines and no points, while the
  // points go to the view itself.
  path = {0, nullptr, count, count ? objects.lines.data() : nullptr, 1, 2, 3, 0, nullptr};
  Numbers n("QZMID_GetPathView");
  // Exactly one path is attached, even when there are no texts and the path is empty. The car
  // takes numbers 0 to 4.
  canned = {count, count ? objects.points.data() : nullptr, 0, nullptr, 1, &path, CannedCar(n, "QZMID_GetPathView", 0)};
  *view = &canned;
  // Both pointer-sized arguments are cut to int for the log, so on a 64-bit platform just their
  // low 32 bits can be compared.
  return Call("QZMID_GetPathView", static_cast<int>(first), static_cast<int>(second), mode, fourth);
}
