// Traffic lines of the view through MEK_GetTrafficInfo, on the writer-made
// traffic city over the synthetic city's maps: frames drawn from the lines at
// two scales (PNG under <build>/frames/mapengine_rtic/) with their pixels
// checked where the roads lie, the records' points against the roads'
// projected shapes, and the right-hand offset against a plain reference.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "comm/common_context.h"
#include "comm/last_error.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_rtic.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/traffic_data.h"
#include "failalloc/failalloc.h"
#include "modules/map.h"
#include "modules/rtic.h"
#include "modules/view.h"
#include "one_flow_set.h"
#include "rtic/line_offset.h"
#include "rtic/rtic_state.h"

namespace {

constexpr int32_t kCityCode = 110100;
constexpr int32_t kWidth = 480, kHeight = 272;
constexpr uint32_t kBackground = 0xF4F0E8;

uint32_t StateColour(int state) {
  switch (state) {
    case 1: return 0x20A040;
    case 3: return 0xE0A000;
    case 4: return 0xD02020;
    case 5: return 0x801010;
    default: return 0x808080;
  }
}

class TrafficLinesTest : public ::testing::Test {
 protected:
  TrafficLinesTest() : maps_(mapwriter::MakeCityMaps(city_)), traffic_(mapwriter::MakeTrafficCity(maps_)) {}
  void SetUp() override {
    mapwriter::WriteCityRoot(root_, city_, maps_);
    COMM_Init(root_.path().c_str(), root_.path().c_str());
    ASSERT_EQ(VIEW_Init(), 1);
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  }
  void TearDown() override {
    RTIC_TrafficFinal();
    MAP_Release();
    VIEW_Release();
    COMM_Release();
  }

  void StartLocationCity(const mapwriter::TrafficCity& city, int16_t versionWord) {
    RTIC_TrafficFinal();
    mapwriter::WriteTrafficLocationMode(root_, city, versionWord);
    RTIC_Init(root_.path().c_str());
    ASSERT_EQ(MEK_TmcSelectCityDir(kCityCode), 1);
    MEK_SetParam(19, 1);
  }
  // Location i in state s in both directions.
  static void SetBoth(uint16_t code, uint32_t state) {
    tagMEKTRAFFICEVENT messages[2] = {};
    for (int d = 0; d < 2; ++d) {
      messages[d].kind = state;
      messages[d].location = code;
      messages[d].direction = d;
      messages[d].extent = 1;
    }
    ASSERT_EQ(MEK_SetTrafficEvent(messages, 2), 1);
  }
  const mapwriter::CityRoad& Street(size_t i) const {
    const mapwriter::TrafficRoadRef ref = traffic_.locations[i].positiveRoads[0];
    for (const mapwriter::CityRoad& road : traffic_.roads)
      if (road.mesh == ref.mesh && road.roadId == ref.road) return road;
    throw std::runtime_error("street without shape");
  }
  static mapwriter::Point Middle(const mapwriter::CityRoad& road) {
    const mapwriter::Point a = road.points.front(), b = road.points.back();
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
  }
  static tagMEKMAPOBJECT View(mapwriter::Point centre, int level) {
    tagMEKMAPOBJECT o{};
    VIEW_BuildMapObject(centre.x, centre.y, 0, 0, kWidth, kHeight, 100, 100, -1, -1, 0, 0, 0, &o);
    VIEW_ZoomMap(&o, level);
    return o;
  }
  // Mode 2: a flow over one location in the positive direction, in one state.
  static void SendFlow(uint16_t table, uint16_t code, int32_t state) {
    tagMEKTPEGLOCREF ref{};
    ref.table = table;
    ref.locationCode = code;
    ref.extent = 1;
    ref.direction = 1;
    const rtictest::OneFlowSet set(ref, {0, 100000, state, 0});
    ASSERT_EQ(MEK_SetTrafficEvent(&set.data, 0), 1);
  }
  static std::vector<tagMEKTRAFFICLINE> Lines(const tagMEKMAPOBJECT& view, int* result = nullptr) {
    tagMEKTRAFFICLINE* lines = nullptr;
    const int n = MEK_GetTrafficInfo(&lines, &view);
    if (result != nullptr) *result = n;
    return n > 0 ? std::vector<tagMEKTRAFFICLINE>(lines, lines + n) : std::vector<tagMEKTRAFFICLINE>{};
  }

  mapwriter::DataRoot root_;
  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_;
  mapwriter::TrafficCity traffic_;
};

// The lines drawn in their states' colours; the pixels for the caller to check.
class Frame {
 public:
  explicit Frame(const std::vector<tagMEKTRAFFICLINE>& lines)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)) {
    cairo_t* cr = cairo_create(surface_);
    Colour(cr, kBackground);
    cairo_paint(cr);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const tagMEKTRAFFICLINE& line : lines) {
      Colour(cr, StateColour(line.state));
      cairo_move_to(cr, line.points[0] + 0.5, line.points[1] + 0.5);
      for (int i = 1; i < line.pointCount; ++i) cairo_line_to(cr, line.points[2 * i] + 0.5, line.points[2 * i + 1] + 0.5);
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
  }
  ~Frame() { cairo_surface_destroy(surface_); }
  void Save(const std::string& name) const {
    std::filesystem::create_directories(RTIC_FRAME_DIR);
    const std::string file = std::string(RTIC_FRAME_DIR) + "/" + name + ".png";
    EXPECT_EQ(cairo_surface_write_to_png(surface_, file.c_str()), CAIRO_STATUS_SUCCESS) << file;
  }
  uint32_t Pixel(int32_t x, int32_t y) const {
    const unsigned char* row = cairo_image_surface_get_data(surface_) + size_t(y) * size_t(cairo_image_surface_get_stride(surface_));
    uint32_t value;
    std::memcpy(&value, row + 4 * size_t(x), 4);
    return value & 0xFFFFFF;
  }

 private:
  static void Colour(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0);
  }
  cairo_surface_t* surface_;
};

// Street 0 keeps its load state 6 (drawn), street 1 is jammed, street 2 has
// no information (state 7, not drawn). At both scales the pixel on each
// street's middle, projected from the writer's shape, shows its state.
TEST_F(TrafficLinesTest, FramesAtTwoScales) {
  StartLocationCity(traffic_, mapwriter::kEightByteLinkHeaders);
  SetBoth(1002, 4);
  SetBoth(1003, 7);
  const uint32_t expected[3] = {StateColour(6), StateColour(4), kBackground};
  for (int level : {7, 10}) {
    const tagMEKMAPOBJECT view = View(Middle(Street(1)), level);
    const std::vector<tagMEKTRAFFICLINE> lines = Lines(view);
    ASSERT_FALSE(lines.empty()) << level;
    const Frame frame(lines);
    frame.Save("traffic_lines_level" + std::to_string(level));
    int checked = 0;
    for (size_t i = 0; i < 3; ++i) {
      // The middle of the street's part in view (the streets run east-west).
      const int32_t west = std::max(Street(i).points.front().x, view.worldLeft);
      const int32_t east = std::min(Street(i).points.back().x, view.worldRight);
      if (west >= east) continue;
      int32_t at[2];
      ASSERT_EQ(VIEW_WorldToScreen((west + east) / 2, Street(i).points.front().y, at, &view, 0), 1);
      EXPECT_EQ(frame.Pixel(at[0], at[1]), expected[i]) << "street " << i << " at level " << level;
      EXPECT_EQ(frame.Pixel(at[0], at[1] - 20), kBackground) << "beside street " << i << " at level " << level;
      ++checked;
    }
    EXPECT_EQ(checked, level == 7 ? 3 : 1);
    EXPECT_EQ(frame.Pixel(2, 2), kBackground);
  }
}

// The records: a jammed street's line follows the street's projected shape
// moved to the right of travel by the scale's offset (none from level 10 on);
// 8- and 12-byte link headers give the same lines.
TEST_F(TrafficLinesTest, LinesFollowTheRoadsRightOfTravel) {
  mapwriter::TrafficCity eastbound = traffic_;
  for (mapwriter::TrafficLocation& l : eastbound.locations) l.negativeRoads.clear();
  struct Case {
    int level;
    int32_t offset;  // southward, as travel is eastward
  };
  const Case cases[] = {{7, 180}, {8, 100}, {9, 20}, {10, 0}, {12, 0}};
  for (int16_t version : {int16_t(0), mapwriter::kEightByteLinkHeaders}) {
    StartLocationCity(eastbound, version);
    SetBoth(1002, 5);
    for (const Case& c : cases) {
      const mapwriter::CityRoad& street = Street(1);
      const tagMEKMAPOBJECT view = View(street.points.front(), c.level);
      const std::vector<tagMEKTRAFFICLINE> lines = Lines(view);
      const tagMEKTRAFFICLINE* jam = nullptr;
      for (const tagMEKTRAFFICLINE& line : lines)
        if (line.state == 5) jam = &line;
      ASSERT_NE(jam, nullptr) << c.level;
      EXPECT_EQ(jam->roadClass, street.roadClass);
      EXPECT_EQ(jam->floatPoints, nullptr);
      int32_t first[2];
      ASSERT_EQ(VIEW_WorldToScreen(street.points[0].x, street.points[0].y - c.offset, first, &view, 0), 1);
      EXPECT_NEAR(jam->points[0], first[0], 1) << c.level;
      EXPECT_NEAR(jam->points[1], first[1], 1) << c.level;
      if (c.offset > (view.worldRight - view.worldLeft) / kWidth) {  // more than a pixel
        int32_t centre[2];
        VIEW_WorldToScreen(street.points[0].x, street.points[0].y, centre, &view, 0);
        EXPECT_GT(jam->points[1], centre[1]) << "south lies lower on the screen, level " << c.level;
      }
    }
  }
}

// Each allocation of a request that loads the view's blocks fails once in
// turn: the request answers 0 with the map module's memory code, no
// exception leaves it, and the next request draws every line again.
TEST_F(TrafficLinesTest, ARequestThatRunsOutOfMemoryAnswersZero) {
  StartLocationCity(traffic_, 0);
  SetBoth(1002, 4);
  const tagMEKMAPOBJECT view = View(Middle(Street(1)), 7);
  const size_t whole = Lines(view).size();
  ASSERT_GT(whole, 0u);
  bool failed = true;
  for (long n = 0; failed; ++n) {
    rtic::State()->blocks.Clear();
    COMM_SetLastError(0);
    tagMEKTRAFFICLINE* lines = nullptr;
    int answer = -1;
    bool threw = false;
    failalloc::Refuse(n);
    try {
      answer = MEK_GetTrafficInfo(&lines, &view);
    } catch (...) {
      threw = true;
    }
    failed = failalloc::Stop();
    ASSERT_FALSE(threw) << "allocation " << n;
    if (failed) {
      EXPECT_EQ(answer, 0) << "allocation " << n;
      EXPECT_EQ(COMM_GetLastError(), 0x1010000u) << "allocation " << n;
    }
    EXPECT_EQ(Lines(view).size(), whole) << "after allocation " << n;
  }
}

// An event message whose road binding runs out of memory: the call still
// answers 1, keeps the event unbound, and no exception leaves it.
TEST_F(TrafficLinesTest, AnEventWhoseBindingRunsOutOfMemoryStaysUnbound) {
  StartLocationCity(traffic_, 0);
  const mapwriter::Point at = Middle(Street(1));
  TrafficEventDetail detail{};
  detail.messageId = 77;
  detail.x = uint32_t(at.x);
  detail.y = uint32_t(at.y);
  tagMEKTRAFFICEVENT message{};
  message.kind = 0x2A00;
  message.location = 1002;
  message.extent = 1;
  message.detail = &detail;
  TrafficEventDetail removal = detail;
  removal.generalFlag = 1;
  tagMEKTRAFFICEVENT remove = message;
  remove.detail = &removal;
  bool failed = true;
  for (long n = 0; failed; ++n) {
    ASSERT_EQ(MEK_SetTrafficEvent(&remove, 1), 1);
    ASSERT_EQ(MEK_MAP_FreeAllMeshData(), 1);
    int answer = -1;
    bool threw = false;
    failalloc::Refuse(n);
    try {
      answer = MEK_SetTrafficEvent(&message, 1);
    } catch (...) {
      threw = true;
    }
    failed = failalloc::Stop();
    ASSERT_FALSE(threw) << "allocation " << n;
    EXPECT_EQ(answer, 1) << "allocation " << n;
    tagMEKTMCEVENT* list = nullptr;
    int32_t count = 0;
    ASSERT_EQ(MEK_GetEventInfo(&list, &count), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0].eventId, 77);
    if (!failed) {
      EXPECT_EQ(list[0].mesh, Street(1).mesh);
    }
  }
}

TEST_F(TrafficLinesTest, WhenNoLinesAreMade) {
  StartLocationCity(traffic_, 0);
  const mapwriter::Point centre = Middle(Street(1));
  tagMEKTRAFFICLINE sentinel{};
  struct Case {
    const char* what;
    int level;
    bool display;
  };
  const Case cases[] = {
      {"scale level 0", 0, true}, {"scale level 2", 2, true}, {"display off", 10, false},
  };
  for (const Case& c : cases) {
    MEK_SetParam(19, c.display ? 1 : 0);
    tagMEKTRAFFICLINE* lines = &sentinel;
    const tagMEKMAPOBJECT view = View(centre, c.level);
    EXPECT_EQ(MEK_GetTrafficInfo(&lines, &view), 0) << c.what;
    EXPECT_EQ(lines, &sentinel) << c.what;
  }
  MEK_SetParam(19, 1);
  // Levels 3 to 6 read link maps 2 and 1, which hold no mesh here: the
  // request succeeds with no lines.
  for (int level : {3, 5}) {
    int result = -1;
    EXPECT_TRUE(Lines(View(centre, level), &result).empty());
    EXPECT_EQ(result, 0);
  }
  // Route-only lines without a route in view: none.
  MEK_SetParam(69, 1);
  int result = -1;
  EXPECT_TRUE(Lines(View(centre, 10), &result).empty());
  EXPECT_EQ(result, 0);
  MEK_SetParam(69, 0);
  EXPECT_FALSE(Lines(View(centre, 10)).empty());
  // A far-off view finds no mesh.
  EXPECT_TRUE(Lines(View({179000000, -80000000}, 10)).empty());
}

// Mode 1: the link-state table's links in the states the congestion records
// give; classes from the descriptor.
TEST_F(TrafficLinesTest, LinkModeLines) {
  mapwriter::WriteTrafficLinkMode(root_, traffic_);
  RTIC_Init(root_.path().c_str());
  MEK_SetParam(42, 1);
  ASSERT_EQ(MEK_TmcSelectCityDir(kCityCode), 1);
  MEK_SetParam(19, 1);
  const mapwriter::CityRoad& street = Street(1);
  tagMEKRTICINFO record{street.mesh, 0, 3, street.roadId, 1, 0, nullptr, nullptr};
  ASSERT_EQ(MEK_RTIC_SetTrafficInfo(&record, 1, 0), 1);
  const tagMEKMAPOBJECT view = View(Middle(street), 7);
  const std::vector<tagMEKTRAFFICLINE> lines = Lines(view);
  int jammed = 0;
  for (const tagMEKTRAFFICLINE& line : lines) {
    EXPECT_TRUE(line.state == 4 || line.state == 6) << int(line.state);
    EXPECT_LE(line.roadClass, 7);
    if (line.state == 4) {
      ++jammed;
      EXPECT_EQ(line.roadClass, street.roadClass & 7);
    }
  }
  EXPECT_EQ(jammed, 1);
  EXPECT_GT(lines.size(), 1u);
}

// A 3D main view with map parameter 78 at 1 takes ground vertices.
TEST_F(TrafficLinesTest, PerspectiveViewGivesGroundVertices) {
  StartLocationCity(traffic_, 0);
  SetBoth(1002, 3);
  tagMEKMAPOBJECT* main = VIEW_GetMainMapObject();
  const mapwriter::Point centre = Middle(Street(1));
  VIEW_BuildMapObject(centre.x, centre.y, 0, 0, kWidth, kHeight, 100, 100, -1, -1, 0, 0, 0, main);
  VIEW_ZoomMap(main, 10);
  ASSERT_EQ(VIEW_SetMapMode(main, 2), 1);
  ASSERT_EQ(MAP_SetParam(78, 1), 1);
  std::vector<tagMEKTRAFFICLINE> lines = Lines(*main);
  ASSERT_FALSE(lines.empty());
  for (const tagMEKTRAFFICLINE& line : lines) {
    EXPECT_EQ(line.points, nullptr);
    ASSERT_NE(line.floatPoints, nullptr);
    EXPECT_GE(line.pointCount, 2);
    EXPECT_TRUE(std::isfinite(line.floatPoints[0]));
  }
  ASSERT_EQ(MAP_SetParam(78, 0), 1);
  lines = Lines(*main);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].points, nullptr);
}

// Mode 2: the links of the stored flows in their states, class 0, drawn
// on the street a flow jams.
TEST_F(TrafficLinesTest, TpegFlowLines) {
  mapwriter::WriteTrafficTpegMode(root_, traffic_);
  RTIC_Init(root_.path().c_str());
  MEK_SetParam(42, 2);
  MEK_SetParam(19, 1);
  const tagMEKMAPOBJECT view = View(Middle(Street(1)), 7);
  int result = -1;
  EXPECT_TRUE(Lines(view, &result).empty());
  EXPECT_EQ(result, 0) << "no flow stored";
  SendFlow(traffic_.tpegTable, 1002, 4);
  const std::vector<tagMEKTRAFFICLINE> lines = Lines(view);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].state, 4);
  EXPECT_EQ(lines[0].roadClass, 0);
  const Frame frame(lines);
  frame.Save("traffic_lines_tpeg_level7");
  int32_t at[2];
  ASSERT_EQ(VIEW_WorldToScreen(Middle(Street(1)).x, Middle(Street(1)).y, at, &view, 0), 1);
  EXPECT_EQ(frame.Pixel(at[0], at[1]), StateColour(4));
  // A view away from the street selects none of the stored links.
  const mapwriter::Point east = {Middle(Street(1)).x + 200000, Middle(Street(1)).y};
  EXPECT_TRUE(Lines(View(east, 7)).empty());
}

// More stored flow links in view than the line store holds: 5,000 flows
// over a location of six links, each a 40-point zigzag inside the view. The
// lines handed out are whole copies of the zigzag, as many as the store's
// bytes hold; a selection that large still gives lines.
TEST_F(TrafficLinesTest, AFullLineStoreStillGivesTheLinesThatFit) {
  const mapwriter::Point c = Middle(Street(1));
  mapwriter::TrafficCity city = traffic_;
  mapwriter::CityRoad zigzag = Street(1);
  zigzag.roadId = 901;
  zigzag.points.clear();
  for (int i = 0; i < 40; ++i) zigzag.points.push_back({c.x - 2000 + 100 * i, c.y + (i % 2 != 0 ? 300 : -300)});
  city.roads.push_back(zigzag);
  city.locations[1].positiveRoads.assign(6, {zigzag.mesh, zigzag.roadId});
  mapwriter::WriteTrafficTpegMode(root_, city);
  RTIC_Init(root_.path().c_str());
  MEK_SetParam(42, 2);
  MEK_SetParam(19, 1);
  tagMEKTPEGLOCREF ref{};
  ref.table = city.tpegTable;
  ref.locationCode = 1002;
  ref.extent = 1;
  ref.direction = 1;
  const tagMEKTPEGLOCREF* refs[1] = {&ref};
  const tagMEKTPEGSEGMENT segment = {0, 100000, 4, 0};
  std::vector<tagMEKTPEGFLOW> flows(5000);
  for (size_t i = 0; i < flows.size(); ++i) {
    flows[i].flowId = int32_t(i + 1);
    flows[i].locRef = refs;
    flows[i].segmentCount = 1;
    flows[i].segments = &segment;
  }
  tagMEKTPEGDATA data{};
  data.flows = flows.data();
  data.flowCount = int32_t(flows.size());
  ASSERT_EQ(MEK_SetTrafficEvent(&data, 0), 1);
  const std::vector<tagMEKTRAFFICLINE> lines = Lines(View(c, 7));
  ASSERT_FALSE(lines.empty()) << "a full selection gave no line";
  // 12 bytes a record, 8 a point: far fewer than the 30,000 links fit.
  EXPECT_LT(lines.size() * (12 + 8 * 40), 307200u);
  EXPECT_GT(lines.size(), 300u);
  const std::vector<int32_t> first(lines[0].points, lines[0].points + 2 * lines[0].pointCount);
  EXPECT_EQ(lines[0].pointCount, 40);
  for (const tagMEKTRAFFICLINE& line : lines) {
    ASSERT_EQ(line.state, 4);
    ASSERT_EQ(std::vector<int32_t>(line.points, line.points + 2 * line.pointCount), first);
  }
}

// A link that leaves the view and comes back is clipped into two lines of
// the same state and class: a U-shaped road of a fourth location, its bend
// east of the view.
TEST_F(TrafficLinesTest, ALinkClippedInTwoGivesTwoLines) {
  const mapwriter::Point c = Middle(Street(1));
  mapwriter::TrafficCity city = traffic_;
  mapwriter::CityRoad bend = Street(1);
  bend.roadId = 900;
  bend.points = {{c.x, c.y + 6000}, {c.x + 60000, c.y + 6000}, {c.x + 60000, c.y - 6000}, {c.x, c.y - 6000}};
  city.roads.push_back(bend);
  mapwriter::TrafficLocation fourth;
  fourth.code = 1004;
  fourth.positiveRoads = {{bend.mesh, bend.roadId}};
  city.locations.push_back(fourth);
  mapwriter::WriteTrafficTpegMode(root_, city);
  RTIC_Init(root_.path().c_str());
  MEK_SetParam(42, 2);
  MEK_SetParam(19, 1);
  SendFlow(city.tpegTable, 1004, 3);
  const tagMEKMAPOBJECT view = View(c, 7);
  ASSERT_LT(view.worldRight, c.x + 60000) << "the bend lies east of the view";
  const std::vector<tagMEKTRAFFICLINE> lines = Lines(view);
  ASSERT_EQ(lines.size(), 2u);
  for (const tagMEKTRAFFICLINE& line : lines) {
    EXPECT_EQ(line.state, 3);
    EXPECT_EQ(line.roadClass, 0);
    EXPECT_GE(line.pointCount, 2);
  }
  Frame(lines).Save("traffic_lines_clipped_in_two");
}

// A coordinate-referenced TPEG event is bound to a road of its class and
// form that ends at its point (a crossing of the north-west mesh, where the
// map module finds a point's mesh); one far from every road is not added.
TEST_F(TrafficLinesTest, TpegEventBoundByCoordinates) {
  mapwriter::WriteTrafficTpegMode(root_, traffic_);
  RTIC_Init(root_.path().c_str());
  MEK_SetParam(42, 2);
  MEK_SetParam(19, 1);
  const mapwriter::Point end = {116330000 + 150, 39970000 - 150};  // value 0: where a road starts or ends
  constexpr int32_t kStreetClass = 8;
  tagMEKTPEGCOORDREF refs[2] = {{end.x, end.y, 0, kStreetClass, 0}, {100000000, 30000000, 0, kStreetClass, 0}};
  const tagMEKTPEGCOORDS coords[2] = {{1, &refs[0]}, {1, &refs[1]}};
  const tagMEKTPEGLOCATION where[2] = {{nullptr, &coords[0]}, {nullptr, &coords[1]}};
  uint32_t kind = 77;
  tagMEKTPEGEVENTDESC description{};
  description.kind = &kind;
  const tagMEKTPEGEVENT events[2] = {{5, 0, &description, &where[0]}, {6, 0, &description, &where[1]}};
  tagMEKTPEGDATA data{};
  data.updateKind = 1;
  data.events = events;
  data.eventCount = 2;
  ASSERT_EQ(MEK_SetTrafficEvent(&data, 0), 1);
  tagMEKTMCEVENT* list = nullptr;
  int32_t count = 0;
  ASSERT_EQ(RTIC_GetEventList(&list, &count), 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list[0].eventId, 5);
  EXPECT_EQ(list[0].kind, kind);
  EXPECT_EQ(list[0].x, end.x);
  const mapwriter::CityRoad* bound = nullptr;
  for (const mapwriter::CityRoad& r : maps_.roads)
    if (r.listA && r.mesh == list[0].mesh && r.roadId == list[0].road) bound = &r;
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->roadClass, kStreetClass);
  auto near = [&end](mapwriter::Point p) { return std::abs(p.x - end.x) <= 200 && std::abs(p.y - end.y) <= 200; };
  EXPECT_TRUE(near(bound->points.front()) || near(bound->points.back()));
}

// Directions in 1/256 turn against atan2, and the right-hand move of a
// polyline against the move computed from those directions by hand.
TEST(LineOffset, DirectionsAndMoves) {
  const std::pair<int, int> vectors[] = {{1, 0}, {-1, 0}, {0, 5}, {0, -5}, {3, 3}, {-3, 3}, {-3, -3}, {3, -3},
                                         {100, 7}, {7, 100}, {-100, 7}, {7, -100}, {1000, 999}};
  for (auto [dx, dy] : vectors) {
    double turns = std::atan2(double(dy), double(dx)) / (2 * 3.141592653589793) * 256;
    if (turns < 0) turns += 256;
    const int a = rtic::Direction256(dx, dy);
    EXPECT_LE(std::abs(a - turns), 1.5) << dx << "," << dy;
  }
  struct Case {
    const char* what;
    std::vector<int32_t> points, moved;
  };
  const Case cases[] = {
      {"eastward moves south", {0, 0, 100, 0}, {0, -10, 100, -10}},
      {"westward moves north", {100, 0, 0, 0}, {100, 10, 0, 10}},
      {"northward moves east", {0, 0, 0, 100}, {10, 0, 10, 100}},
      {"southward moves west", {0, 100, 0, 0}, {-10, 100, -10, 0}},
      {"a later point takes the move of the segment before it", {0, 0, 100, 0, 100, 100}, {0, -10, 100, -10, 110, 100}},
      {"one point stays", {5, 5}, {5, 5}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> points = c.points;
    rtic::OffsetPolyline(points.data(), int(points.size() / 2), 10);
    EXPECT_EQ(points, c.moved) << c.what;
  }
  // A slanted segment of any quarter moves a right angle clockwise from its
  // heading: (d sin a, -d cos a) for the heading a measured from east.
  const std::pair<int, int> slants[] = {{1000, 1000}, {-1000, 1000}, {-1000, -1000}, {1000, -1000},
                                        {1000, 70},   {-70, 1000},   {-1000, -70},   {70, -1000}};
  for (auto [dx, dy] : slants) {
    const double a = std::atan2(double(dy), double(dx));
    std::vector<int32_t> segment = {0, 0, dx, dy};
    rtic::OffsetPolyline(segment.data(), 2, 1000);
    EXPECT_NEAR(segment[0], 1000 * std::sin(a), 25) << dx << "," << dy;
    EXPECT_NEAR(segment[1], -1000 * std::cos(a), 25) << dx << "," << dy;
  }
}

}  // namespace
