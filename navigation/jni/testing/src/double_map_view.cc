// The double's map view functions.
#include <cstring>
#include <vector>

#include "double_state.h"

using namespace guidejnitest;

namespace {

// Turns the rectangle into text for the log, with "null" for a missing pointer, so a test can tell
// a null rectangle from one filled with zeros.
std::string Rect(const tagQRECT* r) { return r ? "{" + Join(r->left, r->top, r->right, r->bottom) + "}" : "null"; }
// Shared by both move functions, so the same movement reads alike in their log entries and just
// the function name and view differ.
std::string Move(const tagQMOVEMAP* m) { return m ? "{" + Join(m->kind, m->dx, m->dy) + "}" : "null"; }
// Describe needs a record to work on, so the null case is decided here first.
std::string Poi(const tagQPOI* poi) { return poi ? Describe(*poi) : "null"; }

// Writes the canned number 0 of name to out when one is set.
}  // namespace

// The plain functions from here on have no output to fill: they pass their name and arguments to
// Call and return what it answers. The name is typed by hand and has to match the function,
// because canned data and log entries go by it.
int QZMID_CreateView(int flag) { return Call("QZMID_CreateView", flag); }
int QZMID_DestroyView() { return Call("QZMID_DestroyView"); }
// The contents of the rectangle are logged, not its address, so a test can compare them with the
// values it passed in.
int QZMID_ShowMapView(int viewType, const tagQRECT* rect) { return Call("QZMID_ShowMapView", viewType, Rect(rect)); }
int QZMID_ResetMapView(int flag) { return Call("QZMID_ResetMapView", flag); }
int QZMID_PreDrawMapView(int view) { return Call("QZMID_PreDrawMapView", view); }
int QZMID_DrawMapView(int view) { return Call("QZMID_DrawMapView", view); }
int QZMID_PreDrawMap(int view) { return Call("QZMID_PreDrawMap", view); }
int QZMID_DrawMap(int view) { return Call("QZMID_DrawMap", view); }
int QZMID_GetMapViewHandle(int viewType, int* handle) {
  // The output is handled before the call is logged. The pointer itself is left out of the log,
  // where an address would differ from run to run.
  WriteValue("QZMID_GetMapViewHandle", handle);
  return Call("QZMID_GetMapViewHandle", viewType);
}

int QZMID_MoveMapView(const tagQMOVEMAP* move, int view) { return Call("QZMID_MoveMapView", Move(move), view); }
int QZMID_MoveMap(const tagQMOVEMAP* move) { return Call("QZMID_MoveMap", Move(move)); }
int QZMID_MoveMapByGeoCoord(int x, int y) { return Call("QZMID_MoveMapByGeoCoord", x, y); }
int QZMID_GoToCCP() { return Call("QZMID_GoToCCP"); }
int QZMID_GoToCCPMapView(int view) { return Call("QZMID_GoToCCPMapView", view); }
// Level and animated are logged as plain integers in parameter order, so arguments swapped by a
// caller show up in the log.
int QZMID_MapViewZoomTo(int view, int level, int animated) {
  return Call("QZMID_MapViewZoomTo", view, level, animated);
}
int QZMID_MapViewZoomInEx(int view, int resume) { return Call("QZMID_MapViewZoomInEx", view, resume); }
int QZMID_MapViewZoomOutEx(int view, int resume) { return Call("QZMID_MapViewZoomOutEx", view, resume); }
int QZMID_ZoomTo(int level) { return Call("QZMID_ZoomTo", level); }
int QZMID_ZoomIn(int resume) { return Call("QZMID_ZoomIn", resume); }
int QZMID_ZoomOut(int resume) { return Call("QZMID_ZoomOut", resume); }
// Takes a view and an absolute flag, whereas QZMID_RotateMap takes just a delta; the two are told
// apart in the log by name.
int QZMID_RotateMapView(int view, int angle, int absolute) {
  return Call("QZMID_RotateMapView", view, angle, absolute);
}
int QZMID_RotateMap(int delta) { return Call("QZMID_RotateMap", delta); }
// The arguments follow the order of QZMID_RotateMapView: view, angle, absolute.
int QZMID_AdjustMapViewElevationEx(int view, int angle, int absolute) {
  return Call("QZMID_AdjustMapViewElevationEx", view, angle, absolute);
}
int QZMID_AdjustMapElevation(int step) { return Call("QZMID_AdjustMapElevation", step); }

int QZMID_SetMapViewMode(int view, int direction, int mode) {
  return Call("QZMID_SetMapViewMode", view, direction, mode);
}
int QZMID_SetViewMode(int mode) { return Call("QZMID_SetViewMode", mode); }
int QZMID_ToNextViewMode(int value) { return Call("QZMID_ToNextViewMode", value); }
int QZMID_SetMapMode(int mode) { return Call("QZMID_SetMapMode", mode); }
int QZMID_GetMapMode(int* mode) {
  // The mode comes from the canned data of this name. A mode set through QZMID_SetMapMode is
  // logged but not stored here, so a test that expects it back has to can it.
  WriteValue("QZMID_GetMapMode", mode);
  return Call("QZMID_GetMapMode");
}
int QZMID_SetMapScaleLevel(int level) { return Call("QZMID_SetMapScaleLevel", level); }
int QZMID_GetMapScaleLevel(int* level) {
  // As with the map mode, the level does not follow from an earlier QZMID_SetMapScaleLevel or zoom
  // call.
  WriteValue("QZMID_GetMapScaleLevel", level);
  return Call("QZMID_GetMapScaleLevel");
}
int QZMID_SetShowPOIName(int flag) { return Call("QZMID_SetShowPOIName", flag); }
int QZMID_SetPriorityCategory(const int* categories, int count) {
  // The categories are spelled out and count is logged as well, so categories must point to at
  // least count integers.
  return Call("QZMID_SetPriorityCategory", Ints(categories, count), count);
}

// Lists: one item per canned text, the numbers of item i from its canned numbers.
int QZMID_GetPriorityCategoryList(tagQPRIORITYCATEGORYLIST** list) {
  // Static, because the caller gets pointers to these items and not copies; the next call replaces
  // them.
  static std::vector<tagQPRIORITYCATEGORY> items;
  static tagQPRIORITYCATEGORYLIST canned;
  const std::string name = "QZMID_GetPriorityCategoryList";
  items.assign(Texts(name).size(), tagQPRIORITYCATEGORY{});
  for (size_t i = 0; i < items.size(); ++i) {
    // Three numbers per item: item 1 reads numbers 3, 4 and 5. The empty braces clear the name
    // before the text is copied into it.
    items[i] = {Value(name, 3 * i), Value(name, 3 * i + 1), Value(name, 3 * i + 2), {}};
    // The full field size is offered, so a text of that length leaves the name without a
    // terminator. Readers of the field have to stop at its size.
    CopyText(name, i, items[i].name, sizeof items[i].name);
  }
  // Without texts the list has a count of 0 and a null item pointer, but the list itself still
  // exists.
  canned = {static_cast<int32_t>(items.size()), items.empty() ? nullptr : items.data()};
  // A null list is accepted: the items are built and the call is logged, but nothing is handed
  // out.
  if (list != nullptr) *list = &canned;
  return Call(name);
}
int QZMID_GetPaletteList(int flag, tagQPALETTELIST** list) {
  static std::vector<tagQPALETTE> items;
  static tagQPALETTELIST canned;
  const std::string name = "QZMID_GetPaletteList";
  // The texts decide the length of the list. Extra canned numbers are ignored.
  items.assign(Texts(name).size(), tagQPALETTE{});
  for (size_t i = 0; i < items.size(); ++i) {
    // One number per palette, so number i goes with text i.
    items[i].id = Value(name, i);
    CopyText(name, i, items[i].name, sizeof items[i].name);
  }
  canned = {static_cast<int32_t>(items.size()), items.empty() ? nullptr : items.data()};
  // Accepts a null list in the same way as the priority category list.
  if (list != nullptr) *list = &canned;
  return Call(name, flag);
}
int QZMID_ViewCross(int index) { return Call("QZMID_ViewCross", index); }
int QZMID_CloseZoomView() { return Call("QZMID_CloseZoomView"); }

// Takes a null point as well, which is logged as "null" instead of being read.
int QZMID_ViewPOI(const tagQPOI* poi, int highlight) { return Call("QZMID_ViewPOI", Poi(poi), highlight); }
int QZMID_MapViewPOI(const tagQPOI* poi, int highlight) { return Call("QZMID_MapViewPOI", Poi(poi), highlight); }
int QZMID_ViewSP(const char* gridCode, int zoom) { return Call("QZMID_ViewSP", gridCode, zoom); }
int QZMID_MapViewSP(const char* gridCode, int zoom) { return Call("QZMID_MapViewSP", gridCode, zoom); }
// Writes the canned text, all `size` bytes of it when it is that long.
int QZMID_GeoCoordToSP(const tagQCOORD* position, char* text, int size) {
  // The check on size comes before the cast, because a negative size would become a huge unsigned
  // one. No byte is held back for a terminator: with a size of 4 and a text of four or more
  // characters, the buffer holds four characters and no zero.
  if (text != nullptr && size > 0) CopyText("QZMID_GeoCoordToSP", 0, text, static_cast<size_t>(size));
  // The position is read without a null check, so callers must pass one. The size is logged as
  // given, even when nothing was written.
  return Call("QZMID_GeoCoordToSP", "{" + Join(position->x, position->y) + "}", size);
}
int QZMID_SPToGeoCoord(const char* gridCode, tagQCOORD* position) {
  // Numbers 0 and 1 become x and y whatever result Call answers, so a test of a failing conversion
  // still finds the position changed. The position must not be null.
  position->x = Value("QZMID_SPToGeoCoord", 0);
  position->y = Value("QZMID_SPToGeoCoord", 1);
  return Call("QZMID_SPToGeoCoord", gridCode);
}

// The car functions keep no state: a new position is logged but does not alter the canned car that
// QZMID_GetCarInfo reports.
int QZMID_AdjustCar(int x, int y, int heading) { return Call("QZMID_AdjustCar", x, y, heading); }
int QZMID_ChangeCarRoad(int road) { return Call("QZMID_ChangeCarRoad", road); }
int QZMID_SetCarPosition(int mode) { return Call("QZMID_SetCarPosition", mode); }
