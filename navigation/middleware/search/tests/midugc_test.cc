// The user POI data version through the exports over the real engine.
#include "guidemid/midugc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "search_fixture.h"

namespace {

using UgcTest = SearchEngine;

// A missing text and one that is too long get different answers: a null pointer gives 1 for both
// setter and getter, a text of 32 characters gives -1.
TEST_F(UgcTest, TheVersionIsKeptAndRefusedWhenTooLong) {
  char text[kMidUgcVersionSize] = {};
  EXPECT_EQ(QZMID_SetUgcDataVerion("12.5.0060", 0, 0), 0);
  ASSERT_EQ(QZMID_GetUgcDataVerion(text, 0, 0, 0), 0);
  EXPECT_STREQ(text, "12.5.0060");
  EXPECT_EQ(QZMID_SetUgcDataVerion(std::string(32, '9').c_str(), 0, 0), -1);
  EXPECT_EQ(QZMID_SetUgcDataVerion(nullptr, 0, 0), 1);
  EXPECT_EQ(QZMID_GetUgcDataVerion(nullptr, 0, 0, 0), 1);
}

}  // namespace

namespace {

class UgcPointsTest : public SearchEngine {
 protected:
  void TearDown() override {
    // The module is cleaned up while the engine is still running, since the base class's tear-down
    // releases the engine.
    MidUgc_Cleanup();
    SearchEngine::TearDown();
  }
  // Takes a reference so that a temporary from Point can be passed; it lives until the call has
  // returned.
  static int Add(const tagQUPOI& poi) { return QZMID_AddUPOI(&poi); }
  // The record starts zeroed, so the copy of at most size - 1 bytes stays terminated, and the
  // index and date are 0 unless a test sets them. valueA is the area code, valueC and valueD the
  // position.
  static tagQUPOI Point(const char* name, int32_t area, int32_t x, int32_t type = 1) {
    tagQUPOI poi{};
    std::strncpy(poi.text1, name, sizeof poi.text1 - 1);
    poi.valueA = area;
    poi.valueB = 4;
    poi.valueC = x;
    poi.valueD = 31230000;
    poi.type = type;
    return poi;
  }
  // The search also replaces the last list, the one that edits and deletions index into, so
  // calling this changes what a later index means. A failed search gives an empty vector; the
  // names are copies and outlive the list.
  static std::vector<std::string> Names(const tagQUPOICONDITION* condition) {
    tagQUPOILIST* found = nullptr;
    std::vector<std::string> names;
    if (QZMID_SearchUPOI(condition, &found) != 0) return names;
    for (int32_t i = 0; i < found->count; ++i) {
      EXPECT_EQ(found->items[i].index, i);
      names.emplace_back(found->items[i].text1);
    }
    return names;
  }
};

TEST_F(UgcPointsTest, AddedEditedAndDeletedThroughTheLastList) {
  ASSERT_EQ(QZMID_AddUPOI(nullptr), 1);
  tagQUPOI longName = Point("", 310101, 121470000, 5);  // a type the engine has not: 0
  std::memset(longName.text5, 'x', sizeof longName.text5 - 1);
  std::memset(longName.text1, 'n', sizeof longName.text1 - 1);
  ASSERT_EQ(QZMID_AddUPOI(&longName), 0);
  ASSERT_EQ(Add(Point("Cafe", 310104, 121480000)), 0);

  tagQUPOILIST* found = nullptr;
  ASSERT_EQ(QZMID_SearchUPOI(nullptr, &found), 0);
  ASSERT_EQ(found->count, 2);
  const tagQUPOI& first = found->items[0];
  EXPECT_EQ(std::string(first.text1), std::string(31, 'n'));  // the engine keeps 31
  EXPECT_EQ(std::string(first.text5), std::string(203, 'x'));  // the bridge keeps 203 of 319
  EXPECT_EQ(first.type, 0);
  EXPECT_EQ(first.valueA, 310101);
  EXPECT_EQ(first.valueC, 121470000);
  // Point left the date at 0, so the year and month were filled in by the add.
  EXPECT_GE(first.year, 2024);
  EXPECT_GE(first.month, 1);
  tagQUPOIUPLOAD* upload = nullptr;
  int count = 0;
  ASSERT_EQ(QZMID_GetAllUPOI(&upload, &count), 0);  // the upload list becomes the last list
  ASSERT_EQ(count, 2);
  EXPECT_EQ(upload[0].type, 0);
  EXPECT_EQ(upload[1].type, 1);

  tagQUPOI edit = Point("Tea house", 310104, 121480000, 2);
  // Index 1 is the Cafe, the second entry of the list just fetched for upload.
  edit.index = 1;
  ASSERT_EQ(QZMID_EditUPOI(&edit), 0);
  EXPECT_EQ(Names(nullptr), (std::vector<std::string>{std::string(31, 'n'), "Tea house"}));
  // The search in Names made a new last list of two entries, so 2 is the first index past its end.
  edit.index = 2;
  EXPECT_EQ(QZMID_EditUPOI(&edit), 1);  // outside the last list

  const int outside[] = {5, -1};
  // No index in the list matches an entry, which gives -1; an empty index list gives 1.
  EXPECT_EQ(QZMID_DelUPOI(outside, 2), -1);
  EXPECT_EQ(QZMID_DelUPOI(outside, 0), 1);
  // One valid index is enough for success: entry 0 is deleted and 7 is passed over.
  const int indexes[] = {0, 7};
  ASSERT_EQ(QZMID_DelUPOI(indexes, 2), 0);
  EXPECT_EQ(Names(nullptr), (std::vector<std::string>{"Tea house"}));
}

// Texts longer than the engine's fields (and the upload record's second
// text) are cut where a GBK character ends, never inside one.
TEST_F(UgcPointsTest, LongTextsAreCutOnCharacterBoundaries) {
  const auto wide = [](size_t characters) {
    std::string text;
    for (size_t i = 0; i < characters; ++i) text += "\xC9\xCC";  // GBK characters of two bytes
    return text;
  };
  tagQUPOI poi = Point("", 310101, 121470000);
  // 16 characters are 32 bytes, so a cut at 31 would split the last one and 15 remain. In the same
  // way 80 bytes cut to 63 leave 31 characters. The leading "a" shifts the third text to odd
  // offsets, where 1 + 15 * 2 fills the 31 bytes exactly.
  std::snprintf(poi.text1, sizeof poi.text1, "%s", wide(16).c_str());          // the engine keeps 31 bytes
  std::snprintf(poi.text2, sizeof poi.text2, "%s", wide(40).c_str());          // 63
  std::snprintf(poi.text4, sizeof poi.text4, "%s", ("a" + wide(20)).c_str());  // 31
  ASSERT_EQ(QZMID_AddUPOI(&poi), 0);
  tagQUPOILIST* found = nullptr;
  ASSERT_EQ(QZMID_SearchUPOI(nullptr, &found), 0);
  ASSERT_EQ(found->count, 1);
  EXPECT_EQ(std::string(found->items[0].text1), wide(15));
  EXPECT_EQ(std::string(found->items[0].text2), wide(31));
  EXPECT_EQ(std::string(found->items[0].text4), "a" + wide(15));

  tagQUPOIUPLOAD* upload = nullptr;
  int count = 0;
  ASSERT_EQ(QZMID_GetAllUPOI(&upload, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::string(upload[0].text2), wide(15)) << "the upload record keeps 31 bytes of the second text";
}

TEST_F(UgcPointsTest, SearchesByAreaAndAroundAndTheirAreas) {
  ASSERT_EQ(Add(Point("Cafe", 310101, 121470000)), 0);
  ASSERT_EQ(Add(Point("Tea house", 310104, 121700000)), 0);
  tagQUPOICONDITION condition{};
  condition.kind = 1;
  tagQUPOILIST* found = nullptr;
  EXPECT_EQ(QZMID_SearchUPOI(&condition, &found), 9);
  condition = tagQUPOICONDITION{0, {310104, 0, 0, 0, 0}, ""};
  EXPECT_EQ(Names(&condition), std::vector<std::string>{"Tea house"});
  // Kind 3 searches a circle: radius, then centre. The Tea house lies 230000 units east of it, far
  // beyond 5000.
  condition = tagQUPOICONDITION{3, {0, 0, 5000, 121470000, 31230000}, ""};
  EXPECT_EQ(Names(&condition), std::vector<std::string>{"Cafe"});
  condition = tagQUPOICONDITION{3, {0, 0, 5000, 100000000, 31230000}, ""};
  EXPECT_EQ(QZMID_SearchUPOI(&condition, &found), 3);

  tagQADAREALIST* areas = nullptr;
  ASSERT_EQ(QZMID_GetUPOIAdareaList(&areas), 0);
  ASSERT_GE(areas->count, 1);
  // Both points' codes, 310101 and 310104, give 3101 when divided by 100, so the check holds
  // whichever of them comes first.
  EXPECT_EQ(areas->items[0].code / 100, 3101);
  EXPECT_EQ(QZMID_GetResetUPOI(), -1);
}

TEST_F(UgcPointsTest, UploadAndDownloadExchangeTheServicesRecords) {
  tagQUPOIUPLOAD* upload = nullptr;
  int count = 0;
  EXPECT_EQ(QZMID_GetAllUPOI(&upload, &count), -1);
  tagQUPOI cafe = Point("Cafe", 310101, 121470000);
  std::strcpy(cafe.text2, "a second text longer than thirty-one characters");
  ASSERT_EQ(QZMID_AddUPOI(&cafe), 0);
  ASSERT_EQ(QZMID_GetAllUPOI(&upload, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(upload[0].text1, "Cafe");
  // The text has 47 characters, which fit the engine's 63 bytes, so this cut comes from the upload
  // record alone.
  EXPECT_EQ(std::string(upload[0].text2), std::string(cafe.text2).substr(0, 31));
  EXPECT_NE(upload[0].state, 0);
  EXPECT_EQ(upload[0].valueA, 310101);
  EXPECT_GE(upload[0].year, 2024);

  tagQUPOIUPLOAD downloaded[2] = {};
  for (int i = 0; i < 2; ++i) {
    downloaded[i].id = 9000 + i;
    downloaded[i].year = 2031;
    downloaded[i].month = 2;
    downloaded[i].valueA = 310104;
    downloaded[i].valueC = 121480000;
    downloaded[i].valueD = 31230000;
    std::snprintf(downloaded[i].text1, sizeof downloaded[i].text1, "server %d", i);
  }
  EXPECT_EQ(QZMID_SetAllUPOI(downloaded, -1), 1);
  ASSERT_EQ(QZMID_SetAllUPOI(downloaded, 2), 0);
  tagQUPOILIST* found = nullptr;
  ASSERT_EQ(QZMID_SearchUPOI(nullptr, &found), 0);
  // The downloaded point is looked for by name, so the test depends neither on its place in the
  // list nor on whether the Cafe is still there.
  std::vector<std::string> names;
  for (int32_t i = 0; i < found->count; ++i) {
    names.emplace_back(found->items[i].text1);
    if (names.back() == "server 1") {
      // A downloaded record keeps its own year, where an added point is given one.
      EXPECT_EQ(found->items[i].year, 2031);
    }
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "server 1"), names.end());

  const int32_t serverIds[] = {9000, 9001};
  EXPECT_GE(QZMID_UgcCheckDownLoad(serverIds, 2, 0, 0), 0);
  EXPECT_EQ(QZMID_ClearUPOI(0, 0, 0, 0), 0);
  // With no points stored the search answers -1, unlike the 3 for a circle that misses the stored
  // ones.
  EXPECT_EQ(QZMID_SearchUPOI(nullptr, &found), -1);
}

}  // namespace
