// Label rules on a flat screen view: the list's last record, the style
// contest, the collision gap, country place names, text layout; and the
// point display filters over a loaded logo table.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mapwriter/icon_data.h"
#include "modules/icon.h"
#include "view_objects_fixture.h"

namespace {

using mapdata::LabelRequest;

class LabelsTest : public ViewObjectsTest {
 protected:
  void SetUp() override {
    ViewObjectsTest::SetUp();
    view_ = View(116350000, 39900000, 9, kMekViewHeadingUp);
  }
  LabelRequest Request(float x, float y, int32_t type, const char* name, int32_t picture = 0) {
    LabelRequest r;
    mapdata::MAP_InitLabelRequest(&r, &view_);
    r.screenX = x;
    r.screenY = y;
    r.type = type;
    r.pictureIndex = picture;
    if (picture == 0) r.pictureWidth = r.pictureHeight = 0;
    r.textSize = 18;
    std::strcpy(r.name, name);
    r.nameLength = static_cast<int32_t>(std::strlen(name));
    return r;
  }
  int Add(LabelRequest r, int forced = 0) { return mapdata::MAP_AddLabel(&r, forced, &view_); }
  const mapdata::ViewObjects& List() const { return *mapdata::ViewObjectState(); }

  tagMEKMAPOBJECT view_{};
};

TEST_F(LabelsTest, TheListKeepsAtMost499AndReusesItsLastRecord) {
  for (int i = 0; i < 499; ++i) ASSERT_EQ(Add(Request(10, 10, i, "a"), 1), 1);
  EXPECT_EQ(List().labelCount, 499);
  EXPECT_EQ(Add(Request(10, 10, 1000, "a"), 1), 1);  // the 500th
  EXPECT_EQ(List().labelCount, 499);
  EXPECT_EQ(Add(Request(10, 10, 1001, "a"), 1), 1);  // overwrites it
  EXPECT_EQ(List().labelCount, 499);
  EXPECT_EQ(List().labels[499].object.type, 1001);
  mapdata::ObjectList copied;
  ASSERT_EQ(mapdata::MAP_CopyLabels(mapdata::ModuleArena(), &copied), 1);
  EXPECT_EQ(copied.count, 499);
}

TEST_F(LabelsTest, StyleContest) {
  // A picture label (style 4) removes a name-only label (style 2) it meets.
  ASSERT_EQ(Add(Request(200, 100, 40, "ABCDEF")), 1);
  EXPECT_EQ(List().labels[0].style, mapdata::kStyleName);
  ASSERT_EQ(Add(Request(205, 100, 40, "XYZ", 3)), 1);
  ASSERT_EQ(List().labelCount, 1);
  EXPECT_EQ(List().labels[0].style, mapdata::kStylePicture);
  // The name-only label loses against it and has no picture to fall back on.
  EXPECT_EQ(Add(Request(205, 110, 40, "ABCDEF")), 0);
  // An equal picture label whose name reaches the first keeps only its picture.
  ASSERT_EQ(Add(Request(150, 100, 40, "LONGNAMEHERE", 3)), 1);
  ASSERT_EQ(List().labelCount, 2);
  EXPECT_EQ(List().labels[1].nameLength, 0);
  EXPECT_EQ(List().labels[1].object.text[0], 0);
  // One whose picture meets the first is refused.
  EXPECT_EQ(Add(Request(215, 100, 40, "Q", 3)), 0);
}

// Display flags of parameter 41: 0x40 keeps marked points and types below
// 30 only; 0x20 drops the names of summary types 37-89 and 100 up; 0x10
// takes the picture away; 0x04 moves a marked point's text box down by half
// its height and the text size.
TEST_F(LabelsTest, DisplayFlagsOfParameter41) {
  struct Case {
    const char* what;
    int32_t flags, type, marked;
    int added;
    int32_t nameLength, pictureWidth, style;
  };
  const Case cases[] = {
      {"no flags", 0, 40, 0, 1, 2, 16, mapdata::kStylePicture},
      {"0x40 drops an unmarked point", 0x40, 40, 0, 0, 0, 0, 0},
      {"0x40 keeps a marked point", 0x40, 40, 1, 1, 2, 16, mapdata::kStylePicture},
      {"0x40 keeps a type below 30", 0x40, 20, 0, 1, 2, 16, mapdata::kStyleTop},
      {"0x20 drops the name of type 40", 0x20, 40, 0, 1, 0, 16, mapdata::kStylePicture},
      {"0x20 keeps the name of type 36", 0x20, 36, 0, 1, 2, 16, mapdata::kStylePicture},
      {"0x10 takes the picture", 0x10, 40, 0, 1, 2, 0, mapdata::kStyleName},
  };
  for (const Case& c : cases) {
    mapdata::MAP_ClearLabels();
    MAP_SetParam(41, c.flags);
    LabelRequest r = Request(200, 100, c.type, "AB");
    r.pictureWidth = r.pictureHeight = 16;
    r.marked = c.marked;
    ASSERT_EQ(Add(r), c.added) << c.what;
    if (c.added == 0) continue;
    const mapdata::Label& l = List().labels[0];
    EXPECT_EQ(l.nameLength, c.nameLength) << c.what;
    EXPECT_EQ(l.pictureWidth, c.pictureWidth) << c.what;
    EXPECT_EQ(l.style, c.style) << c.what;
  }
  // 0x04: the marked point's box moves by half the text's height (one line
  // of 18) and the text size, 27 pixels; an unmarked type 40 stays.
  auto boxOf = [&](int32_t flags, int32_t marked) {
    mapdata::MAP_ClearLabels();
    MAP_SetParam(41, flags);
    LabelRequest r = Request(200, 100, 40, "AB");
    r.pictureWidth = r.pictureHeight = 16;
    r.marked = marked;
    EXPECT_EQ(Add(r), 1);
    return std::vector<float>(List().labels[0].box, List().labels[0].box + 4);
  };
  const std::vector<float> plain = boxOf(0, 1), shifted = boxOf(0x04, 1);
  EXPECT_FLOAT_EQ(shifted[0], plain[0]);
  EXPECT_FLOAT_EQ(std::fabs(shifted[1] - plain[1]), 27);
  EXPECT_FLOAT_EQ(shifted[3] - shifted[1], plain[3] - plain[1]);
  EXPECT_EQ(boxOf(0x04, 0), boxOf(0, 0));
  MAP_SetParam(41, 0);
}

// A route shape's name is placed along it unless bit 0x08 of parameter 41
// (no road names) is set: then nothing is placed and no array is made.
TEST_F(LabelsTest, RouteShapeNamesFollowTheNoRoadNamesFlag) {
  mapdata::MAP_ClearLabels();
  const int32_t points[4] = {view_.centerX - 3000, view_.centerY, view_.centerX + 3000, view_.centerY};
  const std::string name = mapwriter::Gbk("人民路");
  const tagMEKROUTESHAPE shape = {points, 2, 8, name.c_str()};
  for (int32_t flags : {0, 0x08}) {
    MAP_SetParam(41, flags);
    tagMEKLABELOBJECT* labels = reinterpret_cast<tagMEKLABELOBJECT*>(&view_);  // must be reset
    const int placed = MAP_GetRouteShapeLabels(&labels, &shape, 1, &view_);
    if (flags == 0) {
      EXPECT_EQ(placed, 3) << "one label a character";
      EXPECT_NE(labels, nullptr);
    } else {
      EXPECT_EQ(placed, 0);
      EXPECT_EQ(labels, nullptr);
    }
    MAP_FreeBuffer(labels);
  }
  MAP_SetParam(41, 0);
}

// A 3D view places each feature name once a pass, and at most 39 names a
// pass; the next pass (the label list cleared, as every line object fetch
// does) places them again, so a view drawn twice shows its names twice.
TEST_F(LabelsTest, FeatureNamesOfA3DViewOnceEachPass) {
  tagMEKMAPOBJECT tilted = View(116350000, 39900000, 11, kMekView3D);
  // Name n at place `at` of a grid of 8 x 6 places clear of each other.
  auto feature = [&](int at, int n) {
    LabelRequest r = Request(float(30 + 56 * (at % 8)), float(20 + 40 * (at / 8)), 96, "");
    std::snprintf(r.name, sizeof r.name, "N%d", n);
    r.nameLength = static_cast<int32_t>(std::strlen(r.name));
    r.textSize = 8;
    return mapdata::MAP_AddFeatureLabel(&r, &tilted);
  };
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    mapdata::MAP_ClearLabels();
    EXPECT_EQ(feature(0, 0), 1);
    EXPECT_EQ(feature(1, 0), 0) << "the same name twice in a pass";
    int placed = 1;
    for (int at = 2; at < 46; ++at) placed += feature(at, at);
    EXPECT_EQ(placed, mapdata::kNames3DCapacity);
    EXPECT_EQ(List().labelCount, mapdata::kNames3DCapacity);
  }
}

// At the country scale a label with a picture and no name is placed without
// a collision test; one with neither picture nor room is refused.
TEST_F(LabelsTest, CountryPicturesWithoutANameSkipTheTest) {
  tagMEKMAPOBJECT country = View(113500000, 22300000, 2, kMekViewHeadingUp);
  auto place = [&](const char* name, int32_t picture) {
    LabelRequest r = Request(240, 136, 40, name, picture);
    r.scale = 2;
    return mapdata::MAP_AddLabel(&r, 0, &country);
  };
  ASSERT_EQ(place("Foshan", 3), 1);
  EXPECT_EQ(place("", 3), 1);   // a picture, no name: no test
  EXPECT_EQ(place("Nanhai", 0), 0);  // no picture: centred on the point, overlaps
  EXPECT_EQ(List().labelCount, 2);
}

TEST_F(LabelsTest, CollisionGapFollowsParameter14) {
  for (int32_t style : {0, 2}) {
    mapdata::MAP_ClearLabels();
    MAP_SetParam(14, style);
    ASSERT_EQ(Add(Request(200, 100, 40, "AB")), 1);
    EXPECT_EQ(Add(Request(200, 140, 40, "CD")), style == 0 ? 1 : 0) << "style " << style;  // 40 pixels below
  }
}

TEST_F(LabelsTest, CountryPlaceNamesOfTheSpecialRegions) {
  COMM_SetParam(34, 1);
  MAP_SetParam(34, 1);
  tagMEKMAPOBJECT country = View(114170000, 22300000, 2, kMekViewHeadingUp);
  LabelRequest r = Request(100, 100, 40, "Hong Kong Special Administrative Region");
  r.scale = 2;
  ASSERT_EQ(mapdata::MAP_AddLabel(&r, 0, &country), 1);
  EXPECT_STREQ(List().labels[0].object.text, "Hong Kong");
  EXPECT_EQ(List().labels[0].nameLength, 9);
  COMM_SetParam(34, 0);
  MAP_SetParam(34, 0);
  mapdata::MAP_ClearLabels();
  LabelRequest china = Request(100, 100, 40, "\xcf\xe3\xb8\xdb\xcc\xd8\xb1\xf0\xd0\xd0\xd5\xfe\xc7\xf8");
  china.scale = 2;
  ASSERT_EQ(mapdata::MAP_AddLabel(&china, 0, &country), 1);
  EXPECT_STREQ(List().labels[0].object.text, "\xcf\xe3\xb8\xdb");
  EXPECT_EQ(List().labels[0].nameLength, 4);
}

TEST_F(LabelsTest, EnglishNamesBreakAtTheSpaceBeforeTheLimit) {
  COMM_SetParam(34, 1);
  MAP_SetParam(34, 1);
  mapdata::LabelLayout layout;
  // M is 1,024 units wide: the second space passes 7 x 704 + 320 units.
  mapdata::MAP_LayoutLabelText(Request(0, 0, 40, "MMMMM MMMMM MMMMM"), &layout);
  EXPECT_EQ(layout.lines, 2);
  EXPECT_EQ(layout.breaks[0], 6);
  EXPECT_EQ(layout.width, 18 * (2 * 5120 + 320) / 1024);
  EXPECT_EQ(layout.height, 36);
  mapdata::MAP_LayoutLabelText(Request(0, 0, 40, "Ab Cd Ef"), &layout);
  EXPECT_EQ(layout.lines, 1);
  COMM_SetParam(34, 0);
  MAP_SetParam(34, 0);
  mapdata::MAP_LayoutLabelText(Request(0, 0, 40, "\xb1\xb1\xbe\xa9"), &layout);  // two GBK characters
  EXPECT_EQ(layout.lines, 1);
  EXPECT_EQ(layout.width, 36);
}

TEST_F(LabelsTest, LabelSizesByTypeAndKind) {
  EXPECT_EQ(mapdata::MAP_GetLabelSize(12, 0, &view_), 18);  // no table: parameter 11
  int32_t sizes[100] = {};
  sizes[0] = 20;
  sizes[2] = 14;
  sizes[12] = 24;
  ASSERT_EQ(MAP_SetLabelSizeTable(100, sizes), 1);
  EXPECT_EQ(mapdata::MAP_GetLabelSize(12, 0, &view_), 24);
  EXPECT_EQ(mapdata::MAP_GetLabelSize(13, 0, &view_), 18);   // an entry of 0
  EXPECT_EQ(mapdata::MAP_GetLabelSize(120, 0, &view_), 18);  // beyond 99
  EXPECT_EQ(mapdata::MAP_GetLabelSize(12, 1, &view_), 20);
  EXPECT_EQ(mapdata::MAP_GetLabelSize(12, 2, &view_), 14);
  // A logo point (bit 31) takes the entry of its logo's summary type (logo
  // 10100 is of type 42); an index beyond the logo table the default.
  ASSERT_EQ(ICON_Init(root_.path().c_str(), 0), 1);
  root_.Write("res/resall/logobmp.dat", mapwriter::BuildFlatTable({{{}, "10100"}}));
  ICON_SetParam(12, 32);  // reloads the logos
  sizes[42] = 30;
  ASSERT_EQ(MAP_SetLabelSizeTable(100, sizes), 1);
  EXPECT_EQ(mapdata::MAP_GetLabelSize(static_cast<int32_t>(0x80000000u), 0, &view_), 30);
  EXPECT_EQ(mapdata::MAP_GetLabelSize(static_cast<int32_t>(0x80000005u), 0, &view_), 18);
  ICON_Release();
}

TEST_F(LabelsTest, PointFiltersOverTheLogoTable) {
  ASSERT_EQ(ICON_Init(root_.path().c_str(), 0), 1);
  const char* const kLogoCodes[] = {"21200", "21203", "190306", "12345"};
  std::vector<mapwriter::FlatPicture> logos;
  for (const char* code : kLogoCodes) logos.push_back({{}, code});
  root_.Write("res/resall/logobmp.dat", mapwriter::BuildFlatTable(logos));
  ICON_SetParam(12, 32);  // reloads the logos
  auto logo = [](int32_t index) { return static_cast<int32_t>(0x80000000u | uint32_t(index)); };
  EXPECT_EQ(mapdata::MAP_PassesUserPoiTypes(logo(0)), 1);  // no list: everything
  EXPECT_EQ(mapdata::MAP_PassesUserPoiTypes(12), 1);
  const int32_t wanted[] = {122800};
  MAP_SetUserPoiTypeList(1, wanted);
  EXPECT_EQ(mapdata::MAP_PassesUserPoiTypes(logo(0)), 1);
  EXPECT_EQ(mapdata::MAP_PassesUserPoiTypes(logo(1)), 0);  // 21203 gives 122600
  EXPECT_EQ(mapdata::MAP_PassesUserPoiTypes(12), 0);
  EXPECT_EQ(mapdata::MAP_PassesUserPoiTypes(95), 1);
  EXPECT_EQ(mapdata::MAP_PassesUserPoiTypes(logo(3)), 1);  // outside both ranges
  MAP_SetUserPoiTypeList(-1, nullptr);
  EXPECT_EQ(mapdata::MAP_PassesUserPoiTypes(logo(0)), 0);
  MAP_SetParam(41, 0x80);
  EXPECT_EQ(mapdata::MAP_PassesFeatureList(logo(2)), 1);
  EXPECT_EQ(mapdata::MAP_PassesFeatureList(logo(0)), 0);
  MAP_SetParam(41, 0);
  EXPECT_EQ(mapdata::MAP_PassesFeatureList(logo(0)), 1);
  const int32_t special[] = {122800};
  MAP_SetSpecialPoiList(1, special);
  EXPECT_EQ(mapdata::MAP_IsSpecialPoi(logo(0)), 1);
  EXPECT_EQ(mapdata::MAP_IsSpecialPoi(logo(1)), 0);
  ICON_Release();
}

// Map parameter 15's type masks: a logo point passes when its summary type
// has a mask whose bit the parameter sets (logo 10100 is of summary type 42,
// mask 1; 10000 of type 52, which has none); plain codes and indexes beyond
// the table never do.
TEST_F(LabelsTest, PointDrawingSelectsLogoSummaryTypes) {
  ASSERT_EQ(ICON_Init(root_.path().c_str(), 0), 1);
  std::vector<mapwriter::FlatPicture> logos;
  for (const char* code : {"10100", "10000"}) logos.push_back({{}, code});
  root_.Write("res/resall/logobmp.dat", mapwriter::BuildFlatTable(logos));
  ICON_SetParam(12, 32);  // reloads the logos
  auto logo = [](int32_t index) { return static_cast<int32_t>(0x80000000u | uint32_t(index)); };
  int32_t type = 0;
  ASSERT_EQ(ICON_GetSumType(logo(0), &type), 1);
  ASSERT_EQ(type, 42);
  struct Case {
    int32_t code, pointDrawing;
    int passes;
  };
  const Case cases[] = {{logo(0), 1, 1}, {logo(0), 0x7F, 1}, {logo(0), 2, 0},  {logo(0), 0, 0},
                        {logo(1), 0x7F, 0}, {logo(2), 0x7F, 0}, {12, 0x7F, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(mapdata::MAP_PassesTypeMask(c.code, c.pointDrawing), c.passes) << std::hex << c.code << " " << c.pointDrawing;
  }
  ICON_Release();
}

// A point type above 100 is a logo table index: with bit 0x20 of parameter
// 41 its name goes when the logo's summary type does (real type 10100 is of
// summary type 42, 26 of 26), and an index past the table takes the default
// summary type 52.
TEST_F(LabelsTest, TypesAbove100TakeTheLogosSummaryTypeForTheNameFlag) {
  ASSERT_EQ(ICON_Init(root_.path().c_str(), 0), 1);
  std::vector<mapwriter::FlatPicture> logos(103, mapwriter::FlatPicture{{}, "1"});
  logos[101].text = "26";
  logos[102].text = "10100";
  root_.Write("res/resall/logobmp.dat", mapwriter::BuildFlatTable(logos));
  ICON_SetParam(12, 32);  // reloads the logos
  MAP_SetParam(41, 0x20);
  struct Case {
    int32_t type, nameLength;
  };
  for (const Case c : {Case{101, 2}, Case{102, 0}, Case{103, 0}}) {
    mapdata::MAP_ClearLabels();
    LabelRequest r = Request(200, 100, c.type, "AB");
    r.pictureWidth = r.pictureHeight = 16;
    ASSERT_EQ(Add(r), 1) << c.type;
    EXPECT_EQ(List().labels[0].nameLength, c.nameLength) << c.type;
  }
  MAP_SetParam(41, 0);
  ICON_Release();
}

TEST_F(LabelsTest, AttributeBitsRampsAndThinning) {
  EXPECT_EQ(mapdata::MAP_GetAttributeBit(1 << 11, 10), 1);
  EXPECT_EQ(mapdata::MAP_GetAttributeBit(1 << 11, 11), 0);
  EXPECT_EQ(mapdata::MAP_GetAttributeBit(0xFFFF, 1), 0);  // kind without a bit
  EXPECT_EQ(mapdata::MAP_PassesRampRule(9u << 24, 6), 0);
  EXPECT_EQ(mapdata::MAP_PassesRampRule(9u << 24, 8), 1);
  EXPECT_EQ(mapdata::MAP_PassesRampRule(4u << 24, 6), 1);
  // Segment bytes 0x21, 0x30 at detail level 2 keep points 0, 1, 2 and 4.
  mapdata::Road road;
  for (int i = 0; i < 5; ++i) road.points.push_back({i * 10, i * 20});
  const uint8_t segments[2] = {0x21, 0x30};
  std::vector<int32_t> kept;
  mapdata::MAP_ThinLinePoints(road, segments, 2, &kept);
  EXPECT_EQ(kept, (std::vector<int32_t>{0, 0, 10, 20, 20, 40, 40, 80}));
}

// Country place names at scale level 2: a label with a picture and a name
// takes the right of its picture, the left when the right is taken or the
// name is one of the two cities that always go left, and is refused when
// both sides are taken; below level 2 it goes right without a test.
TEST_F(LabelsTest, CountryNamesTakeTheLeftWhenTheRightIsTaken) {
  tagMEKMAPOBJECT country = View(113500000, 22300000, 2, kMekViewHeadingUp);
  const float x = 240, y = 136;
  auto place = [&](float at, const char* name, int32_t picture, int32_t scale) {
    LabelRequest r = Request(at, y, 40, name, picture);
    r.scale = scale;
    return mapdata::MAP_AddLabel(&r, 0, &country);
  };
  mapdata::LabelLayout layout;
  mapdata::MAP_LayoutLabelText(Request(x, y, 40, "Foshan"), &layout);
  ASSERT_GT(layout.width, 40);
  const float reach = 8.0f + float(layout.width) / 2;  // a blocker's centre inside one side only
  enum Side { kRight, kLeft, kRefused };
  struct Case {
    const char* what;
    const char* name;
    int32_t scale;
    bool blockRight, blockLeft;
    Side side;
  };
  const Case cases[] = {
      {"free", "Foshan", 2, false, false, kRight},
      {"right taken", "Foshan", 2, true, false, kLeft},
      {"left taken", "Foshan", 2, false, true, kRight},
      {"both taken", "Foshan", 2, true, true, kRefused},
      {"Zhuhai goes left", "Zhuhai", 2, false, false, kLeft},
      {"Zhongshan goes left", "Zhongshan", 2, false, false, kLeft},
      {"Zhuhai in GBK goes left", "\xd6\xe9\xba\xa3\xca\xd0", 2, false, false, kLeft},
      {"Zhuhai with the left taken", "Zhuhai", 2, false, true, kRefused},
      {"level 1 never tests", "Zhuhai", 1, true, true, kRight},
  };
  for (const Case& c : cases) {
    mapdata::MAP_ClearLabels();
    if (c.blockRight) {
      ASSERT_EQ(place(x + reach, "M", 0, 2), 1) << c.what;
    }
    if (c.blockLeft) {
      ASSERT_EQ(place(x - reach, "M", 0, 2), 1) << c.what;
    }
    const int before = List().labelCount;
    const int added = place(x, c.name, 3, c.scale);
    ASSERT_EQ(added, c.side == kRefused ? 0 : 1) << c.what;
    if (c.side == kRefused) continue;
    const mapdata::Label& l = List().labels[before];
    const float half = float(l.pictureWidth) / 2;
    ASSERT_GT(half, 0) << c.what;
    if (c.side == kRight) {
      EXPECT_FLOAT_EQ(l.box[0], x - half) << c.what;
      EXPECT_GT(l.box[2], x + half + 40) << c.what;
      EXPECT_EQ(l.object.textX, int32_t(x + half)) << c.what;
    } else {
      EXPECT_FLOAT_EQ(l.box[2], x + half) << c.what;
      EXPECT_LT(l.box[0], x - half - 40) << c.what;
      EXPECT_EQ(l.object.textX, int32_t(l.box[0])) << c.what;
    }
  }
}

// Two-byte names of 15 bytes or more take two lines, broken after a quarter
// of their bytes, each line as wide as half the characters rounded up.
TEST_F(LabelsTest, LongChineseNamesTakeTwoLines) {
  struct Case {
    int characters;
    int lines, breakAt, width;
  };
  const Case cases[] = {{1, 1, 0, 18}, {7, 1, 0, 7 * 18}, {8, 2, 4, 4 * 18}, {9, 2, 4, 5 * 18}, {12, 2, 6, 6 * 18}};
  for (const Case& c : cases) {
    std::string name;
    for (int i = 0; i < c.characters; ++i) name += "\xb1\xb1";
    mapdata::LabelLayout layout;
    mapdata::MAP_LayoutLabelText(Request(0, 0, 40, name.c_str()), &layout);
    EXPECT_EQ(layout.lines, c.lines) << c.characters;
    EXPECT_EQ(layout.breaks[0], c.breakAt) << c.characters;
    EXPECT_EQ(layout.width, c.width) << c.characters;
    EXPECT_EQ(layout.height, c.lines * 18) << c.characters;
  }
}

// Logo codes 30000-32602 are looked up among the last five pairs of the logo
// code table, 20000-22502 among the first five.
TEST_F(LabelsTest, UserPointTypesOverBothLogoRanges) {
  ASSERT_EQ(ICON_Init(root_.path().c_str(), 0), 1);
  const char* const kLogoCodes[] = {"31300", "31302", "31301", "31303", "32401", "30500", "21201", "22301"};
  std::vector<mapwriter::FlatPicture> logos;
  for (const char* code : kLogoCodes) logos.push_back({{}, code});
  root_.Write("res/resall/logobmp.dat", mapwriter::BuildFlatTable(logos));
  ICON_SetParam(12, 32);  // reloads the logos
  auto logo = [](int32_t index) { return static_cast<int32_t>(0x80000000u | uint32_t(index)); };
  struct Case {
    std::vector<int32_t> list;
    int32_t count;
    int passes[8];  // per logo code above
  };
  const Case cases[] = {
      {{122800}, 1, {1, 1, 0, 0, 0, 0, 1, 0}},
      {{122700, 122500}, 2, {0, 0, 1, 0, 1, 0, 0, 1}},
      {{122600}, 1, {0, 0, 0, 1, 0, 0, 0, 0}},
      {{}, -1, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(MAP_SetUserPoiTypeList(c.count, c.list.empty() ? nullptr : c.list.data()), 1);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(mapdata::MAP_PassesUserPoiTypes(logo(i)), c.passes[i]) << kLogoCodes[i] << " count " << c.count;
    }
  }
  MAP_SetUserPoiTypeList(0, nullptr);
  ICON_Release();
}

// Each display kind reads its own bit of a point's attribute word.
TEST_F(LabelsTest, AttributeBitOfEachDisplayKind) {
  const int kBitOfKind[14] = {-1, -1, 11, 13, 15, 13, 15, 5, 7, 9, 11, 13, 15, -1};
  for (int kind = 0; kind < 14; ++kind) {
    const int bit = kBitOfKind[kind];
    if (bit < 0) {
      EXPECT_EQ(mapdata::MAP_GetAttributeBit(0xFFFF, kind), 0) << kind;
      continue;
    }
    EXPECT_EQ(mapdata::MAP_GetAttributeBit(static_cast<uint16_t>(1u << bit), kind), 1) << kind;
    EXPECT_EQ(mapdata::MAP_GetAttributeBit(static_cast<uint16_t>(0xFFFFu & ~(1u << bit)), kind), 0) << kind;
  }
}

}  // namespace
