// The double's journey point, route, guidance and demonstration functions.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "double_state.h"

using namespace guidejnitest;

namespace {

// Seven journey points: x = 100 + i, first text the canned text i when there is one.
tagQPOI* CannedJourney(const std::string& name) {
  // One array for all callers, so the points handed out by one journey function are overwritten
  // when another one is called.
  static tagQPOI points[7];
  for (int i = 0; i < 7; ++i) {
    // Clears the point first, so a text from an earlier call does not survive when this name has
    // fewer texts.
    points[i] = tagQPOI{};
    points[i].x = 100 + i;
    // The last byte is held back and stays zero, so a long text is cut but terminated.
    CopyText(name, static_cast<size_t>(i), points[i].firstText, sizeof points[i].firstText - 1);
  }
  return points;
}

}  // namespace

// The point is read without a null check, unlike in QZMID_ViewPOI, so poi must not be null.
int QZMID_AddJourneyPoint(int slot, const tagQPOI* poi) { return Call("QZMID_AddJourneyPoint", slot, Describe(*poi)); }
int QZMID_DelJourneyPoint(int slot) { return Call("QZMID_DelJourneyPoint", slot); }
int QZMID_ClearJourneyPoint() { return Call("QZMID_ClearJourneyPoint"); }
int QZMID_GetCurrentJourneyPoint(tagQPOI** points) {
  *points = CannedJourney("QZMID_GetCurrentJourneyPoint");
  // Logs no arguments, as the only one is an output. The texts are canned under this name,
  // separately from those of QZMID_GetJourneyPoint, though both return the same array.
  return Call("QZMID_GetCurrentJourneyPoint");
}
int QZMID_GetJourneyPoint(tagQPOI** points) {
  *points = CannedJourney("QZMID_GetJourneyPoint");
  return Call("QZMID_GetJourneyPoint");
}
// Numbers: first, second.
int QZMID_StartRouteCalculation(int flag, int* first, int* second, int value) {
  *first = Value("QZMID_StartRouteCalculation", 0);
  *second = Value("QZMID_StartRouteCalculation", 1);
  // The two outputs are written without a null check and are not logged; just flag and value are.
  return Call("QZMID_StartRouteCalculation", flag, value);
}
int QZMID_RouteRecalculate(int* value) {
  WriteValue("QZMID_RouteRecalculate", value);
  return Call("QZMID_RouteRecalculate");
}
int QZMID_AbortRouteCalculation() { return Call("QZMID_AbortRouteCalculation"); }
int QZMID_BindRoad() { return Call("QZMID_BindRoad"); }
// Selecting, adding and deleting routes changes nothing that the list function below reports; the
// list is canned separately.
int QZMID_SelectRoute(int kind) { return Call("QZMID_SelectRoute", kind); }
int QZMID_SelectGuideRoute(int route) { return Call("QZMID_SelectGuideRoute", route); }
int QZMID_AddGuideRoute(int route) { return Call("QZMID_AddGuideRoute", route); }
// Kept apart from QZMID_RemoveGuideRoute by name alone, so a test can see which of the two was
// called for a route.
int QZMID_DelGuideRoute(int route) { return Call("QZMID_DelGuideRoute", route); }
int QZMID_RemoveGuideRoute(int route) { return Call("QZMID_RemoveGuideRoute", route); }
int QZMID_ClearGuideRoute() { return Call("QZMID_ClearGuideRoute"); }
// Writes the canned handles (at most capacity) and answers the canned count
// (number 0) before them.
int QZMID_GetGuideRouteList(int* routes, int capacity, int* count) {
  // Number 0 is the count and the handles start at number 1, so the two can disagree on purpose.
  const std::vector<int>& values = Values("QZMID_GetGuideRouteList");
  *count = values.empty() ? 0 : values[0];
  // Handle i goes into slot i - 1, hence i up to and including the capacity. Numbers 3, 11, 12, 13
  // with a capacity of 2 write 11 and 12 and still answer a count of 3. A capacity of 0 writes
  // nothing.
  for (size_t i = 1; i < values.size() && static_cast<int>(i) <= capacity; ++i) routes[i - 1] = values[i];
  return Call("QZMID_GetGuideRouteList", capacity);
}
// Numbers: value, flag; the seven points as the journey.
int QZMID_GetGuideRouteInfo(int route, tagQGUIDEROUTEINFO* info) {
  info->value1 = Value("QZMID_GetGuideRouteInfo", 0);
  info->value2 = Value("QZMID_GetGuideRouteInfo", 1);
  // Copies the points into the caller's record, so they outlast the next journey call, unlike the
  // pointers handed out above. The size comes from the destination, which must not be larger than
  // the seven points.
  std::memcpy(info->journeyPoints, CannedJourney("QZMID_GetGuideRouteInfo"), sizeof info->journeyPoints);
  return Call("QZMID_GetGuideRouteInfo", route);
}
int QZMID_AddDetourRoad(const tagQDETOURROAD* d) {
  // Reads the date fields as raw bytes, from firstYear up to name. Any field placed between the
  // two in the struct is counted as well.
  const auto* dates = reinterpret_cast<const uint8_t*>(&d->firstYear);
  int dateBytes = 0;
  // Folds the dates into one number for the log. A 16-bit year 2020 has the bytes 7 and 228 and
  // adds 235, in either byte order. The sum does not show order: swapped dates give the same
  // number.
  for (size_t i = 0; i < offsetof(tagQDETOURROAD, name) - offsetof(tagQDETOURROAD, firstYear); ++i) {
    dateBytes += dates[i];
  }
  return Call("QZMID_AddDetourRoad",
              "{" + Join(d->index, d->roadId, d->roadValue, d->x, d->y, d->type, dateBytes, Field(d->name, sizeof d->name)) +
                  "}");
}
int QZMID_LoadGuideRoute(const char* path, int* route) {
  // The route is not written; the log tells just whether a pointer was passed.
  return Call("QZMID_LoadGuideRoute", path, std::string(route == nullptr ? "null" : "set"));
}
int QZMID_SaveGuideRoute(int route, const char* path, int flag) {
  // The path is logged as text and no file is written.
  return Call("QZMID_SaveGuideRoute", route, path, flag);
}

// Starting and stopping are not tracked, so calls are accepted in any order; a test checks the
// order from the log.
int QZMID_StartGuide(int route) { return Call("QZMID_StartGuide", route); }
int QZMID_StopGuide() { return Call("QZMID_StopGuide"); }
int QZMID_GuideTheRoute(int route) { return Call("QZMID_GuideTheRoute", route); }
int QZMID_StartGuidance() { return Call("QZMID_StartGuidance"); }
int QZMID_StopGuidance() { return Call("QZMID_StopGuidance"); }
int QZMID_CheckDeviate() { return Call("QZMID_CheckDeviate"); }
int QZMID_GetGuideFlags(int* flags) {
  // The flags are canned and do not follow from the start and stop calls above.
  WriteValue("QZMID_GetGuideFlags", flags);
  return Call("QZMID_GetGuideFlags");
}
int QZMID_GetLastMissedWaypoint(int* waypoint) {
  // The waypoint is an output, so it does not appear in the log entry.
  WriteValue("QZMID_GetLastMissedWaypoint", waypoint);
  return Call("QZMID_GetLastMissedWaypoint");
}
int QZMID_RepeatNaviSound() { return Call("QZMID_RepeatNaviSound"); }
int QZMID_SpeakNaviSound() { return Call("QZMID_SpeakNaviSound"); }

int QZMID_StartDemo() { return Call("QZMID_StartDemo"); }
int QZMID_StopDemo() { return Call("QZMID_StopDemo"); }
int QZMID_ContinueDemo(int value) { return Call("QZMID_ContinueDemo", value); }
// The step is logged as passed; no demonstration advances between calls.
int QZMID_Demoing(int step) { return Call("QZMID_Demoing", step); }
int QZMID_StopRouteDemo() { return Call("QZMID_StopRouteDemo"); }
int QZMID_LoadDemoJourney(int row) { return Call("QZMID_LoadDemoJourney", row); }
int QZMID_GetDemoJourneyList(tagQDEMOJOURNEYLIST** list) {
  // Static so that the list can point to the items after the return; the next call replaces both.
  static std::vector<tagQDEMOJOURNEY> items;
  static tagQDEMOJOURNEYLIST canned;
  const std::string name = "QZMID_GetDemoJourneyList";
  items.assign(Texts(name).size(), tagQDEMOJOURNEY{});
  for (size_t i = 0; i < items.size(); ++i) {
    // Journey i pairs number i with text i, and the texts decide how many journeys there are.
    items[i].value = Value(name, i);
    // The full field is offered, so a text of that length ends without a terminator.
    CopyText(name, i, items[i].name, sizeof items[i].name);
  }
  canned = {static_cast<int32_t>(items.size()), items.empty() ? nullptr : items.data()};
  *list = &canned;
  return Call(name);
}
int QZMID_StartModelDemo(const tagQMODELDEMO* m) {
  // Both texts are passed with the size of their field, so that size and not just a terminator can
  // bound the read. The record must not be null.
  return Call("QZMID_StartModelDemo", "{" +
                                          Join(Field(m->name, sizeof m->name), Field(m->gridCode, sizeof m->gridCode),
                                               m->scaleLevel, m->secondValue, m->thirdValue) +
                                          "}");
}
int QZMID_StopModelDemo() { return Call("QZMID_StopModelDemo"); }
int QZMID_ModelDemoing() { return Call("QZMID_ModelDemoing"); }
// One group per canned text, group i holding i models (model j named "m<j>").
int QZMID_GetDemoModelList(tagQDEMOMODELGROUP** groups, int* count) {
  static std::vector<tagQDEMOMODELGROUP> items;
  // One vector holds the models of all groups; the groups point into it instead of having their
  // own.
  static std::vector<tagQMODELDEMO> models;
  const std::string name = "QZMID_GetDemoModelList";
  size_t n = Texts(name).size();
  // The models are sized before any group takes a pointer to them. Growing the vector later could
  // move it and leave those pointers dangling.
  models.assign(n, tagQMODELDEMO{});
  for (size_t j = 0; j < n; ++j) {
    // The name is written by index, so model 2 is "m2"; the canned texts are used for the groups
    // only.
    std::snprintf(models[j].name, sizeof models[j].name, "m%zu", j);
    // Needs five bytes in gridCode, four letters and the terminator.
    std::strcpy(models[j].gridCode, "WMKE");
    models[j].scaleLevel = 10;
  }
  items.assign(n, tagQDEMOMODELGROUP{});
  for (size_t i = 0; i < n; ++i) {
    CopyText(name, i, items[i].name, sizeof items[i].name - 1);
    // Makes each group a different length: with three texts, group 0 is empty, group 1 has m0, and
    // group 2 has m0 and m1.
    items[i].modelCount = static_cast<int32_t>(i);
    // Groups start at the same first model and differ just in their count. Group 0 gets a null
    // pointer, which covers the empty case. The largest group has n - 1 models, so the n models
    // are enough.
    items[i].models = i ? models.data() : nullptr;
  }
  *groups = items.empty() ? nullptr : items.data();
  *count = Value(name, 0, static_cast<int>(n));
  // The count handed out above is the number of groups unless number 0 is canned, in which case it
  // may differ from the groups that exist.
  return Call(name);
}
