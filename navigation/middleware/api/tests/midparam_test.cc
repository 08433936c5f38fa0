// The parameter registry over the real map engine: every id set and read
// back, its field of the live block, its mirror in the engine, the safety
// alerts, the drawing engine or the view.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "draw3d/qre.h"
#include "guidemid/midcfg.h"
#include "guidemid/midparam.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_wrn.h"
#include "mapwriter/safety_data.h"
#include "mektest/recorder.h"
#include "mektest/traffic.h"
#include "guidemid/midtheme_state.h"
#include "opened_view.h"
#include "registry_fixture.h"
#include "settings_fixture.h"

namespace {

// The form fixes which checks a row gets. kStored lives in its field alone. kEngine is also sent
// to the engine and read back from there. kBool is sent raw but read back as 0 or 1. kSafety goes
// through the safety module's own setter instead of MEK_SetParam.
enum class Form { kStored, kEngine, kBool, kSafety };

struct Row {
  // The id passed to MidParam_Get and MidParam_Set; the offset below is the byte position of its
  // field in the live block, as LiveI32 and LiveI16 take it.
  MidParamId id;
  Form form;
  size_t offset;
  int width;      // bytes of the caller's value and of the field: 4 or 2
  // Which numbering applies depends on the form: kSafety rows count in the safety module's
  // parameters, kEngine and kBool rows in the engine's. The 0 in kStored rows is a filler that the
  // test does not read, not engine parameter 0.
  int32_t mirror; // engine or safety parameter
};

constexpr Form S = Form::kStored;
constexpr Form E = Form::kEngine;

// Every id that keeps one value in one field, with its mirror.
const std::vector<Row>& PlainIds() {
  // Built once, on the first call, and handed out by reference. Example: {0x401, E, 7900, 2, 4} is
  // a two-byte field at 7900, followed directly by 0x402 at 7902, and mirrored in engine parameter
  // 4. A wrong width here would make the helpers below read into the neighbouring field.
  static const std::vector<Row> rows = {
      {0x0, S, 7668, 4, 0},      {0x3, S, 7556, 4, 0},      {0x4, S, 7560, 4, 0},      {0x404, S, 7908, 4, 0},
      {0x405, S, 7976, 4, 0},    {0x40a, S, 8004, 4, 0},    {0x40b, S, 8008, 4, 0},    {0x40c, S, 8012, 4, 0},
      {0x40d, S, 8016, 4, 0},    {0x40e, S, 8020, 4, 0},    {0x410, S, 8024, 4, 0},    {0x415, S, 8028, 4, 0},
      {0x416, S, 8032, 4, 0},    {0x417, S, 8036, 4, 0},    {0x418, S, 10916, 4, 0},   {0x419, S, 8040, 4, 0},
      {0x420, S, 8044, 4, 0},    {0x500, S, 8116, 4, 0},    {0x501, S, 8120, 2, 0},    {0x502, S, 8122, 2, 0},
      {0x503, S, 8124, 2, 0},    {0x504, S, 8126, 2, 0},    {0x602, S, 9480, 4, 0},    {0x604, S, 9484, 4, 0},
      {0x605, S, 9488, 4, 0},    {0x606, S, 9492, 4, 0},    {0x607, S, 9496, 4, 0},    {0x608, S, 9500, 4, 0},
      {0x609, S, 9504, 4, 0},    {0x610, S, 9508, 4, 0},    {0x612, S, 9516, 4, 0},    {0x802, S, 9560, 4, 0},
      {0xa05, S, 9676, 4, 0},    {0xa06, S, 9680, 4, 0},    {0xa0c, S, 9704, 4, 0},    {0xb03, S, 9760, 4, 0},
      {0xc00, S, 10104, 4, 0},   {0xd00, S, 10128, 4, 0},   {0xe00, S, 10692, 4, 0},   {0xe01, S, 10696, 4, 0},
      {0xe02, S, 10700, 4, 0},   {0xe03, S, 10704, 4, 0},   {0xe04, S, 10708, 4, 0},   {0xe05, S, 10712, 4, 0},
      {0xf00, S, 10752, 4, 0},   {0xf03, S, 10788, 4, 0},   {0xf05, S, 10796, 4, 0},   {0xf06, S, 10800, 4, 0},
      {0xf07, S, 10804, 4, 0},   {0xf0b, S, 10820, 4, 0},   {0xf0c, S, 10824, 4, 0},   {0x1000, S, 10860, 4, 0},
      {0x1100, S, 10884, 4, 0},  {0x1101, S, 10888, 4, 0},  {0x1102, S, 10892, 4, 0},  {0x1103, S, 10896, 4, 0},
      {0x1104, S, 10900, 4, 0},  {0x1105, S, 10904, 4, 0},  {0x1106, S, 10908, 4, 0},  {0x1107, S, 10912, 4, 0},
      {0x1108, S, 10920, 4, 0},  {0x1109, S, 10924, 4, 0},  {0x1110, S, 10928, 4, 0},  {0x1111, S, 10932, 4, 0},
      {0x1112, S, 10936, 4, 0},  {0x1113, S, 10948, 4, 0},  {0x1114, S, 10952, 4, 0},  {0x1115, S, 10964, 4, 0},
      {0x1116, S, 10968, 4, 0},  {0x4000, S, 7620, 4, 0},   {0x4002, S, 7628, 4, 0},   {0x4003, S, 7632, 4, 0},
      {0x1, E, 8000, 4, 34},     {0x400, E, 7896, 4, 3},    {0x401, E, 7900, 2, 4},    {0x402, E, 7902, 2, 5},
      {0x403, E, 7904, 4, 8},    {0x406, E, 7980, 4, 14},   {0x407, E, 7984, 4, 15},   {0x408, E, 7988, 4, 16},
      {0x409, E, 7992, 4, 67},   {0x600, E, 9472, 4, 19},   {0x601, E, 9476, 4, 69},   {0x611, E, 9512, 4, 42},
      {0x700, E, 9524, 2, 22},   {0x701, E, 9526, 2, 23},   {0x702, E, 9528, 4, 25},   {0x800, E, 9552, 4, 18},
      {0x801, E, 9556, 4, 24},   {0x902, E, 9608, 4, 28},   {0x903, E, 9612, 4, 43},   {0x904, E, 9616, 4, 44},
      {0x905, E, 9620, 4, 88},   {0xa03, E, 9668, 4, 45},   {0xa04, E, 9672, 4, 30},   {0xa07, E, 9684, 4, 80},
      {0xa08, E, 9688, 4, 81},   {0xa09, E, 9692, 4, 82},   {0xa0a, E, 9696, 4, 83},   {0xa0b, E, 9700, 4, 84},
      {0xa0d, E, 9708, 4, 31},   {0xb00, E, 9748, 4, 37},   {0xb01, E, 9752, 4, 21},   {0xb02, E, 9756, 4, 46},
      {0xb04, E, 9764, 4, 47},   {0x4001, E, 7624, 4, 87},  {0x900, Form::kBool, 9600, 4, 26},
      {0x901, Form::kBool, 9604, 4, 27},  {0xa01, Form::kBool, 9664, 4, 17},  {0xf08, Form::kSafety, 10808, 4, 4},
      {0xf09, Form::kSafety, 10812, 4, 5}, {0xf0a, Form::kSafety, 10816, 4, 6}};
  return rows;
}

// Values each engine parameter's owner keeps (the map module takes only its
// own ranges); the second one differs from the first.
int32_t EngineValue(int32_t engine, int which) {
  // The two values of a pair must differ, or a get that returns the stale field instead of asking
  // the engine would go unnoticed. Parameters without a case get 100 or 50 plus their number, so
  // 34 gives 134 and 84; with the table's mirrors these also fit a 16-bit field.
  switch (engine) {
    case 3: return which == 0 ? 2 : 1;  // map mode 0-2
    case 8: return which == 0 ? 9 : 4;  // scale level 0-12
    case 14: return which == 0 ? 2 : 1;
    case 19: return which == 0 ? 1 : 0;  // the traffic display flag
    case 28: return which == 0 ? 2 : 1;  // the track spacing class 0-2
    case 42: return which == 0 ? 2 : 1;  // the traffic mode 0-2
    case 67: return which == 0 ? 2 : 1;  // the 3D display mode 0-2
    case 69: return which == 0 ? 1 : 0;  // traffic lines on the route only
    case 87: return which == 0 ? 1 : 0;
    default: return (which == 0 ? 100 : 50) + engine;
  }
}

// Reads the live block directly, without MidParam_Get, so that the stored field and the value
// handed out can be checked apart. A 16-bit field comes back sign-extended, which lets -1234
// compare equal at both widths.
int32_t Field(const Row& row) { return row.width == 4 ? LiveI32(row.offset) : LiveI16(row.offset); }

// Fills the result with a pattern first, so that the bytes a get leaves alone can be recognised
// afterwards.
int32_t Get(const Row& row) {
  int32_t value = 0x7A7A7A7A;
  EXPECT_EQ(MidParam_Get(row.id, &value), kMidParamDone) << std::hex << row.id;
  // 0x401 and 0x402 are the exceptions: their fields have 16 bits but a get writes all 32, so the
  // untouched-half check below must not run for them.
  if (row.width == 4 || row.id == 0x401 || row.id == 0x402) return value;
  // The value sits in the first two bytes, the low half on a little-endian machine. A 16-bit get
  // of -5 leaves 0x7A7AFFFB: half is -5 and the upper 0x7A7A shows that nothing more was written.
  int16_t half;
  std::memcpy(&half, &value, sizeof half);
  EXPECT_EQ(value >> 16, 0x7A7A) << std::hex << row.id << ": a 16-bit get wrote past its value";
  return half;
}

void Set(const Row& row, int32_t value) {
  if (row.width == 4) {
    EXPECT_EQ(MidParam_Set(row.id, &value), kMidParamDone) << std::hex << row.id;
  } else {
    // The registry gets a pointer to an object of only two bytes, as a real caller would pass, so
    // for these ids it may read no more than that. The value must fit an int16_t.
    const auto half = static_cast<int16_t>(value);
    EXPECT_EQ(MidParam_Set(row.id, &half), kMidParamDone) << std::hex << row.id;
  }
}

// Must match the recorder's text exactly, without spaces: EngineCall(34, 2) gives
// "MEK_SetParam(34,2)".
std::string EngineCall(int32_t engine, int32_t value) {
  return "MEK_SetParam(" + std::to_string(engine) + "," + std::to_string(value) + ")";
}

// Looks for the exact text anywhere in the recording, so further calls made by the same set do not
// matter. Tests that must rule out extra calls compare the whole of midtest::Calls() instead.
bool Called(const std::string& call) {
  for (const std::string& c : midtest::Calls()) {
    if (c == call) return true;
  }
  return false;
}

// With safety data in the root, so that the safety module holds its
// parameters.
class MidRegistryTest : public StartedEngine {
 protected:
  void SetUp() override {
    mapwriter::WriteSafetyData(data_, {});
    StartedEngine::SetUp();
  }
  // As a member it is made before SetUp runs and goes away after TearDown, so the view is there
  // for the whole life of the engine that the fixture starts. Tests read the frame, the second
  // bitmap and the record through it.
  OpenedView view_;
};

TEST_F(MidRegistryTest, EveryPlainIdKeepsItsFieldAndMirror) {
  for (const Row& row : PlainIds()) {
    SCOPED_TRACE(testing::Message() << "id 0x" << std::hex << row.id);
    // Without a reset for each row, Called could find a call left by an earlier id, and the exact
    // list expected for the safety rows would not hold.
    midtest::Reset();
    switch (row.form) {
      case Form::kStored:
        // A negative value checks the sign as well: a 16-bit field that was zero-extended on the
        // way out would read 64302 instead of -1234.
        Set(row, -1234);
        EXPECT_EQ(Field(row), -1234);
        EXPECT_EQ(Get(row), -1234);
        break;
      case Form::kEngine: {
        const int32_t set = EngineValue(row.mirror, 0);
        Set(row, set);
        EXPECT_EQ(Field(row), set);
        EXPECT_TRUE(Called(EngineCall(row.mirror, set)));
        // The engine's value is now changed behind the registry's back. For mirror 34 the field
        // still holds 134 while the engine holds 84, so the get must fetch 84 from the engine and
        // also write it to the field.
        const int32_t engine = EngineValue(row.mirror, 1);
        MEK_SetParam(static_cast<uint32_t>(row.mirror), engine);
        const int32_t expected = row.mirror == 18 ? 0 : engine;  // the simulation flag reads 0 while not simulating
        EXPECT_EQ(Get(row), expected);
        EXPECT_EQ(Field(row), expected);
        break;
      }
      case Form::kBool:
        // The set passes 7 on unreduced; only the get turns it into a flag. An engine value of 5
        // therefore reads as 1, both in the result and in the field, and 0 reads as 0.
        Set(row, 7);
        EXPECT_TRUE(Called(EngineCall(row.mirror, 7)));
        MEK_SetParam(static_cast<uint32_t>(row.mirror), 5);
        EXPECT_EQ(Get(row), 1);
        EXPECT_EQ(Field(row), 1);
        MEK_SetParam(static_cast<uint32_t>(row.mirror), 0);
        EXPECT_EQ(Get(row), 0);
        break;
      case Form::kSafety:
        Set(row, 9);
        EXPECT_EQ(midtest::Calls(), (std::vector<std::string>{"MEK_WRN_SetSystemParam(" + std::to_string(row.mirror) + ",9)"}));
        // The engine's own value (a distance it takes) is read back.
        ASSERT_EQ(MEK_WRN_SetSystemParam(row.mirror, 120), 1);
        EXPECT_EQ(Get(row), 120);
        EXPECT_EQ(Field(row), 120);
        break;
    }
  }
}

TEST_F(MidRegistryTest, ExactlyTheListedIdsAreHandled) {
  std::set<int> gets;
  std::set<int> sets;
  // Tries all 65536 ids, get before set, and counts an id as handled when it answers
  // kMidParamDone. The sets really act, so the live block and the engine change while the loop
  // runs.
  for (int id = 0; id <= 0xFFFF; ++id) {
    // Sized for the longest text and aligned for ids that are read or written as 32-bit integers.
    alignas(4) char value[kMidPathSize] = {};
    if (MidParam_Get(static_cast<MidParamId>(id), value) == kMidParamDone) gets.insert(id);
    // The get may have filled the buffer, so it is cleared again: each set then sees the number 0,
    // a zero rectangle or an empty, terminated string.
    std::memset(value, 0, sizeof value);
    if (MidParam_Set(static_cast<MidParamId>(id), value) == kMidParamDone) sets.insert(id);
  }
  // 112 of these are the rows of PlainIds; the rest are the rectangles, points, texts, registry
  // words and special mirrors of the tests below. Adding or dropping an id means changing this
  // number.
  EXPECT_EQ(gets.size(), 154u);
  std::set<int> expectedSets = gets;
  // 0x505 and 0xa00 can only be read: they report the view's night mode and whether a route is
  // guided, and a set of them is refused.
  expectedSets.erase(0x505);
  expectedSets.erase(0xa00);
  EXPECT_EQ(sets, expectedSets);
  // Mostly the first number after a group's last id, such as 0x7 after 0x6 or 0x4004 after 0x4003.
  // The count above would also catch these, but here the failure names the id.
  for (int unknown : {0x7, 0x108, 0x208, 0x308, 0x411, 0x422, 0x506, 0x613, 0xa0f, 0xb05, 0xd03, 0xf0d, 0x1001,
                      0x100a, 0x1117, 0x4004}) {
    EXPECT_EQ(gets.count(unknown), 0u) << std::hex << unknown;
  }
  int32_t value = 42;
  EXPECT_EQ(MidParam_Set(0x411, &value), kMidParamUnknown);
  EXPECT_EQ(MidParam_Get(0x411, &value), kMidParamUnknown);
  // An unknown id must leave the caller's buffer alone, so the 42 survives the refused get.
  EXPECT_EQ(value, 42);
  EXPECT_EQ(QZMID_GetParam(0x1234, &value), kMidParamUnknown);
  EXPECT_EQ(value, 42);
  // The QZMID_ entry points answer a null pointer as if the id were unknown, even for 0x3, which
  // they otherwise handle.
  EXPECT_EQ(QZMID_GetParam(0x3, nullptr), kMidParamUnknown);
  EXPECT_EQ(QZMID_SetParam(0x3, nullptr), kMidParamUnknown);
  EXPECT_EQ(QZMID_SetParam(0x3, &value), kMidParamDone);
  EXPECT_EQ(LiveI32(7556), 42);
}

TEST_F(MidRegistryTest, SixteenBitFieldsKeepTheLowHalfOfTheEngineValue) {
  // Guidance keeps any value: 0x18000 is stored and handed out as 0x8000.
  MEK_SetParam(22, 0x18000);
  int32_t value = 0x7A7A7A7A;
  MidParam_Get(0x700, &value);
  EXPECT_EQ(value, 0x7A7A8000);  // 16 bits written
  // LiveI16 is signed and gives -32768 for these bits, so the cast is needed to compare with
  // 0x8000.
  EXPECT_EQ(static_cast<uint16_t>(LiveI16(9524)), 0x8000);
  const int16_t set = -5;
  MidParam_Set(0x700, &set);
  EXPECT_TRUE(Called("MEK_SetParam(22,-5)"));  // sign-extended
  // The angle and the elevation are handed out as 32 bits.
  MEK_SetParam(4, 270);
  // With the pattern back in place, a get that wrote only 16 bits would leave 0x7A7A010E instead
  // of 270.
  value = 0x7A7A7A7A;
  MidParam_Get(0x401, &value);
  EXPECT_EQ(value, 270);
}

TEST_F(MidRegistryTest, LayoutRectanglesAreReadFromTheActiveSet) {
  // A rectangle is left, top, right, bottom with the last pixel included: 0 to 639 is 640 wide,
  // and in set1 10 to 809 is 800 wide and 20 to 619 is 600 high. The engine gets the size as one
  // word, height in the upper 16 bits and width in the lower.
  const int32_t set0[4] = {0, 0, 639, 479};
  const int32_t set1[4] = {10, 20, 809, 619};
  const int32_t zero = 0;
  const int32_t one = 1;
  MidParam_Set(0x0, &zero);
  midtest::Reset();
  MidParam_Set(0x100, set0);
  EXPECT_EQ(midtest::Calls(), (std::vector<std::string>{EngineCall(0, 480 << 16 | 640)}));
  EXPECT_EQ(view_.frame().width, 640);
  EXPECT_EQ(view_.frame().height, 480);
  midtest::Reset();
  MidParam_Set(0x200, set1);  // set 1 is not active: its side effects still act
  EXPECT_EQ(midtest::Calls(), (std::vector<std::string>{EngineCall(0, 600 << 16 | 800)}));
  EXPECT_EQ(view_.frame().width, 800);
  EXPECT_EQ(view_.frame().height, 600);
  int32_t rect[4] = {};
  MidParam_Get(0x200, rect);
  // A set writes the layout set that its id names, but a get of either id returns the active one.
  // With set 0 active, 0x200 therefore yields what was written through 0x100.
  EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), std::vector<int32_t>(set0, set0 + 4));
  MidParam_Set(0x0, &one);
  MidParam_Get(0x100, rect);
  EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), std::vector<int32_t>(set1, set1 + 4));

  // The inset rectangles size the view's second bitmap; the others no bitmap.
  for (MidParamId id : {0x101, 0x201, 0x102, 0x202, 0x103, 0x107, 0x207}) {
    midtest::Reset();
    // Zeroed before each set, so that a width of 640 afterwards can only come from this id, and 0
    // shows that the id left the bitmap alone.
    view_.record().secondBitmap->width = 0;
    MidParam_Set(id, set0);
    const bool inset = id == 0x102 || id == 0x202;
    EXPECT_EQ(midtest::Calls(), inset ? std::vector<std::string>{EngineCall(1, 480 << 16 | 640)} : std::vector<std::string>{})
        << std::hex << id;
    EXPECT_EQ(view_.second().width, inset ? 640 : 0) << std::hex << id;
  }
  const int32_t rect7[4] = {1, 2, 3, 4};
  MidParam_Set(0x207, rect7);
  EXPECT_EQ(LiveI32(midcfg::kLayoutSet1Rect7 + 12), 4);
  MidParam_Set(0x0, &zero);
  MidParam_Set(0xf02, rect7);
  MidParam_Get(0xf01, rect);
  // Here rect[3] held 619 from the earlier get, so reading 0 proves that the get wrote set 0's
  // untouched rectangle and not the 4 just stored in set 1.
  EXPECT_EQ(rect[3], 0);  // set 0 of the safety rectangle
  MidParam_Set(0x0, &one);
  MidParam_Get(0xf01, rect);
  EXPECT_EQ(rect[3], 4);
}

TEST_F(MidRegistryTest, CarScreenPointsAreSelectedAndPointZeroMovesTheEngine) {
  const int32_t zero = 0;
  MidParam_Set(0x0, &zero);
  // The arrays run in parallel: index k is the same point in both layout sets. Their ids are not
  // consecutive, since the fourth point has 0x306 and 0x307.
  const MidParamId set0[4] = {0x300, 0x301, 0x302, 0x306};
  const MidParamId set1[4] = {0x303, 0x304, 0x305, 0x307};
  for (int k = 0; k < 4; ++k) {
    const int32_t p0[2] = {100 + k, 200 + k};
    const int32_t p1[2] = {300 + k, 400 + k};
    midtest::Reset();
    MidParam_Set(set0[k], p0);
    MidParam_Set(set1[k], p1);
    // Two calls for point 0, one from each set, although only set 0 is active. The other points
    // stay out of the engine.
    EXPECT_EQ(midtest::Calls().size(), k == 0 ? 2u : 0u);
    // A point is two integers; the third element is a guard that must still be -1 after the get.
    int32_t point[3] = {0, 0, -1};
    MidParam_Get(set1[k], point);
    EXPECT_EQ(point[0], 100 + k);
    EXPECT_EQ(point[1], 200 + k);
    EXPECT_EQ(point[2], -1);
  }
  // Each point takes 8 bytes, so offset 24 is the x of the fourth one, written as 300 + 3.
  EXPECT_EQ(LiveI32(midcfg::kLayoutSet1Points + 24), 303);
  midtest::Reset();
  const int32_t car[2] = {320, 400};
  MidParam_Set(0x303, car);
  EXPECT_EQ(midtest::Calls(), (std::vector<std::string>{EngineCall(10, 400 << 16 | 320)}));
}

TEST_F(MidRegistryTest, TextsAreCopiedWithTheirTerminatorAndCut) {
  MidParamId ids[] = {0x5, 0x6, 0x603, 0xd01, 0xd02};
  for (MidParamId id : ids) {
    const std::string text = "/path/of/" + std::to_string(id);
    MidParam_Set(id, text.c_str());
    char out[kMidPathSize];
    // Filling with 'x' leaves no zero byte behind, so the comparison holds only if the get writes
    // the terminator itself.
    std::memset(out, 'x', sizeof out);
    MidParam_Get(id, out);
    EXPECT_STREQ(out, text.c_str()) << std::hex << id;
  }
  EXPECT_STREQ(MidCfg_GetDataPath(), "/path/of/5");
  EXPECT_STREQ(MidCfg_GetPoiPath(), "/path/of/6");
  EXPECT_EQ(LiveText(midcfg::kMapDataPath), "/path/of/5");
  EXPECT_STREQ(MidCfg_GetTextCopy(1), "/path/of/3330");
  char tmc[kMidTmcStringCount][kMidPathSize];
  MidCfg_GetTmcConfig(&tmc[0][0]);
  // The texts carry their id in decimal: 1539 is 0x603, which is the fourth of the TMC strings,
  // and 3330 above is 0xd02.
  EXPECT_STREQ(tmc[3], "/path/of/1539");

  const std::string longText(300, 'L');
  MidParam_Set(0x603, longText.c_str());
  char out[kMidPathSize + 8];
  std::memset(out, 'x', sizeof out);
  MidParam_Get(0x603, out);
  EXPECT_EQ(std::strlen(out), kMidPathSize - 1);
  EXPECT_EQ(out[kMidPathSize], 'x');
  EXPECT_EQ(LiveText(midcfg::kTmcStrings + 4 * kMidPathSize), "");  // the next string is untouched
}

// Callers that do not know an id's width (the bridge's typed getters) read
// into kMidParamValueMax bytes: no id writes past them, and the full texts fill them.
TEST_F(MidRegistryTest, NoGetWritesPastTheLargestValue) {
  const std::string longText(kMidParamValueMax + 40, 'L');
  for (MidParamId text : {0x5, 0x6, 0x603, 0xd01, 0xd02}) MidParam_Set(text, longText.c_str());
  constexpr size_t kGuard = 16;
  constexpr char kUnwritten = 'x';
  size_t widest = 0;
  for (int id = 0; id <= 0xFFFF; ++id) {
    alignas(4) char value[kMidParamValueMax + kGuard];
    std::memset(value, kUnwritten, sizeof value);
    MidParam_Get(static_cast<MidParamId>(id), value);
    for (size_t i = kMidParamValueMax; i < sizeof value; ++i) {
      ASSERT_EQ(value[i], kUnwritten) << std::hex << id << " wrote byte " << std::dec << i;
    }
    // Walks down from the end to the last changed byte, and stops early once it reaches the widest
    // value seen so far. The 'L' of the texts differs from the filler, so text bytes count as
    // written.
    for (size_t i = kMidParamValueMax; i > widest; --i) {
      if (value[i - 1] != kUnwritten) widest = i;
    }
  }
  // Equality, not just an upper bound: the constant must be exactly as large as the longest value,
  // so it can be neither too small nor wastefully large.
  EXPECT_EQ(widest, kMidParamValueMax);
}

TEST_F(MidRegistryTest, EngineBitGroupsKeepTheOtherBits) {
  struct Case {
    MidParamId id;
    int32_t value;
    intptr_t before;
    intptr_t after;
  };
  // Both ids share engine parameter 41. 0x419 owns bits 1 to 3 and 0x420 bits 4 to 7, and each
  // value stands for a bit pattern, not a number: 0x419 set to 2 gives 0x06, so 0x01 becomes 0x07,
  // while 0x420 set to 5 clears its bits, so 0xF6 becomes 0x06.
  for (const Case& c : {Case{0x419, 0, 0xFF, 0xF3}, Case{0x419, 1, 0xFF, 0xF1}, Case{0x419, 2, 0x01, 0x07},
                        Case{0x419, 3, 0x00, 0x08}, Case{0x420, 1, 0xFF, 0x1F}, Case{0x420, 4, 0x0F, 0x8F},
                        Case{0x420, 5, 0xF6, 0x06}}) {
    MEK_SetParam(41, c.before);
    MidParam_Set(c.id, &c.value);
    EXPECT_EQ(MEK_GetParam(41), c.after) << std::hex << c.id << " " << c.value;
  }
}

TEST_F(MidRegistryTest, RouteOptionBitsGoToTheEngineOneByOne) {
  // 5 has bits 0 and 2 set. Each of the four bits makes one call on parameter 48: a set bit sends
  // its index, a clear one its index plus 4. Hence 0 for bit 0, 5 for bit 1, 2 for bit 2 and 7 for
  // bit 3.
  const int32_t options = 5;
  MidParam_Set(0xb03, &options);
  EXPECT_EQ(midtest::Calls(), (std::vector<std::string>{EngineCall(48, 0), EngineCall(48, 5), EngineCall(48, 2),
                                                        EngineCall(48, 7)}));
}

TEST_F(MidRegistryTest, MirrorsOfTheViewTheDrawingEngineAndTheSafetyAlerts) {
  const int32_t one = 1;
  const int32_t two = 2;
  const int32_t zero = 0;
  struct Case {
    MidParamId id;
    const int32_t* value;
    std::vector<std::string> calls;
    std::vector<std::pair<int32_t, int32_t>> settings;  // view setting ids and the values they hold after
  };
  // Several ids translate their value instead of passing it on: 0xa02 turns 1 into 0 and 2 into 1
  // for two settings at once, and 0xf04 turns 1 into 4 and 2 into 3. The call lists are exact, so
  // an empty one means that no recorded call may happen.
  const std::vector<Case> cases = {
      {0x1, &two, {EngineCall(34, 2), "MidGuide_MarkRoadListDirty()"}, {}},
      {0x405, &two, {"MEK_SetFontSize(100)"}, {}},
      {0x409, &two, {EngineCall(67, 2)}, {}},
      {0x409, &zero, {EngineCall(67, 0)}, {}},
      {0x40c, &two, {}, {{12, 2}}},
      {0x40d, &two, {}, {{10, 2}}},
      {0x40f, &zero, {"MidImg_ClearSlots()", "MidImg_ClearIconCache()"}, {}},
      {0x414, &one, {}, {{9, 3}}},
      {0x414, &two, {}, {{9, 0}}},
      {0x421, &two, {}, {{37, 2}}},
      {0x600, &one, {EngineCall(19, 1)}, {}},  // and the guided route's traffic refresh
      {0xa02, &one, {}, {{33, 0}, {43, 0}}},
      {0xa02, &two, {}, {{33, 1}, {43, 1}}},
      {0xa0e, &two, {EngineCall(90, 2)}, {}},
      {0xf04, &one, {"MEK_WRN_SetSystemParam(1,4)"}, {}},
      {0xf04, &two, {"MEK_WRN_SetSystemParam(1,3)"}, {}},
      {0x1100, &two, {"MEK_LOC_SetMode(2)"}, {}},
  };
  for (const Case& c : cases) {
    midtest::Reset();
    EXPECT_EQ(MidParam_Set(c.id, c.value), kMidParamDone);
    EXPECT_EQ(midtest::Calls(), c.calls) << std::hex << c.id << " " << *c.value;
    for (const auto& [setting, held] : c.settings) EXPECT_EQ(MidView_GetSetting(setting), held) << std::hex << c.id;
  }
  // The drawing engine's own parameters.
  struct DrawCase {
    MidParamId id;
    int32_t value;
    uint32_t drawId;
    int32_t drawValue;
  };
  // 0x409 reaches the drawing engine as a flag, 2 becoming 1, while 0x412 passes its value through
  // unchanged.
  for (const DrawCase& c : {DrawCase{0x409, 2, 12, 1}, DrawCase{0x409, 0, 12, 0}, DrawCase{0x412, 2, 10, 2},
                            DrawCase{0x412, 0, 10, 0}}) {
    EXPECT_EQ(MidParam_Set(c.id, &c.value), kMidParamDone);
    int32_t drawValue = -1;
    ASSERT_EQ(QRE_GetParam(c.drawId, &drawValue), 1);
    EXPECT_EQ(drawValue, c.drawValue) << std::hex << c.id << " " << c.value;
  }
  // The layout set lays the screen out from its rectangles.
  const int32_t layout1[4] = {0, 0, 271, 479};
  MidParam_Set(0x200, layout1);
  MidParam_Set(0x201, layout1);
  MidParam_Set(0x202, layout1);
  MidParam_Set(0x0, &one);
  EXPECT_EQ(view_.frame().width, 272);
  // Two bytes for each pixel: 272 times 2.
  EXPECT_EQ(view_.frame().stride, 544);
  // The day/night mode and the style sets reach the view: automatic, then by
  // hand (no theme is loaded, so no set is applied).
  midtest::Reset();
  MidParam_Set(0x500, &two);
  EXPECT_EQ(view_.record().autoDayNight, 1);
  const int16_t dayStyle = 3;
  MidParam_Set(0x501, &dayStyle);
  MidParam_Set(0x502, &dayStyle);
  EXPECT_EQ(view_.record().autoDayNight, 0);
  EXPECT_EQ(midtest::Calls(), std::vector<std::string>{});

  // From here the mirrors are changed directly and the gets must follow them. The way back does
  // not always undo the set: 0xa02 set to 2 puts 1 in setting 33, which reads back as 0.
  int32_t value = -1;
  MidView_SetSetting(33, 0);
  MidParam_Get(0xa02, &value);
  EXPECT_EQ(value, 1);
  MidView_SetSetting(33, 1);
  MidParam_Get(0xa02, &value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(LiveI32(7996), 0);
  MidView_SetSetting(37, 6);
  MidParam_Get(0x421, &value);
  EXPECT_EQ(value, 6);
  ASSERT_EQ(MEK_WRN_SetSystemParam(1, 4), 1);
  MidParam_Get(0xf04, &value);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(MEK_WRN_SetSystemParam(1, 3), 1);
  MidParam_Get(0xf04, &value);
  EXPECT_EQ(value, 0);
  view_.record().nightMode = 2;
  MidParam_Get(0x505, &value);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(LiveI32(midcfg::kDayNightWord), 2);
  MEK_SetParam(90, 12);
  MidParam_Get(0xa0e, &value);
  EXPECT_EQ(value, 12);
  // A one-road route from the network is guided; its road gets congested.
  int32_t shape[] = {116300000, 39900000, 116310000, 39900000};
  tagMEKNETROUTEPOINT road{10, 22, 0, 0, 850, 2, 0, shape, nullptr};
  tagMEKNETROUTE net{};
  net.pointCount = 1;
  net.journeyCount = 2;
  net.points = &road;
  ASSERT_EQ(MEK_LoadNetGuideRoad(&net), 1);
  MidParam_Get(0xa00, &value);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(LiveI32(9660), 1);
  QRE_SetParam(10, 33);
  MidParam_Get(0x412, &value);
  EXPECT_EQ(value, 33);
  const mektest::TrafficStates traffic({{0, 0, 4}});  // a network route's road is asked for as mesh 0, road 0
  const auto* guided = reinterpret_cast<const tagMEKROUTE*>(MEK_GetCurrentGuideRoute());
  ASSERT_NE(guided, nullptr);
  EXPECT_EQ(guided->points[0].trafficState, 0);
  // Reading 0x600 is not a pure read: it also refreshes the traffic of the guided route, which
  // takes its road from state 0 to 4. The value returned does not matter here.
  MidParam_Get(0x600, &value);
  EXPECT_EQ(guided->points[0].trafficState, 4);
}

TEST_F(MidRegistryTest, TheRegistryWordsStartAtTheirValues) {
  int32_t value = -1;
  for (MidParamId id : {0x40f, 0x413, 0x414}) {
    MidParam_Get(id, &value);
    EXPECT_EQ(value, 1) << std::hex << id;
  }
  MidParam_Get(0x2, &value);
  EXPECT_EQ(value, 0);
  const int32_t seven = 7;
  for (MidParamId id : {0x2, 0x40f, 0x413, 0x414}) {
    // 7 comes back unchanged, also from 0x414, whose view setting gets a translated value: the
    // word keeps what the caller passed.
    MidParam_Set(id, &seven);
    MidParam_Get(id, &value);
    EXPECT_EQ(value, 7) << std::hex << id;
  }
  // Puts the words back to their starting values, so 0x413 reads 1 again instead of 7.
  MidParam_ResetWords();
  MidParam_Get(0x413, &value);
  EXPECT_EQ(value, 1);
}

}  // namespace
