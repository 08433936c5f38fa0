// Bus transfer schemes through the exports: import of schemes the test
// builds (then frees, so the copy must hold its own), the shown form with
// its station texts, viewing, taps on a table of points around the start
// icon and the stations, the query record, and the clean-up.
#include "guidemid/midbus.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "guidemid/midarea.h"
#include "guidemid/midcfg.h"
#include "guidemid/midfavorite.h"
#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midpoi_net.h"
#include "guidemid/midpoi_search.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midtext_phrases.h"
#include "mapengine/mapengine.h"
#include "mapwriter/icon_pack.h"
#include "midtest/gbk_texts.h"
#include "navi/mek_loc_records.h"
#include "opened_view.h"
#include "search_fixture.h"
#include "settings_fixture.h"

namespace {

// Schemes as the codec hands them, owned by the test.
struct HostSchemes {
  // Scheme, segment and stop records hold raw pointers into these vectors and strings, so none of
  // them may grow or be freed while a scheme is still to be read.
  std::vector<std::vector<BusStop>> stops;
  // One inner vector for each scheme: two segments for the first, one for the second. The stops
  // are grouped by segment instead, three groups in all.
  std::vector<std::vector<BusSegment>> segments;
  std::vector<std::string> texts;
  std::vector<BusTravelScheme> schemes;
};

// The record starts zeroed and the copy leaves the last byte alone, so a name that fills the field
// still ends in a null. All stops share one latitude and differ only in x.
BusStop Stop(uint8_t kind, const char* name, int32_t x) {
  BusStop stop{};
  stop.kind = kind;
  std::strncpy(stop.name, name, sizeof stop.name - 1);
  stop.x = x;
  stop.y = 31230000;
  return stop;
}

// longLine, when given, names the second segment's line.
std::unique_ptr<HostSchemes> TwoSchemes(const std::string& longStop, const std::string& longLine) {
  auto host = std::make_unique<HostSchemes>();
  host->stops = {{Stop(0, "A", 121470000), Stop(2, "B", 121471000), Stop(2, "C", 121472000)},
                 {Stop(3, "C", 121472000), Stop(1, "D", 121474000)},
                 {Stop(0, "E", 121480000), Stop(1, "F", 121481000)}};
  host->segments.resize(2);
  // Here i counts segments across both schemes: 0 and 1 go to the first scheme, 2 to the second.
  for (size_t i = 0; i < 3; ++i) {
    BusSegment segment{};
    std::strcpy(segment.lineName, i == 0 ? "Line 1" : (i == 1 ? "Line 2" : "Line 9"));
    if (i == 1 && longStop.size() > 1) std::memset(segment.lineName, 'L', sizeof segment.lineName - 1);
    // Comes after the fill above, so a given line name wins over the row of L's when both
    // arguments are long.
    if (i == 1 && !longLine.empty()) {
      CopyBoundedText(segment.lineName, sizeof segment.lineName, longLine.c_str(), longLine.size() + 1);
    }
    // Only the segment's own start name becomes long; the stop record behind it is still called
    // "C". A long station text therefore shows that the text is built from the segment's name.
    const char* start = i == 1 ? longStop.c_str() : host->stops[i].front().name;
    CopyBoundedText(segment.startStop, sizeof segment.startStop, start, std::strlen(start) + 1);
    std::strcpy(segment.endStop, host->stops[i].back().name);
    // The lengths are 1000, 2000 and 3000, so both schemes add up to the 3000 given as their total
    // below.
    segment.length = 1000 * static_cast<int32_t>(i + 1);
    segment.stopCount = static_cast<int32_t>(host->stops[i].size());
    segment.stops = host->stops[i].data();
    segment.walkAfterLength = 120;
    host->segments[i < 2 ? 0 : 1].push_back(segment);
  }
  host->texts = {"by lines 1 and 2", "by line 9"};
  // Runs only once all segments are in place: a later push_back could move the array that
  // scheme.segments points to.
  for (size_t i = 0; i < 2; ++i) {
    BusTravelScheme scheme{};
    scheme.id = 2000 + static_cast<int32_t>(i);
    scheme.totalLength = 3000;
    scheme.firstWalkLength = 80;
    scheme.lastWalkLength = -2;
    scheme.description = &host->texts[i][0];
    // The first scheme is handed over as 0x70002, and the import test expects a count of 2 back.
    scheme.segmentCount = static_cast<int32_t>(host->segments[i].size()) | 0x70000;  // high half not read
    scheme.segments = host->segments[i].data();
    scheme.firstWalkLengthAgain = 80;
    host->schemes.push_back(scheme);
  }
  return host;
}

// Gives each test an engine, a loaded configuration, an icon pack, the phrases and a stored car
// position. The view outlives TearDown, since members are destroyed after it, so the clean-up can
// still reach its record.
class BusTest : public SearchEngine {
 protected:
  void SetUp() override {
    SearchEngine::SetUp();
    mapwriter::QconfigDat dat;
    dat.values.SetText(midcfg::kResPath, "/sdcard/navi/res/");
    dat.values.SetI32(7616, 1);  // the bus flag
    files_.MakeFolder("Config");
    files_.WriteDat(dat);
    ASSERT_EQ(MidCfg_Load(kBase), 0);
    ASSERT_EQ(MidImg_Init(), 1);
    // The tap test depends on these sizes: 20x30 gives the start icon its reach of 10 across and
    // 15 + 1 down, 10x10 gives a station 5 across and 5 + 1 down.
    const std::vector<uint8_t> pack = mapwriter::IconPackBytes(mapwriter::IconPackFromManifest(
        "version QR3.0.0.0\n"
        "picture 0x0f010001 size 20x30 colours F800\n"
        "picture 0x0f010005 size 10x10 colours 001F\n"));
    files_.Write("QResource.dat", pack);
    // Set before the pack is opened, and equal to the leading 3 in the version text of the pack
    // written above.
    MidImg_SetPackMajorVersion(3);
    ASSERT_EQ(MidImg_OpenPack("/sdcard/navi/QResource.dat"), 1);
    MidBus_Startup();
    MidText_InitPhrases();
    // This position is what a query with an all-zero start falls back to.
    tagMEKLOCINFO car{};
    car.x = 121470000;
    car.y = 31230000;
    MidView_StoreCarPosition(&car);
  }
  // The middleware modules are cleaned up first and the engine goes last, the reverse of SetUp.
  void TearDown() override {
    MidBus_Cleanup();
    MidFavorite_Cleanup();
    MidImg_ClosePack();
    MidImg_Cleanup();
    MidCfg_Cleanup();
    SearchEngine::TearDown();
  }
  // A failed ASSERT here leaves only this helper, not the calling test, which would then run on
  // without schemes.
  void Import(const std::string& longStop = "C", const std::string& longLine = "") {
    std::unique_ptr<HostSchemes> host = TwoSchemes(longStop, longLine);
    ASSERT_EQ(QZMID_BusImportData(host->schemes.data(), 2), 0);
  }  // the host's schemes are freed here
  // The result holds only for the map's present size, zoom and centre, so call it after those are
  // set. It uses EXPECT because ASSERT cannot stand in a function that returns a value.
  static tagQCOORD Screen(int32_t x, int32_t y) {
    int32_t sx = 0, sy = 0;
    EXPECT_EQ(MEK_ConvertCoord(1, &sx, &sy, &x, &y, MEK_GetMainMapObject()), 1);
    return {sx, sy};
  }
  // Points into the view's live record, so each read sees the current state. The tests find the
  // station's text at offset 12 and take an empty one as hidden.
  const uint8_t* ShownStation() { return view_.record().busStation; }

  SettingsFiles files_;
  OpenedView view_;
};

// Expected texts are put together from the module's own phrases, so the tests check how the parts
// are ordered, not the wording.
std::string Phrase(int32_t index) { return MidText_GetPhraseFor(0, index); }

TEST_F(BusTest, ImportedSchemesAreCopiedAndShown) {
  EXPECT_EQ(QZMID_IsSupportBus(), 1);
  EXPECT_EQ(QZMID_BusImportData(nullptr, 2), 1);
  tagQBUSSCHEME* shown = nullptr;
  int count = 0;
  // With nothing imported the answer is 3, distinct from the 1 for a bad argument.
  EXPECT_EQ(QZMID_GetByBusScheme(&shown, &count), 3);
  Import();
  ASSERT_EQ(QZMID_GetByBusScheme(&shown, &count), 0);
  ASSERT_EQ(count, 2);
  const tagQBUSSCHEME& first = shown[0];
  EXPECT_STREQ(first.text, "by lines 1 and 2");
  EXPECT_EQ(first.segmentCount, 2);
  EXPECT_EQ(first.firstWalk, 80);
  // The 120 is the walk after a segment, not the scheme's lastWalkLength; that field's -2 comes
  // out as value on the next line.
  EXPECT_EQ(first.finalWalk, 120);
  EXPECT_EQ(first.value, -2);
  const tagQBUSSEGMENT& line1 = first.segments[0];
  EXPECT_STREQ(line1.lineName, "Line 1");
  ASSERT_EQ(line1.stopCount, 3);
  EXPECT_EQ(std::string(line1.stops[0].text), Phrase(30) + "A" + Phrase(33) + Phrase(31) + "Line 1" + Phrase(32) +
                                                   Phrase(36) + "C" + Phrase(33));
  EXPECT_STREQ(line1.stops[1].text, "B");
  // The last stop of a segment with another one after it names a stop twice, while the journey's
  // final stop below gives the 120 of walking instead.
  EXPECT_EQ(std::string(line1.stops[2].text),
            Phrase(34) + "C" + Phrase(33) + Phrase(35) + Phrase(36) + "C" + Phrase(33) + Phrase(5));
  EXPECT_EQ(std::string(first.segments[1].stops[1].text),
            Phrase(34) + "D" + Phrase(33) + Phrase(35) + "120" + Phrase(25) + Phrase(26));
  EXPECT_EQ(QZMID_GetByBusScheme(nullptr, &count), 1);
}

TEST_F(BusTest, LongStationTextsEndInThreeFullStops) {
  Import(std::string(63, 'S'));  // the second segment's start stop and line name: 63 characters each
  tagQBUSSCHEME* shown = nullptr;
  int count = 0;
  ASSERT_EQ(QZMID_GetByBusScheme(&shown, &count), 0);
  const std::string text = shown[0].segments[1].stops[0].text;
  // The two names alone make 126 bytes and the phrases push the text past the limit, leaving 124
  // bytes of text and three full stops.
  ASSERT_EQ(text.size(), 127u);
  EXPECT_EQ(text.substr(124), "...");
  EXPECT_EQ(text.substr(0, Phrase(30).size() + 63), Phrase(30) + std::string(63, 'S'));
  EXPECT_STREQ(shown[0].segments[1].lineName, std::string(63, 'L').c_str());
}

// The second segment's start stop text is the phrases 30, 33 and 31 around
// its stop of 60-63 letters, then its line name of 31 GBK characters: moving
// the line by one byte puts a character on bytes 123 and 124, which the full
// stops after byte 124 leave out whole.
TEST_F(BusTest, LongStationTextsEndOnAWholeCharacterBeforeTheFullStops) {
  const std::string line = midtest::GbkText(0, 31);
  // Four lengths in a row give the head both odd and even sizes, however long the phrases are.
  for (const size_t stopLetters : {size_t{60}, size_t{61}, size_t{62}, size_t{63}}) {
    const std::string stop(stopLetters, 'S');
    Import(stop, line);
    tagQBUSSCHEME* shown = nullptr;
    int count = 0;
    ASSERT_EQ(QZMID_GetByBusScheme(&shown, &count), 0);
    const std::string head = Phrase(30) + stop + Phrase(33) + Phrase(31);
    // The cut has to fall inside the line name, or the parity sum below would say nothing about
    // its characters.
    ASSERT_LT(head.size(), 123u);
    // With a head of 71 bytes, 52 bytes lie before byte 123, so a character starts there and is
    // dropped. With 72 it is 51, a character ends on byte 123, and 124 bytes stay.
    const size_t kept = (123 - head.size()) % 2 == 0 ? 123 : 124;  // a character starts on byte 123
    const std::string whole = head + line;
    ASSERT_GT(whole.size(), 124u);
    EXPECT_EQ(std::string(shown[0].segments[1].stops[0].text), whole.substr(0, kept) + "...") << stopLetters;
  }
}

TEST_F(BusTest, ViewingSchemesAndStations) {
  Import();
  // Two schemes are loaded, so 2 is the first index out of range. Viewing answers it with -1, the
  // overview with 3.
  EXPECT_EQ(QZMID_ViewByBusScheme(2, 1), -1);
  EXPECT_EQ(QZMID_ByBusSchemeOverview(2, 480, 800), 3);
  ASSERT_EQ(QZMID_ViewByBusScheme(1, 1), 0);
  EXPECT_NE(view_.record().busScheme, nullptr);
  EXPECT_EQ(static_cast<BusTravelScheme*>(view_.record().busScheme)->id, 2001);
  EXPECT_EQ(QZMID_ByBusSchemeOverview(0, 480, 800), 0);
  EXPECT_EQ(view_.record().busLastSegment, 800);

  tagQBUSSTOP station{1, 121481000, 31230000, "F"};
  ASSERT_EQ(QZMID_ViewBusStation(&station), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(ShownStation() + 12), "F");
  // A second argument of 0 hides the scheme, and the station shown on its own goes with it.
  ASSERT_EQ(QZMID_ViewByBusScheme(1, 0), 0);
  EXPECT_EQ(view_.record().busScheme, nullptr);
  EXPECT_EQ(ShownStation()[12], 0);
}

// The map view draws the shown scheme from the module's copies: whatever
// frees them (a new import, one refused, the clean-up) takes the scheme off
// the view first, whether it was shown alone or as the overview.
TEST_F(BusTest, FreeingTheSchemesTakesTheShownOneOffTheView) {
  enum Free { kNewImport, kEmptyImport, kCleanUp };
  const struct {
    const char* what;
    Free free;
  } frees[] = {{"a new import", kNewImport}, {"an import of nothing", kEmptyImport}, {"the clean-up", kCleanUp}};
  for (const auto& f : frees) {
    for (bool overview : {false, true}) {
      SCOPED_TRACE(std::string(f.what) + (overview ? ", overview" : ""));
      // Each round needs fresh schemes, because the round before ended by freeing or replacing
      // them.
      Import();
      ASSERT_EQ(overview ? QZMID_ByBusSchemeOverview(1, 480, 800) : QZMID_ViewByBusScheme(1, 1), 0);
      ASSERT_NE(view_.record().busScheme, nullptr);
      if (f.free == kNewImport) Import();
      if (f.free == kEmptyImport) {
        // The import is refused with 1 and yet drops the schemes held before, so the view must let
        // go here too.
        EXPECT_EQ(QZMID_BusImportData(nullptr, 0), 1);
      }
      if (f.free == kCleanUp) MidBus_Cleanup();
      EXPECT_EQ(view_.record().busScheme, nullptr);
    }
  }
}

TEST_F(BusTest, TapsNearTheStartAndTheBoardingAndFinalStations) {
  Import();
  // The main map around the start, 800 x 480 pixels.
  MEK_SetParam(0, 800 | 480 << 16);
  MEK_SetParam(10, 400 | 240 << 16);
  ASSERT_EQ(MEK_ZoomMap(nullptr, 9), 1);
  tagMEKLOCINFO car{};
  car.x = 121472000;
  car.y = 31230000;
  MEK_MAP_SetLocInfo(&car, MEK_GetMainMapObject());
  MEK_MoveMap(MEK_GetMainMapObject(), 1, 121472000, 31230000);
  tagQBUSREQUEST request{121470000, 31230000, 121474000, 31230000, 0};
  BusPlanRequest out{};
  ASSERT_EQ(QZMID_ByBusRequestNet(&request, &out), 0);
  EXPECT_EQ(QZMID_ViewNearBusStation(10, 10), 1);  // no scheme selected
  ASSERT_EQ(QZMID_ViewByBusScheme(0, 1), 0);

  // Taken only after the map has been zoomed and moved, since the taps below are compared with
  // these pixels.
  const tagQCOORD start = Screen(121470000, 31230000);
  const tagQCOORD startIcon{start.x + 10, start.y - 16};  // half width 10, half height 15 + 1
  const tagQCOORD passed = Screen(121471000, 31230000);   // kind 2: not a tap target
  const tagQCOORD final = Screen(121474000, 31230000);
  struct Case {
    tagQCOORD tap;
    int result;
    const char* shown;  // the station text's start, "" hidden
  };
  // The 80 is the scheme's first walk, which only the start's text carries.
  const std::string startText = Phrase(3) + "80" + Phrase(4) + "A" + Phrase(5);
  // The taps run in order and build on each other: a second tap on the shown station hides it, and
  // a tap on another replaces it. A miss gives -1, but x = 0 gives 1.
  for (const Case& k : {
           Case{{startIcon.x + 10, startIcon.y - 16}, 0, startText.c_str()},
           Case{{startIcon.x, startIcon.y}, 0, ""},  // the same station: hidden again
           Case{{startIcon.x - 10, startIcon.y + 16}, 0, startText.c_str()},
           Case{{final.x + 5, final.y + 6}, 0, "D"},
           Case{{final.x, final.y}, 0, ""},
           Case{{final.x + 6, final.y}, -1, ""},
           Case{{passed.x, passed.y}, -1, ""},
           Case{{0, final.y}, 1, ""},
       }) {
    EXPECT_EQ(QZMID_ViewNearBusStation(k.tap.x, k.tap.y), k.result) << k.tap.x << "," << k.tap.y;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ShownStation() + 12)), k.shown) << k.tap.x << "," << k.tap.y;
  }
}

TEST_F(BusTest, TheQueryRecordAndTheEndpoints) {
  // The zero start makes the query take the car's position stored in SetUp; the end is used as
  // given.
  tagQBUSREQUEST request{0, 0, 121471000, 31231000, 3};
  BusPlanRequest out{};
  ASSERT_EQ(QZMID_ByBusRequestNet(&request, &out), 0);
  EXPECT_EQ(out.startLongitude, 121470000);  // the car
  EXPECT_EQ(out.endLatitude, 31231000);
  EXPECT_EQ(out.mode, 3);
  EXPECT_EQ(out.number, 99);
  EXPECT_EQ(out.batch, 1);
  tagQCOORD start{}, end{};
  EXPECT_EQ(MidBus_GetEndpoints(&start, &end), 1);
  EXPECT_EQ(start.x, 121470000);
  EXPECT_EQ(end.x, 121471000);
  // The query also leaves an entry in favourite category 7, read back here.
  tagQFAVORITELIST* history = nullptr;
  ASSERT_EQ(QZMID_GetFavoriteList(7, &history), 0);  // the POI nearest the end
  EXPECT_EQ(history->items[0].kind, 12);
  EXPECT_EQ(QZMID_ByBusRequestNet(&request, nullptr), 1);
}

}  // namespace
namespace {

TEST_F(BusTest, CleanUpLetsGoOfTheSearchAndBusLists) {
  // Schemes, areas and a search are all set up first, so the 3s at the end show what the clean-ups
  // let go.
  Import();
  PoiSuggestion region{};
  std::strcpy(region.adcode, "310100");
  ASSERT_EQ(QZMID_GetSuggestArea(&region, 1), 0);
  tagQSEARCHCONDITION around{};
  around.searchType = 3;
  around.radius = 50000;
  ASSERT_EQ(QZMID_InitSearchCondition(&around), 0);
  ASSERT_EQ(QZMID_StartSearchPOI(&around), 0);

  MidPoi_Cleanup();
  MidPoiNet_Cleanup();
  MidArea_Cleanup();
  // TearDown calls this again, so a clean-up with nothing left to free has to work.
  MidBus_Cleanup();
  tagQBUSSCHEME* shown = nullptr;
  int count = 0;
  EXPECT_EQ(QZMID_GetByBusScheme(&shown, &count), 3);
  tagQADAREALIST* candidates = nullptr;
  EXPECT_EQ(QZMID_GetNetCandidateAdareaList(&candidates), 3);
  tagQPOIREQUEST request{0, 10};
  tagQPOIRESULT* page = nullptr;
  EXPECT_EQ(QZMID_GetPOIResult(&request, &page), 3);
}

}  // namespace
