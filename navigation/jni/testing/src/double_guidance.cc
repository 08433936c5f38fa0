// The double's guidance information functions. Items come one per canned
// text; item i's numbers are canned numbers from i x (numbers per item) on.
#include <vector>

#include "double_state.h"

using namespace guidejnitest;

namespace {

// Eight numbers belong to each item: item 0 reads numbers 0 to 7, item 1 reads 8 to 15. Adding a
// numbered field means changing the factor 8 here and in the count index of
// QZMID_GetMultiManeuverInfo.
tagQMANEUVERINFO CannedManeuver(const std::string& name, size_t i) {
  tagQMANEUVERINFO m{};
  m.key = Value(name, 8 * i);
  m.type = Value(name, 8 * i + 1);
  m.roadLength = Value(name, 8 * i + 2);
  m.time = Value(name, 8 * i + 3);
  m.startDistance = Value(name, 8 * i + 4);
  m.statistic21 = Value(name, 8 * i + 5);
  m.x = Value(name, 8 * i + 6);
  m.y = Value(name, 8 * i + 7);
  CopyText(name, i, m.roadName, sizeof m.roadName);
  // Both road names come from the same text i, but this one is offered a byte less, so its last
  // byte stays zero from the initialisation above. A long text can therefore differ between the
  // two fields by its last character.
  CopyText(name, i, m.nextRoadName, sizeof m.nextRoadName - 1);
  return m;
}

// A canned list of integers: its numbers; null when none are canned.
tagQINTLIST* CannedInts(const std::string& name) {
  // Values and list are shared by the route error and city functions. A call to either replaces
  // the result the other handed out.
  static std::vector<int32_t> values;
  static tagQINTLIST list;
  // Works because both calls to Values refer to the same vector; iterators of two separate copies
  // could not be combined.
  values.assign(Values(name).begin(), Values(name).end());
  // The list pointer returned is not null even without numbers; it is the array inside that
  // becomes null, with a count of 0.
  list = {static_cast<int32_t>(values.size()), values.empty() ? nullptr : values.data()};
  return &list;
}

}  // namespace

int QZMID_GetManeuverInfo(tagQMANEUVERINFO** info) {
  static tagQMANEUVERINFO canned;
  // Reads item 0, so numbers 0 to 7 and text 0; further texts have no effect here.
  canned = CannedManeuver("QZMID_GetManeuverInfo", 0);
  *info = &canned;
  return Call("QZMID_GetManeuverInfo");
}
// Writes one record per canned text, as many as there are, whatever the
// capacity (the bridge must give room); answers the canned count (number
// 8 x texts) when set, else the records written.
int QZMID_GetMultiManeuverInfo(tagQMANEUVERINFO* buffer, int capacity, int flag, int* count) {
  const std::string name = "QZMID_GetMultiManeuverInfo";
  // With three texts the records use numbers 0 to 23, and number 24, when set, replaces the count
  // of 3. That lets a test announce a count that differs from the records written.
  size_t texts = Texts(name).size();
  // With no texts the loop does not run and buffer is not touched. The capacity is not consulted,
  // just logged.
  for (size_t i = 0; i < texts; ++i) buffer[i] = CannedManeuver(name, i);
  *count = Value(name, 8 * texts, static_cast<int>(texts));
  return Call(name, capacity, flag);
}
int QZMID_GetManeuverTextList(int value, tagQMANEUVERTEXTLIST** list) {
  // The items outlive the call because the list points to them; they hold until the next call
  // reassigns the vector.
  static std::vector<tagQMANEUVERTEXT> items;
  static tagQMANEUVERTEXTLIST canned;
  const std::string name = "QZMID_GetManeuverTextList";
  items.assign(Texts(name).size(), tagQMANEUVERTEXT{});
  for (size_t i = 0; i < items.size(); ++i) {
    // Two numbers per item: item 2 reads number 4 as its key and number 5 as its attribute.
    items[i].key = Value(name, 2 * i);
    // The attribute is 16 bits wide, so a canned 40000 would arrive as -25536.
    items[i].attribute = static_cast<int16_t>(Value(name, 2 * i + 1));
    // The same constant in each item, so it needs no canned number.
    items[i].roadId = 11;
    CopyText(name, i, items[i].text, sizeof items[i].text);
  }
  canned = {static_cast<int32_t>(items.size()), items.empty() ? nullptr : items.data()};
  *list = &canned;
  return Call(name, value);
}
// Numbers: key, then one service area per canned text after the first (the road name).
int QZMID_GetHighwayManeuverInfo(tagQHIGHWAYMANEUVERINFO** info) {
  static std::vector<tagQSERVICEAREA> areas;
  static tagQHIGHWAYMANEUVERINFO canned;
  const std::string name = "QZMID_GetHighwayManeuverInfo";
  // Clears the whole record first, so fields that are not set below read as zero.
  canned = tagQHIGHWAYMANEUVERINFO{};
  canned.key = Value(name, 0);
  canned.statistic21 = 21;
  CopyText(name, 0, canned.roadName, sizeof canned.roadName - 1);
  // The empty case is handled apart because size() - 1 on an unsigned zero would wrap to a huge
  // count. Three texts give the road name and two service areas.
  size_t count = Texts(name).empty() ? 0 : Texts(name).size() - 1;
  areas.assign(count, tagQSERVICEAREA{});
  for (size_t i = 0; i < count; ++i) {
    areas[i] = {16, 17, 19, {}};
    // Text 0 is already used for the road name, hence i + 1: area 0 gets text 1. The last byte of
    // the name stays zero from the empty braces above.
    CopyText(name, i + 1, areas[i].name, sizeof areas[i].name - 1);
  }
  canned.serviceAreaCount = static_cast<int32_t>(count);
  canned.serviceAreas = areas.empty() ? nullptr : areas.data();
  *info = &canned;
  return Call(name);
}
int QZMID_GetGuideRoadList(int value, int flag, tagQGUIDEROADLIST** list) {
  static std::vector<tagQGUIDEROADINFO> items;
  static tagQGUIDEROADLIST canned;
  const std::string name = "QZMID_GetGuideRoadList";
  items.assign(Texts(name).size(), tagQGUIDEROADINFO{});
  for (size_t i = 0; i < items.size(); ++i) {
    // One canned number per item, its key. The remaining fields are distinct constants, one of
    // them negative so that a lost sign would be seen.
    items[i].key = Value(name, i);
    items[i].roadId = 5;
    items[i].attribute = -6;
    items[i].endX = 7;
    items[i].endY = 8;
    CopyText(name, i, items[i].roadName, sizeof items[i].roadName - 1);
  }
  canned = {static_cast<int32_t>(items.size()), items.empty() ? nullptr : items.data()};
  *list = &canned;
  return Call(name, value, flag);
}
// Numbers: pairs of node positions.
int QZMID_GetGuideRoadNodeList(int value, tagQGUIDEROADNODELIST* list) {
  // The list record belongs to the caller, but its points stay here and are replaced by the next
  // call.
  static std::vector<int32_t> points;
  const std::string name = "QZMID_GetGuideRoadNodeList";
  // The count handed out is in pairs and rounds down: five numbers give a count of 2, with the
  // fifth still in the array but outside the count.
  points.assign(Values(name).begin(), Values(name).end());
  *list = {static_cast<int32_t>(points.size() / 2), points.empty() ? nullptr : points.data(), 3};
  return Call(name, value);
}
// Numbers: count; statistic i holds i + 1 .. i + 21.
int QZMID_GetPathStatisticInfo(int value, int flag, int multiple, tagQPATHSTATISTICLIST** list) {
  static std::vector<tagQPATHSTATISTICINFO> items;
  static tagQPATHSTATISTICLIST canned;
  const std::string name = "QZMID_GetPathStatisticInfo";
  // Number 0 sets the length of the list, since this function has no texts to count. It must not
  // be negative, as it is cast to an unsigned size.
  items.assign(static_cast<size_t>(Value(name, 0)), tagQPATHSTATISTICINFO{});
  for (size_t i = 0; i < items.size(); ++i) {
    // Neighbouring items overlap but start one apart: item 0 holds 1 to 21, item 2 holds 3 to 23.
    // A wrong item or a shifted column gives a different number.
    for (int k = 0; k < 21; ++k) items[i].values[k] = static_cast<int32_t>(i) + k + 1;
  }
  canned = {static_cast<int32_t>(items.size()), items.empty() ? nullptr : items.data()};
  *list = &canned;
  return Call(name, value, flag, multiple);
}
int QZMID_GetRouteErrorInfo(tagQINTLIST** errors) {
  *errors = CannedInts("QZMID_GetRouteErrorInfo");
  // The error list is an output, so it is not among the logged arguments.
  return Call("QZMID_GetRouteErrorInfo");
}
int QZMID_GetGuideRouteCityInfo(int route, tagQINTLIST** cities) {
  *cities = CannedInts("QZMID_GetGuideRouteCityInfo");
  // The route is logged but does not select anything: each route gets the same canned cities.
  return Call("QZMID_GetGuideRouteCityInfo", route);
}
