#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "mapengine/mapengine.h"
#include "mapwriter/poi_data.h"

namespace {

// kMapCopy: the address of the map module's own copy of the table.
enum class ReadBack { kValue, kLowByte, kUnsignedByte, kZero, kMinusOne, kMapCopy, kBothHalves };

struct Routing {
  std::vector<uint32_t> ids;
  std::string setters;  // modules the core calls, in calling order
  std::string getter;   // module that answers get ("" for none, COMM for the common cells)
  ReadBack readBack;
};

// Who takes each id, in which order, and who answers it.
const std::vector<Routing>& RoutingTable() {
  static const std::vector<Routing> table = {
      {{0}, "MAP VIEW GUIDE", "MAP", ReadBack::kValue},
      {{1}, "MAP GUIDE", "GUIDE", ReadBack::kValue},
      {{2, 51, 52, 53, 54, 55, 56, 57, 62, 77}, "", "", ReadBack::kZero},
      {{3, 4, 5, 8, 9, 10, 64, 85, 86}, "VIEW", "VIEW", ReadBack::kValue},
      {{6, 61, 63}, "VIEW", "VIEW", ReadBack::kZero},  // refresh only; the view's own words
      {{7, 67, 70, 79}, "M3D", "M3D", ReadBack::kValue},
      {{65}, "M3D", "M3D", ReadBack::kZero},  // accepted, no effect
      {{78}, "M3D MAP", "M3D", ReadBack::kLowByte},  // the 3D module keeps a byte
      {{11, 14, 15, 16, 41, 66, 87}, "MAP", "MAP", ReadBack::kValue},
      {{89}, "MAP", "MAP", ReadBack::kMapCopy},
      {{33}, "MAP", "MAP", ReadBack::kZero},  // accepted, nothing stored
      {{12}, "ICON MAP", "ICON", ReadBack::kBothHalves},  // the icon size
      {{13}, "ICON", "ICON", ReadBack::kValue},
      {{18}, "SIM", "SIM", ReadBack::kZero},  // read-only simulating flag
      {{24}, "SIM", "SIM", ReadBack::kUnsignedByte},  // the speed setting is a byte
      {{19, 42, 69}, "RTIC", "RTIC", ReadBack::kValue},
      {{21, 37, 46, 47, 59}, "ROUTE", "ROUTE", ReadBack::kValue},
      {{48}, "ROUTE", "ROUTE", ReadBack::kMinusOne},  // write-only
      {{26, 27, 28, 29, 43, 44, 76, 88}, "USER", "USER", ReadBack::kValue},
      {{34}, "WRN COMM MAP POI ROUTE GUIDE", "COMM", ReadBack::kLowByte},
      {{39}, "VIEW GUIDE", "VIEW", ReadBack::kValue},
      {{40, 68}, "COMM MAP POI ROUTE GUIDE", "COMM", ReadBack::kLowByte},
      {{72, 73, 74, 75}, "POI", "POI", ReadBack::kValue},
      {{22, 23, 32, 50, 58, 60, 80, 81, 82, 83, 84, 90}, "GUIDE", "GUIDE", ReadBack::kValue},
      {{17, 25, 30, 31, 45, 49, 71}, "GUIDE", "GUIDE", ReadBack::kUnsignedByte},  // byte settings
      {{20, 36}, "GUIDE", "GUIDE", ReadBack::kZero},  // not guiding, no junction view open
      {{35, 38}, "GUIDE", "GUIDE", ReadBack::kZero},  // guidance does not know them
  };
  return table;
}

// A value every owner keeps: the map and POI modules take only their own ranges, and
// id 89 is the address of a 128-word advance width table.
intptr_t ValueFor(uint32_t id) {
  static const int32_t kWidths[128] = {};
  switch (id) {
    case 14: return 2;
    case 41: return 41;
    case 87: return 1;
    case 13: return 1;  // the picture module takes only 1
    case 7: case 70: return 1;  // the 3D switches take 0 and 1
    case 67: return 2;          // the 3D display mode 0..2
    case 19: case 69: return 1;  // the traffic flags take 0 and 1
    case 42: return 2;           // the traffic mode 0..2
    case 72: case 75: return 1;  // the POI module's flags
    case 73: return 3;           // user data after the main data
    case 74: return 5;
    case 89: return reinterpret_cast<intptr_t>(kWidths);
    // The user module's: the drawing and recording flags read back as their
    // bits, a spacing class, the fixed byte 29, capacities and the backup switch.
    case 26: return 0x20;
    case 27: return 0x40;
    case 28: return 2;
    case 29: return 1;
    case 43: return 30;
    case 44: return 100;
    case 76: return 1;
    // The view's: a mode, an angle and a pitch in degrees, a level, 100 units
    // a pixel (level 9, whose scale label is 100 m), a screen centre, the car
    // directions, the camera switches and the height factor.
    case 3: case 64: case 85: case 86: return 1;
    case 4: return 45;
    case 5: return 60;
    case 8: return 9;
    case 9: return 100;
    case 10: return 240 | 136 << 16;
    case 39: return 20;
    default: return 1000 + id;
  }
}

// The modules whose functions named kind the core called since the last
// reset, in order.
std::string ModulesCalled(const char* kind) {
  std::string modules;
  for (const std::string& call : mektest::CoreCalls()) {
    if (call.find(kind) == std::string::npos) continue;
    modules += (modules.empty() ? "" : " ") + call.substr(0, call.find('_'));
  }
  return modules;
}

class ParamsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    mapwriter::WritePoiData(root_, mapwriter::SyntheticPoiSet(), "poi/");
    mapwriter::WritePoiData(root_, mapwriter::SyntheticUserPoiSet(), "user/");
    MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str());
    mektest::Reset();
  }
  void TearDown() override { MEK_Release(); }
};

TEST_F(ParamsTest, EveryIdReachesItsOwnersAndReadsBackFromOne) {
  std::vector<bool> covered(91, false);
  for (const Routing& r : RoutingTable()) {
    for (uint32_t id : r.ids) {
      covered[id] = true;
      intptr_t value = ValueFor(id);
      mektest::Reset();
      MEK_SetParam(id, value);
      EXPECT_EQ(ModulesCalled("_Set"), r.setters) << "id " << id;
      intptr_t expected = 0;
      switch (r.readBack) {
        case ReadBack::kValue: expected = value; break;
        case ReadBack::kLowByte: expected = static_cast<int8_t>(value & 0xFF); break;
        case ReadBack::kUnsignedByte: expected = value & 0xFF; break;
        case ReadBack::kZero: expected = 0; break;
        case ReadBack::kMinusOne: expected = -1; break;
        case ReadBack::kMapCopy: expected = MEK_GetParam(id); break;
        case ReadBack::kBothHalves: expected = value << 16 | value; break;
      }
      mektest::Reset();
      EXPECT_EQ(MEK_GetParam(id), expected) << "id " << id;
      EXPECT_EQ(ModulesCalled("_Get"), r.getter)
          << "id " << id;
    }
  }
  for (uint32_t id = 0; id <= 90; ++id) EXPECT_TRUE(covered[id]) << "id " << id;
}

TEST_F(ParamsTest, TheLastSetterDecidesTheResult) {
  EXPECT_EQ(MEK_SetParam(91, 1), 0);
  EXPECT_EQ(MEK_GetParam(91), 0);
  EXPECT_TRUE(mektest::CoreCalls().empty());

  EXPECT_EQ(MEK_SetParam(34, 1), 1);
  EXPECT_EQ(ModulesCalled("_Set"), "WRN COMM MAP POI ROUTE GUIDE");
  EXPECT_EQ(MEK_GetParam(34), 1);

  // Guidance does not know 40: the result is 0 although the common cell took it.
  EXPECT_EQ(MEK_SetParam(40, 1), 0);
  EXPECT_EQ(MEK_GetParam(40), 1);
  EXPECT_EQ(MEK_SetParam(68, 200), 0);
  EXPECT_EQ(MEK_GetParam(68), -56);
  EXPECT_EQ(MEK_SetParam(18, 1), 1);
  EXPECT_EQ(MEK_GetParam(18), 0);
  EXPECT_EQ(MEK_SetParam(21, 3), 0);  // the route setter never decides a result
  EXPECT_EQ(MEK_SetParam(24, 3), 1);
  EXPECT_EQ(MEK_GetParam(48), -1);
}

TEST_F(ParamsTest, TheWidthTableIsCopiedThroughItsFullWidthAddress) {
  static int32_t widths[128] = {};
  widths[65] = 999;
  EXPECT_EQ(MEK_SetParam(89, reinterpret_cast<intptr_t>(widths)), 1);
  const int32_t* copy = reinterpret_cast<const int32_t*>(MEK_GetParam(89));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, widths);
  EXPECT_EQ(copy[65], 999);
}

TEST_F(ParamsTest, InitsResetTheCommonCells) {
  MEK_SetParam(34, 1);
  MEK_Release();
  MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str());
  EXPECT_EQ(MEK_GetParam(34), 0);
}

}  // namespace
