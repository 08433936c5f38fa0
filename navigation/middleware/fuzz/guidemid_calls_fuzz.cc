// A hostile host over the middleware's flat interface: every export of
// libguidemid (api/exports.txt), called in the order the input picks, each
// argument from the boundary tables of common/callfuzz (ends of the integer
// types, NaN, null and exact-size out blocks, rooms of 0, 1 and their largest
// length, texts filling their room in three-byte UTF-8 or GBK, records filled
// from the input, host callbacks null or doing nothing). The host is the
// shipped library over the writer's city, on the software frame path at
// 96 x 64 pixels.
//
// Started once per process: the city is written, the middleware started and
// its view made as a host does, and the registry's values read. Between inputs
// the state an input changed is put back with the host's own clean-up exports,
// by family (each export marks its family when called):
//   guidance    demonstrations, track replay and guidance stopped, the
//               guided routes, journey points and detours cleared, the host
//               callbacks taken back;
//   search      the running search aborted, the bus schemes freed (the shown
//               one taken off the view), favourites and user POIs cleared;
//   position    the user safety points cleared, the GPS state and the probe
//               buffer reset;
//   settings    every registry id set back to the value read at start;
//   view        the map views reset, the view mode, scale and centre set back.
// A call that starts, cleans up, makes or destroys the view, starts or ends
// the POI search alone, or moves the user data, texture data or file
// operations elsewhere forces a full clean-up (the view destroyed, then the
// middleware) and start-up after the input. A restart costs some eighty
// milliseconds, as much as a thousand other inputs, so such a call is let
// through on one pick in kRestartOdds, the pick read from the input (the case
// stays reproducible). No seed restarts: the start-up's coverage is rare, so
// the fuzzer would pick such a seed over and over and its variants would
// restart on a good share of the inputs. Calls that draw a frame, search, plan, demonstrate,
// save or write the log (QLOG opens and closes its file each line) are limited
// to kExpensiveCalls an input. The exports run without the value classes
// held_back.h names.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "callfuzz/callfuzz.h"
#include "city_root.h"
#include "held_back.h"
#include "guidemid/midarea.h"
#include "guidemid/midbus.h"
#include "guidemid/midcategory.h"
#include "guidemid/midcfg.h"
#include "guidemid/middealer.h"
#include "guidemid/middemo.h"
#include "guidemid/middetour.h"
#include "guidemid/midfavorite.h"
#include "guidemid/midguide.h"
#include "guidemid/midguide_hit.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc_exports.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midlog.h"
#include "guidemid/midparam.h"
#include "guidemid/midpoi_detail.h"
#include "guidemid/midpoi_net.h"
#include "guidemid/midpoi_search.h"
#include "guidemid/midprobe.h"
#include "guidemid/midsafe.h"
#include "guidemid/midsafe_exports.h"
#include "guidemid/midstartup.h"
#include "guidemid/midtmc.h"
#include "guidemid/midtour.h"
#include "guidemid/midtrack.h"
#include "guidemid/midugc.h"
#include "guidemid/midutil_exports.h"
#include "guidemid/midversion_services.h"
#include "guidemid/midview.h"
#include "guidemid/midview_carinfo.h"
#include "guidemid/midview_exports.h"
#include "guidemid/midview_fix_services.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_screen.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_zoom.h"

namespace {

// Out texts and blocks without a length are given this much: more than any
// text or registry value the middleware names.
constexpr size_t kTextRoom = 1024;
// Out numbers and lists without a count: some exports fill a short table.
constexpr size_t kListRoom = 64;
// Out records without a count.
constexpr size_t kRecordRoom = 4;
// Frames, searches, route plans, demonstrations, saves and log lines an input
// may call.
constexpr int kExpensiveCalls = 2;
// The host's favourite groups.
constexpr int kFavoriteGroups = 8;
// A call that starts or stops the middleware, its view or a module (or points
// it at other folders) is let through on one pick in this many.
constexpr size_t kRestartOdds = 1024;
// The pick that lets it through: neither 0 (every choice past an input's end)
// nor the runs of 0xff bytes the fuzzer's mutations favour.
constexpr size_t kRestartPick = 613;
// The frame the city's configuration is written for.
constexpr guidejnitest::CityScreen kScreen{96, 64, false};

// The families of exports whose state is put back after an input.
enum Family : unsigned {
  // The families are single bits, so an export that touches two can mark both in one call, as
  // QZMID_AddFavorite does with kSearch | kFavorites: 2 | 128 gives 130, and PutBack tests each
  // bit by itself. The underlying type is unsigned, so the combined value passes straight to
  // Touch.
  kGuide = 1u << 0,
  kSearch = 1u << 1,
  kPosition = 1u << 2,
  kSettings = 1u << 3,
  kView = 1u << 4,
  // Marked by the exports that draw a frame or ask for its state. PutBack has no step for this bit
  // alone: it shares the view reset with kView, so a drawn frame is followed by the same return to
  // the start's mode, scale and centre as a view call.
  kFrames = 1u << 5,
  // Set only by Restart, and it outranks the other bits: PutBack tears down, starts again and
  // returns without looking at the rest. The export that set it has still run in the middle of the
  // input, so later calls of that input may find the middleware stopped or its view gone.
  kLifecycle = 1u << 6,
  // User data written to the city's user folder.
  kFavorites = 1u << 7,
  // Separate from kSearch so that the clear runs only after the exports that can add or change a
  // user POI: QZMID_AddUPOI, QZMID_EditUPOI, QZMID_SetAllUPOI and QZMID_UgcCheckDownLoad.
  // QZMID_DelUPOI and QZMID_ClearUPOI mark kSearch alone, as they leave nothing new behind. A new
  // export that writes user POIs needs this bit, or its records stay for the next input.
  kUserPois = 1u << 8,
  // Marked together with kPosition by the add and edit exports for user safety points. The delete,
  // clear and list exports mark kPosition alone, so an input that only sends position data doesn't
  // pay for clearing stored points.
  kSafePoints = 1u << 9,
  // Marked by QZMID_AddDetourRoad, QZMID_EditDetourRoad and QZMID_AddAvoidEventInfo. An avoided
  // event is put back by the same clear as a detour road, so it has no bit of its own.
  kDetours = 1u << 10,
};
// Gathered over one input and set to 0 before the next; PutBack gets it by value once the calls
// are done. It is a global because the table's lambdas capture nothing and receive only the input.
unsigned g_touched = 0;
// The budget left to this input. It is shared by all exports that call Spend, not one per export:
// a search and a drawn frame together use up both units, and a route plan after them is skipped.
int g_expensive = 0;
// Bits are only added here, so marking a family twice changes nothing. The lambdas mark after
// Spend has agreed and before the export runs, so a call skipped for its cost brings no clean-up
// with it.
void Touch(unsigned family) { g_touched |= family; }
// Compares the old value, then counts down: from 2 the answers are true, true, false, and the
// counter goes on to -1, -2 and so on. The answer stays false for the rest of the input, until
// LLVMFuzzerTestOneInput refills the budget.
bool Spend() { return g_expensive-- > 0; }
// Not traced for the fuzzer's comparisons: it would feed the chosen pick into
// its inputs and make the restart the rule.
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
bool Restart(callfuzz::Input& c) {
  // The pick is drawn before anything else of the call, so a refused export has used up one choice
  // and none of its arguments, and no family is marked. With 1024 possible picks and a single one
  // accepted, evenly spread input lets through about one such call in a thousand.
  if (c.Pick(kRestartOdds) != kRestartPick) return false;
  // Marked before the export runs, whatever the export then answers: even a QZMID_Startup that
  // fails on its text leads to the full clean-up and start-up after the input.
  Touch(kLifecycle);
  return true;
}

// The registry's ids (api/src/midparam_fields.cc and midparam.cc).
constexpr uint16_t kParamIds[] = {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x400, 0x401, 0x402, 0x403, 0x404, 0x405, 0x406, 0x407, 0x408, 0x409, 0x40a, 0x40b, 0x40c, 0x40d, 0x40e, 0x40f, 0x410, 0x412, 0x413, 0x414, 0x415, 0x416, 0x417, 0x418, 0x419, 0x420, 0x421, 0x500, 0x501, 0x502, 0x503, 0x504, 0x505, 0x600, 0x601, 0x602, 0x603, 0x604, 0x605, 0x606, 0x607, 0x608, 0x609, 0x610, 0x611, 0x612, 0x700, 0x701, 0x702, 0x800, 0x801, 0x802, 0x900, 0x901, 0x902, 0x903, 0x904, 0x905, 0xa00, 0xa01, 0xa02, 0xa03, 0xa04, 0xa05, 0xa06, 0xa07, 0xa08, 0xa09, 0xa0a, 0xa0b, 0xa0c, 0xa0d, 0xa0e, 0xb00, 0xb01, 0xb02, 0xb03, 0xb04, 0xc00, 0xd00, 0xd01, 0xd02, 0xe00, 0xe01, 0xe02, 0xe03, 0xe04, 0xe05, 0xf00, 0xf01, 0xf02, 0xf03, 0xf04, 0xf05, 0xf06, 0xf07, 0xf08, 0xf09, 0xf0a, 0xf0b, 0xf0c, 0x1000, 0x1100, 0x1101, 0x1102, 0x1103, 0x1104, 0x1105, 0x1106, 0x1107, 0x1108, 0x1109, 0x1110, 0x1111, 0x1112, 0x1113, 0x1114, 0x1115, 0x1116, 0x4000, 0x4001, 0x4002, 0x4003};

// Holds what outlives an input: the folder the city is written to, the values to go back to and
// the texts offered as arguments. Members are initialised in the order they are declared, and
// texts reads root, so root has to stay above it; moved below, root would still be unset when its
// paths are asked for.
struct City {
  // Written is static because it runs while the City is still being built. It does the writing as
  // well as making the object: once root is set, the data and the configuration are on disk, ready
  // for Start.
  std::unique_ptr<guidejnitest::CityRoot> root = Written();
  // Start and PutBack both move the map here, and the window for drawn coordinates is derived from
  // it, so one value ties the map, the clean-up and the arguments to the same place.
  std::array<int32_t, 2> centre = guidejnitest::PoiCentre();
  // Handed to each c.Text draw along with the room, so that arguments can name this city's own
  // folders and not just made-up strings. A path made up byte by byte would hardly ever match an
  // existing folder.
  std::vector<std::string> texts = {guidejnitest::kCityBase, root->data.path(), root->data / "user/", "110100",
                                    "track1"};
  // Values the registry answered at start, by id (empty: refused).
  std::map<uint16_t, std::vector<uint8_t>> params;
  // This and scaleLevel are filled by ReadRegistry after the first start and only read from then
  // on. A restart doesn't ask for them again, so later inputs still go back to the mode and level
  // of that first start.
  int32_t viewMode = 0;
  int32_t scaleLevel = 0;

  static std::unique_ptr<guidejnitest::CityRoot> Written() {
    // The user-data writers sync every save: on a memory file system the
    // inputs pay for the middleware's work, not for the disk's.
    if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 0);
    // Must follow the TMPDIR choice above, as a change made after the folder exists would come too
    // late. The last argument of setenv there is 0, so a TMPDIR that is already set is never
    // replaced.
    auto root = guidejnitest::WriteCityRoot("127.0.0.1:9");
    // The screen is fixed here for the whole process: the configuration is in place before the
    // middleware first starts, and a restart comes up on the same root, again for 96 x 64.
    guidejnitest::WriteConfiguration(*root, kScreen);
    return root;
  }
};
// Built on the first call and never deleted. No destructor of it runs at exit, so the paths and
// saved values stay valid for anything still running while the process shuts down, and the root is
// kept across restarts of the middleware.
City& TheCity() {
  static City* city = new City;
  return *city;
}
// A reference to the one list, which nothing changes once the City is built, so pointers into its
// strings hold for the whole run.
const std::vector<std::string>& Texts() { return TheCity().texts; }
// Both are 0 until the first input computes them from the city's centre, which happens before any
// export of the table is called. They are variables because the centre is known only at run time;
// the lambdas read them when called, not when the table is set up.
int64_t g_cityLow = 0, g_cityHigh = 0;
// Taken to each side, so the window is 2 * 65536 = 131072 wide: for a centre value of 1000000 it
// runs from 934464 to 1065536. That is narrow beside the 2^32 values of an int, so coordinates
// drawn with it have a fair chance of landing on the written data.
constexpr int64_t kCitySpan = 1 << 16;  // around the POI set's first block
// Lets the table read as if the limits were constants, while each use is a fresh read of the
// variable.
#define kCityLow g_cityLow
#define kCityHigh g_cityHigh

// The host's start-up: the middleware, its view, the map over the city.
void Start() {
  // Taken first because the city has to be on disk before the middleware is pointed at its base
  // folder. On later starts the City is already there, and just the three calls below are
  // repeated.
  City& city = TheCity();
  // A failed start stops the process at once. Going on would feed all later inputs to a middleware
  // that isn't running, and they would pass without reaching much. This covers the restart in
  // PutBack too: an input that leaves the middleware unable to start again shows up as a crash of
  // that input.
  if (QZMID_Startup(guidejnitest::kCityBase) != 0) __builtin_trap();
  // The view is made on a running middleware, so this comes after the start-up, and PutBack undoes
  // the pair in the opposite order. A refusal traps for the same reason as above.
  if (QZMID_CreateView(0) != 0) __builtin_trap();
  // A fresh start begins over the city's centre, the same point PutBack moves to when it doesn't
  // restart, so the next input meets the map at one place whichever way the last one was cleaned
  // up.
  QZMID_MoveMapByGeoCoord(city.centre[0], city.centre[1]);
}

// A host callback: null, or one that does nothing and answers 0.
template <typename F>
struct NoOp;
// Matches plain function pointer types and takes them apart into result and parameters, so that
// Call has exactly the signature the export expects. The general template above is declared but
// not defined: Callback with any other type fails to compile instead of handing over something
// that can't be called.
template <typename R, typename... A>
struct NoOp<R (*)(A...)> {
  // The parameters have no names because none is looked at, so no pointer passed in is followed.
  // R() gives 0 for a number and null for a pointer, and with a void result the line is still
  // valid and returns nothing. Being static, Call converts to an ordinary function pointer with no
  // object behind it.
  static R Call(A...) { return R(); }
};
// F can't be deduced from the argument, so the table names it: Callback<MidPoiHeartbeat>(c) gives
// a MidPoiHeartbeat.
template <typename F>
F Callback(callfuzz::Input& c) {
  // Call is code and not a block drawn from the input, so the pointer stays valid for the whole
  // process, even if the middleware calls it late. PutBack still registers null afterwards, so
  // that the choice made for one input isn't seen by the next.
  return c.Flag() ? nullptr : &NoOp<F>::Call;
}

// The ids an input set, put back after it.
std::vector<uint16_t> g_setIds;
// Declared ahead because SetId draws its id through it.
uint16_t ParamId(callfuzz::Input& c);
// Used by the table in place of ParamId where an id is written and not just read. The id is noted
// whatever the export then answers. Thanks to the note PutBack writes back only the ids that were
// set, instead of the whole registry after each input.
uint16_t SetId(callfuzz::Input& c) {
  Touch(kSettings);
  // Drawn once and kept: a second ParamId call for the result would read on in the input and could
  // give another id than the one noted. An id set twice is noted twice; PutBack then writes the
  // same start value twice, with the same outcome.
  g_setIds.push_back(ParamId(c));
  return g_setIds.back();
}
// Serves reads and writes alike. Half of the choice goes to ids the registry knows, the other half
// to any 16-bit value, so both the code behind an entry and the handling of unknown ids are
// reached.
uint16_t ParamId(callfuzz::Input& c) {
  // Dividing the array's size by that of its first element gives the number of ids, so the list
  // can grow without a change here. Few of the 65536 possible values are listed, so without the
  // first branch nearly all calls would name no known id.
  return c.Flag() ? kParamIds[c.Pick(sizeof kParamIds / sizeof kParamIds[0])] : c.Int<uint16_t>();
}
// count two-word items (x, y pairs, or a word and the kind) in a block of
// exactly 2 * count words.
callfuzz::Input::Room<int32_t> Pairs(callfuzz::Input& c) {
  // The room is drawn in words, 64 at most, whereas the exports that take it expect a count of
  // pairs. A full room of 64 words therefore goes out as 32 pairs.
  callfuzz::Input::Room<int32_t> items = c.InRoom<int32_t>(kListRoom);
  // The halving rounds down: a room of 1 word becomes 0 pairs, so the export isn't told of a pair
  // whose second word lies past the block. Undivided, 64 would mean 64 pairs or 128 words, and the
  // overrun would be the harness's own. A null block keeps the length as drawn, since there is no
  // block to fit.
  if (items.data != nullptr) items.length /= 2;
  return items;
}

// A registry value: null, a number from the tables or a text, in a block as
// long as the largest value the registry reads (it reads by the id's type).
const void* ParamValue(callfuzz::Input& c) {
  // The shape is chosen apart from the id, so a number can meet an id that holds a text and the
  // other way round. Both block cases are therefore the same full size, and a read by either type
  // stays inside.
  switch (c.Pick(3)) {
    // The two block cases below never give null, so it needs a case of its own to be tried with
    // each id.
    case 0:
      return nullptr;
    case 1: {
      // 1024 / 4 gives 256 words, that is 1024 bytes, of which only the first word is set. An id
      // that reads something longer than a number finds the number's bytes followed by zeros.
      int32_t* value = c.Zeroed<int32_t>(kTextRoom / sizeof(int32_t));
      *value = c.Int<int32_t>();
      return value;
    }
    // Taken for pick 2. As the default label it also makes sure that each path through the switch
    // returns a value.
    default: {
      // A text where the registry keeps a path or name, in a block as long as
      // the largest the registry reads.
      char* value = c.Zeroed<char>(kTextRoom);
      // May be null, which the test on the next line allows for. The value is then an empty text
      // in a full block, a different argument from the null of case 0.
      const char* text = c.Text(kTextRoom, Texts());
      // Copies at most 1023 bytes, so the last of the 1024 zeroed bytes is never written and ends
      // the text even when it fills its room. With the full 1024 a long text could be left without
      // an end, and a reader would run past the block. The limit counts bytes, so it can fall
      // inside a character of several bytes.
      if (text != nullptr) std::strncpy(value, text, kTextRoom - 1);
      return value;
    }
  }
}

// Each entry pairs an export's name with a lambda that draws the arguments and makes the call.
// Spend or Restart comes first, before any argument is drawn. A block and its length are drawn
// once into a local such as r0, because two separate draws would give a length that doesn't fit
// the block. A new entry must mark the right family, and PutBack must be able to undo what it
// does; otherwise its effect carries into later inputs, and a crash may not repeat from its input
// alone.
const callfuzz::Export kExports[] = {
    {"QLOG", [](callfuzz::Input& c) { if (!Spend()) return; QLOG(c.Text(kTextRoom, Texts()), "%s", c.Text(kTextRoom, Texts())); }},
    {"reportMemoryStatus", [](callfuzz::Input& c) { reportMemoryStatus(c.Text(kTextRoom, Texts())); }},
    {"QZMID_GetParam", [](callfuzz::Input& c) { QZMID_GetParam(ParamId(c), c.Out<uint8_t>(kTextRoom)); }},
    {"QZMID_SetParam", [](callfuzz::Input& c) { QZMID_SetParam(SetId(c), ParamValue(c)); }},
    {"QZMID_SaveUserConfig", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kSettings); QZMID_SaveUserConfig(); }},
    {"QZMID_RegisterUserFileOP", [](callfuzz::Input& c) { if (!Restart(c)) return; QZMID_RegisterUserFileOP(c.Out<MidUserFileOps>()); }},
    {"QZMID_GetResPath", [](callfuzz::Input& c) { Touch(kSettings); QZMID_GetResPath(c.Out<char*>()); }},
    {"QZMID_GetOriginCCP", [](callfuzz::Input& c) { Touch(kSettings); QZMID_GetOriginCCP(c.Out<int32_t>(kListRoom), c.Out<int32_t>(kListRoom)); }},
    {"QZMID_SetOriginCCP", [](callfuzz::Input& c) { Touch(kSettings); QZMID_SetOriginCCP(c.Int<int>(kCityLow, kCityHigh), c.Int<int>(kCityLow, kCityHigh), c.Int<int>()); }},
    {"QZMID_GetCommBaudRate", [](callfuzz::Input& c) { Touch(kSettings); QZMID_GetCommBaudRate(c.Out<char>(kTextRoom), c.Out<int32_t>(kListRoom)); }},
    {"QZMID_Startup", [](callfuzz::Input& c) { if (!Restart(c)) return; QZMID_Startup(c.Text(kTextRoom, Texts())); }},
    {"QZMID_Cleanup", [](callfuzz::Input& c) { if (!Restart(c)) return; QZMID_Cleanup(); }},
    {"QZMID_CreateView", [](callfuzz::Input& c) { if (!Restart(c)) return; QZMID_CreateView(c.Int<int>()); }},
    {"QZMID_DestroyView", [](callfuzz::Input& c) { if (!Restart(c)) return; QZMID_DestroyView(); }},
    {"QZMID_SetGpsInfo", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SetGpsInfo(c.In<tagQGPSDATA>()); }},
    {"QZMID_GetGpsInfo", [](callfuzz::Input& c) { Touch(kPosition); QZMID_GetGpsInfo(c.Out<tagQGPSINFO>(kRecordRoom)); }},
    {"QZMID_LocResetGpsInfo", [](callfuzz::Input& c) { Touch(kPosition); QZMID_LocResetGpsInfo(); }},
    {"QZMID_DispatchGps", [](callfuzz::Input& c) { Touch(kPosition); QZMID_DispatchGps(c.Int<int>()); }},
    {"QZMID_SetLocData", [](callfuzz::Input& c) { Touch(kPosition); const auto r1 = c.InRoom<uint8_t>(kTextRoom); QZMID_SetLocData(c.Int<int>(), r1.data, r1.length); }},
    {"QZMID_SetPulseData", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SetPulseData(c.In<tagQPULSEDATA>(), c.Int<int>()); }},
    {"QZMID_SetGyroData", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SetGyroData(c.In<tagQGYRODATA>(), c.Int<int>()); }},
    {"QZMID_SetECompassData", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SetECompassData(c.In<tagQECOMPASSDATA>()); }},
    {"QZMID_GetEngineVersion", [](callfuzz::Input& c) { Touch(kPosition); QZMID_GetEngineVersion(c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"QZMID_GetMapVersion", [](callfuzz::Input& c) { Touch(kPosition); QZMID_GetMapVersion(c.Text(kTextRoom, Texts()), c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"QZMID_MapMapVerCompare", [](callfuzz::Input& c) { Touch(kPosition); QZMID_MapMapVerCompare(c.In<tagMEKVERSION>(), c.In<tagMEKVERSION>(), c.Out<int>(kListRoom)); }},
    {"QZMID_EngineMapVerCompare", [](callfuzz::Input& c) { Touch(kPosition); QZMID_EngineMapVerCompare(c.In<tagMEKVERSION>(), c.In<tagMEKVERSION>(), c.Out<int>(kListRoom)); }},
    {"QZMID_CalcDistance", [](callfuzz::Input& c) { Touch(kPosition); QZMID_CalcDistance(c.In<tagQCOORD>(), c.In<tagQCOORD>(), c.Out<int>(kListRoom)); }},
    {"QZMID_CoordConvert", [](callfuzz::Input& c) { Touch(kPosition); QZMID_CoordConvert(c.Int<int>(), c.Out<tagQCOORD>(kRecordRoom), c.Out<tagQCOORD>(kRecordRoom), c.Int<int>()); }},
    {"QZMID_WGSToQZCoord", [](callfuzz::Input& c) { Touch(kPosition); QZMID_WGSToQZCoord(c.In<tagQCOORD>(), c.Out<tagQCOORD>(kRecordRoom)); }},
    {"QZMID_GeoCoordToSP", [](callfuzz::Input& c) { Touch(kPosition); const auto r1 = c.OutRoom<char>(kTextRoom); QZMID_GeoCoordToSP(c.In<tagQCOORD>(), r1.data, r1.length); }},
    {"QZMID_SPToGeoCoord", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SPToGeoCoord(c.Text(kTextRoom, Texts()), c.Out<tagQCOORD>(kRecordRoom)); }},
    {"QZMID_GetCountryAreaCode", [](callfuzz::Input& c) { Touch(kPosition); QZMID_GetCountryAreaCode(c.Int<int>(kCityLow, kCityHigh), c.Int<int>(kCityLow, kCityHigh), c.Out<int>(kListRoom)); }},
    {"QZMID_GetAdareaDataFlag", [](callfuzz::Input& c) { Touch(kPosition); QZMID_GetAdareaDataFlag(c.Text(kTextRoom, Texts()), c.Int<int>(), c.Out<int>(kListRoom)); }},
    {"QZMID_GetLocLogString", [](callfuzz::Input& c) { Touch(kPosition); const auto r0 = c.OutRoom<char>(kTextRoom); QZMID_GetLocLogString(r0.data, r0.length); }},
    {"QZMID_SetPriorityCategory", [](callfuzz::Input& c) { Touch(kPosition); const auto r0 = c.InRoom<int>(kListRoom); QZMID_SetPriorityCategory(r0.data, r0.length); }},
    {"QZMID_GetPriorityCategoryList", [](callfuzz::Input& c) { Touch(kPosition); QZMID_GetPriorityCategoryList(c.Out<tagQPRIORITYCATEGORYLIST*>()); }},
    {"QZMID_SetSafeInfoCallback", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SetSafeInfoCallback(c.Out<MidSafeCallbackRecord>()); }},
    {"QZMID_SetUserSafePath", [](callfuzz::Input& c) { if (!Restart(c)) return; QZMID_SetUserSafePath(c.Text(kTextRoom, Texts()), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_AddUserSafeInfo", [](callfuzz::Input& c) { Touch(kPosition | kSafePoints); QZMID_AddUserSafeInfo(c.In<tagQUSERSAFEINFO>()); }},
    {"QZMID_EditUserSafeInfo", [](callfuzz::Input& c) { Touch(kPosition | kSafePoints); QZMID_EditUserSafeInfo(c.In<tagQUSERSAFEINFO>()); }},
    {"QZMID_DelUserSafeInfo", [](callfuzz::Input& c) { Touch(kPosition); const auto r0 = c.InRoom<int>(kListRoom); QZMID_DelUserSafeInfo(r0.data, r0.length); }},
    {"QZMID_ClearUserSafeInfo", [](callfuzz::Input& c) { Touch(kPosition); QZMID_ClearUserSafeInfo(c.Int<int>()); }},
    {"QZMID_GetUserSafeInfoList", [](callfuzz::Input& c) { Touch(kPosition); QZMID_GetUserSafeInfoList(c.Int<int>(), c.Out<tagQUSERSAFEINFOLIST*>()); }},
    {"QZMID_SetLocInfo", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SetLocInfo(c.Int<int>()); }},
    {"QZMID_LOC_IsNeedUpdateMap", [](callfuzz::Input& c) { Touch(kPosition); QZMID_LOC_IsNeedUpdateMap(); }},
    {"QZMID_AdjustCar", [](callfuzz::Input& c) { Touch(kPosition); QZMID_AdjustCar(c.Int<int>(kCityLow, kCityHigh), c.Int<int>(kCityLow, kCityHigh), c.Int<int>()); }},
    {"QZMID_GetResourceVersion", [](callfuzz::Input& c) { QZMID_GetResourceVersion(c.Text(kTextRoom, Texts()), c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"QZMID_AddPCDGPSInfo", [](callfuzz::Input& c) { Touch(kPosition); QZMID_AddPCDGPSInfo(); }},
    {"QZMID_CleanPcdGpsBuf", [](callfuzz::Input& c) { Touch(kPosition); QZMID_CleanPcdGpsBuf(); }},
    {"QZMID_GetComboStrUpload", [](callfuzz::Input& c) { Touch(kPosition); const auto r0 = c.OutRoom<MidProbeGpsItem>(kListRoom); QZMID_GetComboStrUpload(r0.data, r0.length, c.Out<int>(kListRoom), c.Int<int>(), c.Int<int>(), c.Out<int>(kListRoom)); }},
    {"QZMID_SetOriginalGpsInfo", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SetOriginalGpsInfo(c.In<tagQGPSDATA>()); }},
    {"QZMID_SetSatelliteInfo", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SetSatelliteInfo(c.In<tagQSATELLITEINFO>()); }},
    {"QZMID_LocGetRmcData", [](callfuzz::Input& c) { Touch(kPosition); QZMID_LocGetRmcData(); }},
    {"QZMID_GetLocParam", [](callfuzz::Input& c) { Touch(kPosition); QZMID_GetLocParam(c.Int<int>(), c.Out<int>(kListRoom)); }},
    {"QZMID_SetLocParam", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SetLocParam(c.Int<int>(), c.Int<int>()); }},
    {"QZMID_SetLocCarPos", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SetLocCarPos(c.In<int>(kListRoom)); }},
    {"QZMID_GetLocInfo", [](callfuzz::Input& c) { Touch(kPosition); QZMID_GetLocInfo(c.Out<int>(kListRoom)); }},
    {"QZMID_LineClipConvert", [](callfuzz::Input& c) { Touch(kPosition); const auto r0 = Pairs(c); QZMID_LineClipConvert(r0.data, r0.length, c.Out<int32_t*>(), c.Out<int32_t*>(), c.Out<int>(kListRoom)); }},
    {"QZMID_GetMapCode", [](callfuzz::Input& c) { Touch(kPosition); const auto r0 = c.OutRoom<char>(kTextRoom); QZMID_GetMapCode(r0.data, r0.length); }},
    {"QZMID_GetDiagnoseMask", [](callfuzz::Input& c) { Touch(kPosition); QZMID_GetDiagnoseMask(); }},
    {"QZMID_SetDiagnoseMask", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SetDiagnoseMask(c.Int<int>(), c.Int<int>()); }},
    {"QZMID_SetDisplayPoiPriority", [](callfuzz::Input& c) { Touch(kPosition); const auto r0 = Pairs(c); QZMID_SetDisplayPoiPriority(r0.data, r0.length); }},
    {"QZMID_GetPoiCategoryShowStatus", [](callfuzz::Input& c) { Touch(kPosition); QZMID_GetPoiCategoryShowStatus(c.Int<int>(), c.Out<int>(kListRoom)); }},
    {"QZMID_SetPoiCategoryShowStatus", [](callfuzz::Input& c) { Touch(kPosition); QZMID_SetPoiCategoryShowStatus(c.Int<int>(), c.Int<int>()); }},
    {"QZMID_LocParseGpsInfo", [](callfuzz::Input& c) { Touch(kPosition); const auto r0 = c.InRoom<char>(kTextRoom); QZMID_LocParseGpsInfo(r0.data, r0.length, c.Int<int>()); }},
    {"QZMID_GetSatelliteInfo", [](callfuzz::Input& c) { Touch(kPosition); QZMID_GetSatelliteInfo(c.Out<tagQSATELLITEINFO>(kRecordRoom)); }},
    {"QZMID_EnableO2", [](callfuzz::Input& c) { Touch(kPosition); QZMID_EnableO2(c.Int<int>()); }},
    {"QZMID_SetDayNightModeCallback", [](callfuzz::Input& c) { Touch(kView); QZMID_SetDayNightModeCallback(Callback<MidDayNightFun>(c)); }},
    {"QZMID_SetGetElementCB", [](callfuzz::Input& c) { Touch(kView); QZMID_SetGetElementCB(Callback<MidGetElementFun>(c)); }},
    {"QZMID_GetPaletteList", [](callfuzz::Input& c) { Touch(kView); QZMID_GetPaletteList(c.Int<int>(), c.Out<tagQPALETTELIST*>()); }},
    {"QZMID_GetPathView", [](callfuzz::Input& c) { Touch(kView); QZMID_GetPathView(c.Int<int>(), c.Int<int>(), c.Int<int>(), c.Int<int>(), c.Out<tagQPATHVIEW*>()); }},
    {"QZMID_GetZoomViewObject", [](callfuzz::Input& c) { Touch(kView); QZMID_GetZoomViewObject(c.Out<tagQZOOMVIEW*>()); }},
    {"QZMID_GetMapView", [](callfuzz::Input& c) { Touch(kView); QZMID_GetMapView(c.Out<tagQMAPVIEW>(kRecordRoom)); }},
    {"QZMID_ChangeCarRoad", [](callfuzz::Input& c) { Touch(kView); QZMID_ChangeCarRoad(c.Int<int>()); }},
    {"QZMID_GetFavoriteList", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetFavoriteList(c.Int<int>(), c.Out<tagQFAVORITELIST*>()); }},
    {"QZMID_AddFavorite", [](callfuzz::Input& c) { Touch(kSearch | kFavorites); QZMID_AddFavorite(c.Int<int>(), c.Int<int>(), c.In<tagQPOI>()); }},
    {"QZMID_EditFavorite", [](callfuzz::Input& c) { Touch(kSearch | kFavorites); QZMID_EditFavorite(c.In<tagQFAVORITEPOI>()); }},
    {"QZMID_DelFavorite", [](callfuzz::Input& c) { Touch(kSearch); const auto r0 = c.InRoom<int>(kListRoom); QZMID_DelFavorite(r0.data, r0.length); }},
    {"QZMID_ClearFavorite", [](callfuzz::Input& c) { Touch(kSearch); QZMID_ClearFavorite(c.Int<int>()); }},
    {"QZMID_GetAdareaList", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetAdareaList(c.Int<int>(), c.Out<tagQADAREALIST*>()); }},
    {"QZMID_GetAdareaWithDataList", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetAdareaWithDataList(c.Int<int>(), c.Out<tagQADAREALIST*>()); }},
    {"QZMID_GetAdareaInfoEx", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetAdareaInfoEx(c.Int<int>(), c.Out<tagQADAREAINFOEX>(kRecordRoom)); }},
    {"QZMID_GetAdminCode", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetAdminCode(c.In<tagQADMINCODEREQUEST>(), c.Out<int>(kListRoom)); }},
    {"QZMID_ConvAdaCode", [](callfuzz::Input& c) { Touch(kSearch); QZMID_ConvAdaCode(c.Out<int>(kListRoom), c.Out<int>(kListRoom), c.Int<int>()); }},
    {"QZMID_SetCurAdarea", [](callfuzz::Input& c) { Touch(kSearch); QZMID_SetCurAdarea(c.Int<int>(), c.Int<int>()); }},
    {"QZMID_SetAdareaDataStatus", [](callfuzz::Input& c) { Touch(kSearch); QZMID_SetAdareaDataStatus(c.Int<int>(), c.Int<int>()); }},
    {"QZMID_IsGlobalDataAvailable", [](callfuzz::Input& c) { Touch(kSearch); QZMID_IsGlobalDataAvailable(c.Text(kTextRoom, Texts()), c.Out<int>(kListRoom)); }},
    {"QZMID_GetAdareaDirList", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kSearch); const auto r2 = c.OutRoom<tagQDATADIRINFO>(kListRoom); QZMID_GetAdareaDirList(c.Text(kTextRoom, Texts()), c.Int<int>(), r2.data, r2.length, c.Out<int>(kListRoom)); }},
    {"QZMID_SearchAdareaInfo", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kSearch); QZMID_SearchAdareaInfo(c.In<tagQSEARCHCONDITION>(), c.Out<tagQADAREAINFOLIST*>()); }},
    {"QZMID_GetCandidateList", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kSearch); QZMID_GetCandidateList(c.In<tagQCANDIDATECONDITION>(), c.Out<tagQCANDIDATELIST*>()); }},
    {"QZMID_GetPOICategoryList", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetPOICategoryList(c.Int<int>(), c.Out<tagQPOICATEGORYLIST*>()); }},
    {"QZMID_SetCallbackFun", [](callfuzz::Input& c) { Touch(kSearch); QZMID_SetCallbackFun(c.Out<MidCallbackFuns>()); }},
    {"QZMID_InitSearchCondition", [](callfuzz::Input& c) { Touch(kSearch); QZMID_InitSearchCondition(c.In<tagQSEARCHCONDITION>()); }},
    {"QZMID_StartSearchPOI", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kSearch); QZMID_StartSearchPOI(c.In<tagQSEARCHCONDITION>()); }},
    {"QZMID_AbortSearchPOI", [](callfuzz::Input& c) { Touch(kSearch); QZMID_AbortSearchPOI(); }},
    {"QZMID_GetPOIResult", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetPOIResult(c.In<tagQPOIREQUEST>(), c.Out<tagQPOIRESULT*>()); }},
    {"QZMID_RequestNearestPOI", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kSearch); QZMID_RequestNearestPOI(c.Int<int>(kCityLow, kCityHigh), c.Int<int>(kCityLow, kCityHigh)); }},
    {"QZMID_GetNearestPOI", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetNearestPOI(c.Out<tagQPOI>(kRecordRoom)); }},
    {"QZMID_Search4SDealer", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kSearch); QZMID_Search4SDealer(c.Out<tagQDEALERCONDITION>(kRecordRoom), c.Out<tagQDEALERLIST*>()); }},
    {"QZMID_GetUgcDataVerion", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetUgcDataVerion(c.Out<char>(kTextRoom), c.Int<int>(), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_SetUgcDataVerion", [](callfuzz::Input& c) { if (!Restart(c)) return; QZMID_SetUgcDataVerion(c.Text(kTextRoom, Texts()), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_ShowMapView", [](callfuzz::Input& c) { Touch(kView); QZMID_ShowMapView(c.Int<int>(), c.In<tagQRECT>()); }},
    {"QZMID_ResetMapView", [](callfuzz::Input& c) { Touch(kView); QZMID_ResetMapView(c.Int<int>()); }},
    {"QZMID_GetMapViewHandle", [](callfuzz::Input& c) { Touch(kView); QZMID_GetMapViewHandle(c.Int<int>(), c.Out<int>(kListRoom)); }},
    {"QZMID_GetMapObjectInfo", [](callfuzz::Input& c) { Touch(kView); QZMID_GetMapObjectInfo(c.Int<int>(), c.Out<tagQMAPOBJECTINFO>(kRecordRoom)); }},
    {"QZMID_GetMapViewCenterInfo", [](callfuzz::Input& c) { Touch(kView); QZMID_GetMapViewCenterInfo(c.Int<int>(), c.Out<tagQMAPCENTERINFO>(kRecordRoom)); }},
    {"QZMID_SetDynamicFrameMax", [](callfuzz::Input& c) { Touch(kView); QZMID_SetDynamicFrameMax(c.Int<int>(), c.Int<int>()); }},
    {"QZMID_SetPositioningAccuracy", [](callfuzz::Input& c) { Touch(kView); QZMID_SetPositioningAccuracy(c.Int<unsigned int>(), c.Int<unsigned int>(), c.Int<int>()); }},
    {"QZMID_ViewTmc", [](callfuzz::Input& c) { Touch(kView); QZMID_ViewTmc(c.Int<int>()); }},
    {"QZMID_SetMapViewMode", [](callfuzz::Input& c) { Touch(kView); QZMID_SetMapViewMode(c.Int<int>(), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_SetViewMode", [](callfuzz::Input& c) { Touch(kView); QZMID_SetViewMode(c.Int<int>()); }},
    {"QZMID_ToNextViewMode", [](callfuzz::Input& c) { Touch(kView); QZMID_ToNextViewMode(c.Int<int>()); }},
    {"QZMID_ToNextViewModeEx", [](callfuzz::Input& c) { Touch(kView); QZMID_ToNextViewModeEx(); }},
    {"QZMID_SetMapMode", [](callfuzz::Input& c) { Touch(kView); QZMID_SetMapMode(c.Int<int>()); }},
    {"QZMID_GetMapMode", [](callfuzz::Input& c) { Touch(kView); QZMID_GetMapMode(c.Out<int>(kListRoom)); }},
    {"QZMID_SetMapScaleLevel", [](callfuzz::Input& c) { Touch(kView); QZMID_SetMapScaleLevel(c.Int<int>()); }},
    {"QZMID_GetMapScaleLevel", [](callfuzz::Input& c) { Touch(kView); QZMID_GetMapScaleLevel(c.Out<int>(kListRoom)); }},
    {"QZMID_RotateMapView", [](callfuzz::Input& c) { Touch(kView); QZMID_RotateMapView(c.Int<int>(), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_RotateMap", [](callfuzz::Input& c) { Touch(kView); QZMID_RotateMap(c.Int<int>()); }},
    {"QZMID_AdjustMapViewElevationEx", [](callfuzz::Input& c) { Touch(kView); QZMID_AdjustMapViewElevationEx(c.Int<int>(), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_AdjustMapElevation", [](callfuzz::Input& c) { Touch(kView); QZMID_AdjustMapElevation(c.Int<int>()); }},
    {"QZMID_AdjustMapElevationEx", [](callfuzz::Input& c) { Touch(kView); QZMID_AdjustMapElevationEx(c.Int<int>()); }},
    {"QZMID_GetDynamicFlag", [](callfuzz::Input& c) { Touch(kView); QZMID_GetDynamicFlag(c.Out<int>(kListRoom)); }},
    {"QZMID_LayerMgr_GetWinHandle", [](callfuzz::Input& c) { Touch(kView); QZMID_LayerMgr_GetWinHandle(); }},
    {"QZMID_LayerMgr_Reset", [](callfuzz::Input& c) { Touch(kView); QZMID_LayerMgr_Reset(); }},
    {"QZMID_MoveMapView", [](callfuzz::Input& c) { Touch(kView); QZMID_MoveMapView(c.Out<tagQMOVEMAP>(kRecordRoom), c.Int<int>()); }},
    {"QZMID_MoveMap", [](callfuzz::Input& c) { Touch(kView); QZMID_MoveMap(c.In<tagQMOVEMAP>()); }},
    {"QZMID_MoveMapByGeoCoord", [](callfuzz::Input& c) { Touch(kView); QZMID_MoveMapByGeoCoord(c.Int<int>(kCityLow, kCityHigh), c.Int<int>(kCityLow, kCityHigh)); }},
    {"QZMID_GoToCCP", [](callfuzz::Input& c) { Touch(kView); QZMID_GoToCCP(); }},
    {"QZMID_GoToCCPMapView", [](callfuzz::Input& c) { Touch(kView); QZMID_GoToCCPMapView(c.Int<int>()); }},
    {"QZMID_MapViewZoomTo", [](callfuzz::Input& c) { Touch(kView); QZMID_MapViewZoomTo(c.Int<int>(), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_MapViewZoomInEx", [](callfuzz::Input& c) { Touch(kView); QZMID_MapViewZoomInEx(c.Int<int>(), c.Int<int>()); }},
    {"QZMID_MapViewZoomOutEx", [](callfuzz::Input& c) { Touch(kView); QZMID_MapViewZoomOutEx(c.Int<int>(), c.Int<int>()); }},
    {"QZMID_ZoomInEx", [](callfuzz::Input& c) { Touch(kView); QZMID_ZoomInEx(); }},
    {"QZMID_ZoomOutEx", [](callfuzz::Input& c) { Touch(kView); QZMID_ZoomOutEx(); }},
    {"QZMID_ZoomTo", [](callfuzz::Input& c) { Touch(kView); QZMID_ZoomTo(c.Int<int>()); }},
    {"QZMID_ZoomIn", [](callfuzz::Input& c) { Touch(kView); QZMID_ZoomIn(c.Int<int>()); }},
    {"QZMID_ZoomOut", [](callfuzz::Input& c) { Touch(kView); QZMID_ZoomOut(c.Int<int>()); }},
    {"QZMID_SetShowPOIName", [](callfuzz::Input& c) { Touch(kView); QZMID_SetShowPOIName(c.Int<int>()); }},
    {"QZMID_ViewCross", [](callfuzz::Input& c) { Touch(kView); QZMID_ViewCross(c.Int<int>()); }},
    {"QZMID_ViewPOI", [](callfuzz::Input& c) { Touch(kView); QZMID_ViewPOI(c.In<tagQPOI>(), c.Int<int>()); }},
    {"QZMID_MapViewPOI", [](callfuzz::Input& c) { Touch(kView); QZMID_MapViewPOI(c.In<tagQPOI>(), c.Int<int>()); }},
    {"QZMID_ViewSP", [](callfuzz::Input& c) { Touch(kView); QZMID_ViewSP(c.Text(kTextRoom, Texts()), c.Int<int>()); }},
    {"QZMID_MapViewSP", [](callfuzz::Input& c) { Touch(kView); QZMID_MapViewSP(c.Text(kTextRoom, Texts()), c.Int<int>()); }},
    {"QZMID_GetCarInfo", [](callfuzz::Input& c) { Touch(kView); QZMID_GetCarInfo(c.Out<tagQCARINFO>(kRecordRoom)); }},
    {"QZMID_GetCarInfoEx", [](callfuzz::Input& c) { Touch(kView); QZMID_GetCarInfoEx(c.Out<tagQCARINFOEX>(kRecordRoom)); }},
    {"QZMID_GetCarImage", [](callfuzz::Input& c) { Touch(kView); QZMID_GetCarImage(c.Int<int>(), c.Out<tagQBITMAP>(kRecordRoom), c.Out<tagQBITMAP>(kRecordRoom)); }},
    {"QZMID_GetRoadInfo", [](callfuzz::Input& c) { Touch(kView); QZMID_GetRoadInfo(c.Out<tagQPOI>(kRecordRoom), c.Int<int>(kCityLow, kCityHigh), c.Int<int>(kCityLow, kCityHigh), c.Int<int>()); }},
    {"QZMID_GetCarParallelRoads", [](callfuzz::Input& c) { Touch(kView); QZMID_GetCarParallelRoads(c.Out<tagQPARALLELROAD*>(), c.Out<int>(kListRoom), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_SetCarPosition", [](callfuzz::Input& c) { Touch(kView); QZMID_SetCarPosition(c.Int<int>()); }},
    {"QZMID_GetCarLanes", [](callfuzz::Input& c) { Touch(kView); const auto r0 = c.OutRoom<char>(kTextRoom); QZMID_GetCarLanes(r0.data, r0.length); }},
    {"QZMID_PreDrawMap", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kFrames); QZMID_PreDrawMap(c.Int<int>()); }},
    {"QZMID_DrawMap", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kFrames); QZMID_DrawMap(c.Int<int>()); }},
    {"QZMID_PreDrawMapView", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kFrames); QZMID_PreDrawMapView(c.Int<int>()); }},
    {"QZMID_DrawMapView", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kFrames); QZMID_DrawMapView(c.Int<int>()); }},
    {"QZMID_GetPreDrawMapStatus", [](callfuzz::Input& c) { Touch(kFrames); QZMID_GetPreDrawMapStatus(c.Out<int>(kListRoom)); }},
    {"QZMID_StartNetPOI", [](callfuzz::Input& c) { Touch(kSearch); QZMID_StartNetPOI(c.In<tagQSEARCHCONDITION>(), c.Out<tagQNETPOIREQUEST>(kRecordRoom)); }},
    {"QZMID_GetNetPoiData", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetNetPoiData(c.Out<PoiSearchResult>()); }},
    {"QZMID_GetAdareaInfoExChn", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetAdareaInfoExChn(c.Int<int>(), c.Out<tagQADAREAINFOEX>(kRecordRoom)); }},
    {"QZMID_GetCurAdarea", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetCurAdarea(c.Out<tagQADAREAINFOEX>(kRecordRoom)); }},
    {"QZMID_IsFavorited", [](callfuzz::Input& c) { Touch(kSearch); QZMID_IsFavorited(c.Int<int>(), c.In<tagQPOI>(), c.Out<int>(kListRoom)); }},
    {"QZMID_GetFavoriteStatus", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetFavoriteStatus(c.Out<tagQFAVORITESTATUS>(kRecordRoom)); }},
    {"QZMID_GetAllAdareaList", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kSearch); QZMID_GetAllAdareaList(c.Int<int>(), c.Out<tagQADAREALIST*>()); }},
    {"QZMID_GetPoiIndexVersion", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetPoiIndexVersion(c.Text(kTextRoom, Texts()), c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"QZMID_GetDataVerByAdaCode", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetDataVerByAdaCode(c.Int<int>(), c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"QZMID_GetUserPOIVersion", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetUserPOIVersion(c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"QZMID_SetUserPOIPath", [](callfuzz::Input& c) { if (!Restart(c)) return; QZMID_SetUserPOIPath(c.Text(kTextRoom, Texts())); }},
    {"QZMID_GetSuggestArea", [](callfuzz::Input& c) { Touch(kSearch); const auto r0 = c.InRoom<PoiSuggestion>(kListRoom); QZMID_GetSuggestArea(r0.data, r0.length); }},
    {"QZMID_GetNetCandidateAdareaList", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetNetCandidateAdareaList(c.Out<tagQADAREALIST*>()); }},
    {"QZMID_GetResetUPOI", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetResetUPOI(); }},
    {"QZMID_GetUPOIAdareaList", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetUPOIAdareaList(c.Out<tagQADAREALIST*>()); }},
    {"QZMID_GetAllUPOI", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetAllUPOI(c.Out<tagQUPOIUPLOAD*>(), c.Out<int>(kListRoom)); }},
    {"QZMID_SetAllUPOI", [](callfuzz::Input& c) { Touch(kSearch | kUserPois); const auto r0 = c.InRoom<tagQUPOIUPLOAD>(kListRoom); QZMID_SetAllUPOI(r0.data, r0.length); }},
    {"QZMID_UgcCheckDownLoad", [](callfuzz::Input& c) { Touch(kSearch | kUserPois); const auto r0 = c.InRoom<int32_t>(kListRoom); QZMID_UgcCheckDownLoad(r0.data, r0.length, c.Int<int>(), c.Int<int>()); }},
    {"QZMID_SearchUPOI", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kSearch); QZMID_SearchUPOI(c.In<tagQUPOICONDITION>(), c.Out<tagQUPOILIST*>()); }},
    {"QZMID_ClearUPOI", [](callfuzz::Input& c) { Touch(kSearch); QZMID_ClearUPOI(c.Int<int>(), c.Int<int>(), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_AddUPOI", [](callfuzz::Input& c) { Touch(kSearch | kUserPois); QZMID_AddUPOI(c.In<tagQUPOI>()); }},
    {"QZMID_EditUPOI", [](callfuzz::Input& c) { Touch(kSearch | kUserPois); QZMID_EditUPOI(c.In<tagQUPOI>()); }},
    {"QZMID_DelUPOI", [](callfuzz::Input& c) { Touch(kSearch); const auto r0 = c.InRoom<int>(kListRoom); QZMID_DelUPOI(r0.data, r0.length); }},
    {"QZMID_IsSupportBus", [](callfuzz::Input& c) { Touch(kSearch); QZMID_IsSupportBus(); }},
    {"QZMID_BusImportData", [](callfuzz::Input& c) { Touch(kSearch); const auto r0 = c.OutRoom<BusTravelScheme>(kListRoom); QZMID_BusImportData(r0.data, r0.length); }},
    {"QZMID_GetByBusScheme", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetByBusScheme(c.Out<tagQBUSSCHEME*>(), c.Out<int>(kListRoom)); }},
    {"QZMID_ByBusSchemeOverview", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kSearch); QZMID_ByBusSchemeOverview(c.Int<int>(), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_ViewByBusScheme", [](callfuzz::Input& c) { Touch(kSearch); QZMID_ViewByBusScheme(c.Int<int>(), c.Int<int>()); }},
    {"QZMID_ViewBusStation", [](callfuzz::Input& c) { Touch(kSearch); QZMID_ViewBusStation(c.In<tagQBUSSTOP>()); }},
    {"QZMID_ViewNearBusStation", [](callfuzz::Input& c) { Touch(kSearch); QZMID_ViewNearBusStation(c.Int<int>(kCityLow, kCityHigh), c.Int<int>(kCityLow, kCityHigh)); }},
    {"QZMID_ByBusRequestNet", [](callfuzz::Input& c) { Touch(kSearch); QZMID_ByBusRequestNet(c.In<tagQBUSREQUEST>(), c.Out<BusPlanRequest>(kRecordRoom)); }},
    {"QZMID_GetTDataVersion", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetTDataVersion(c.Int<int>(), c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"QZMID_SetTDataPath", [](callfuzz::Input& c) { if (!Restart(c)) return; QZMID_SetTDataPath(c.Text(kTextRoom, Texts()), c.Int<int>(), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_GetTAdareaList", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetTAdareaList(c.Int<int>(), c.Out<tagQADAREALIST*>()); }},
    {"QZMID_GetTPOILevelList", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetTPOILevelList(c.Int<int>(), c.Out<tagQPOICATEGORYLIST*>()); }},
    {"QZMID_GetTPOICategoryList", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetTPOICategoryList(c.Int<int>(), c.Out<tagQPOICATEGORYLIST*>()); }},
    {"QZMID_SearchTPOI", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kSearch); QZMID_SearchTPOI(c.In<tagQTOURCONDITION>(), c.Out<tagQTOURPOILIST*>()); }},
    {"QZMID_SearchTRoute", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kSearch); QZMID_SearchTRoute(c.In<tagQTOURCONDITION>(), c.Out<tagQTOURROUTELIST*>()); }},
    {"QZMID_GetTIntroduction", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetTIntroduction(c.In<tagQTOURREQUEST>(), c.Out<tagQTOURINTRO*>()); }},
    {"QZMID_GetTPicture", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetTPicture(c.Int<int>(), c.Out<tagQTOURPICTURE*>()); }},
    {"QZMID_FreePicture", [](callfuzz::Input& c) { Touch(kSearch); QZMID_FreePicture(c.Out<tagQTOURPICTURE*>()); }},
    {"QZMID_RegisterPOIHeartbeat", [](callfuzz::Input& c) { Touch(kSearch); QZMID_RegisterPOIHeartbeat(Callback<MidPoiHeartbeat>(c)); }},
    {"QZMID_InitPOI", [](callfuzz::Input& c) { if (!Restart(c)) return; QZMID_InitPOI(c.Text(kTextRoom, Texts()), c.Text(kTextRoom, Texts()), c.Text(kTextRoom, Texts())); }},
    {"QZMID_UninitPOI", [](callfuzz::Input& c) { if (!Restart(c)) return; QZMID_UninitPOI(); }},
    {"QZMID_GetRelationshipPOI", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetRelationshipPOI(c.In<tagQPOI>(), c.Out<tagQRELATIONSHIPLIST*>()); }},
    {"QZMID_FreeRelationshipPOI", [](callfuzz::Input& c) { Touch(kSearch); QZMID_FreeRelationshipPOI(c.Out<tagQRELATIONSHIPLIST*>()); }},
    {"QZMID_GetSettAreaInfo", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetSettAreaInfo(c.In<tagQPOI>(), c.Out<tagQSETTAREAINFO*>()); }},
    {"QZMID_FreeSettAreaInfo", [](callfuzz::Input& c) { Touch(kSearch); QZMID_FreeSettAreaInfo(c.Out<tagQSETTAREAINFO*>()); }},
    {"QZMID_GetPOIGateInfo", [](callfuzz::Input& c) { Touch(kSearch); QZMID_GetPOIGateInfo(c.In<tagQPOI>(), c.Out<tagQPOIGATEINFO*>()); }},
    {"QZMID_FreePOIGateInfo", [](callfuzz::Input& c) { Touch(kSearch); QZMID_FreePOIGateInfo(c.Out<tagQPOIGATEINFO*>(), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_SetAddJourneyPointCB", [](callfuzz::Input& c) { Touch(kGuide); QZMID_SetAddJourneyPointCB(Callback<MidAddJourneyPointFun>(c), c.Int<int>()); }},
    {"QZMID_AddJourneyPoint", [](callfuzz::Input& c) { Touch(kGuide); QZMID_AddJourneyPoint(c.Int<int>(), c.In<tagQPOI>()); }},
    {"QZMID_AddJourneyPointByRoadInfo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_AddJourneyPointByRoadInfo(c.Int<int>(), c.In<tagQPOI>(), c.In<MidJourneyRoadInfo>()); }},
    {"QZMID_DelJourneyPoint", [](callfuzz::Input& c) { Touch(kGuide); QZMID_DelJourneyPoint(c.Int<int>()); }},
    {"QZMID_ClearJourneyPoint", [](callfuzz::Input& c) { Touch(kGuide); QZMID_ClearJourneyPoint(); }},
    {"QZMID_GetJourneyPoint", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetJourneyPoint(c.Out<tagQPOI*>()); }},
    {"QZMID_GetJourneyBindRoadInfo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetJourneyBindRoadInfo(c.Out<MidJourneyStore*>(), c.Out<MidJourneyRoadInfo*>()); }},
    {"QZMID_GetCurrentJourneyPoint", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetCurrentJourneyPoint(c.Out<tagQPOI*>()); }},
    {"QZMID_GetCurJourneyRoadInfo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetCurJourneyRoadInfo(c.Out<tagQPOI*>(), c.Out<MidJourneyRoadInfo*>()); }},
    {"QZMID_BindRoad", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_BindRoad(); }},
    {"QZMID_StartRouteCalculation", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_StartRouteCalculation(c.Int<int>(), c.Out<int>(kListRoom), c.Out<int>(kListRoom), c.Int<int>()); }},
    {"QZMID_RouteRecalculate", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_RouteRecalculate(c.Out<int>(kListRoom)); }},
    {"QZMID_AbortRouteCalculation", [](callfuzz::Input& c) { Touch(kGuide); QZMID_AbortRouteCalculation(); }},
    {"QZMID_RegisterRouteHeartbeat", [](callfuzz::Input& c) { Touch(kGuide); QZMID_RegisterRouteHeartbeat(Callback<MidRouteHeartbeatFun>(c)); }},
    {"QZMID_SelectRoute", [](callfuzz::Input& c) { Touch(kGuide); QZMID_SelectRoute(c.Int<int>()); }},
    {"QZMID_GuideTheRoute", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_GuideTheRoute(c.Int<int>()); }},
    {"QZMID_GetRouteErrorInfo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetRouteErrorInfo(c.Out<tagQINTLIST*>()); }},
    {"QZMID_SetTBTMode", [](callfuzz::Input& c) { Touch(kGuide); QZMID_SetTBTMode(c.Int<int>()); }},
    {"QZMID_SetSoundCallback", [](callfuzz::Input& c) { Touch(kGuide); QZMID_SetSoundCallback(c.Out<MidSoundCallback>()); }},
    {"QZMID_SelectGuideRoute", [](callfuzz::Input& c) { Touch(kGuide); QZMID_SelectGuideRoute(c.Int<int>()); }},
    {"QZMID_StartGuidance", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_StartGuidance(); }},
    {"QZMID_StartGuide", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_StartGuide(c.Int<int>()); }},
    {"QZMID_StopGuide", [](callfuzz::Input& c) { Touch(kGuide); QZMID_StopGuide(); }},
    {"QZMID_StopGuidance", [](callfuzz::Input& c) { Touch(kGuide); QZMID_StopGuidance(); }},
    {"QZMID_GetManeuverInfo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetManeuverInfo(c.Out<tagQMANEUVERINFO*>()); }},
    {"QZMID_GetMultiManeuverInfo", [](callfuzz::Input& c) { Touch(kGuide); const auto r0 = c.OutRoom<tagQMANEUVERINFO>(kListRoom); QZMID_GetMultiManeuverInfo(r0.data, r0.length, c.Int<int>(), c.Out<int>(kListRoom)); }},
    {"QZMID_SpeakNaviSound", [](callfuzz::Input& c) { Touch(kGuide); QZMID_SpeakNaviSound(); }},
    {"QZMID_RepeatNaviSound", [](callfuzz::Input& c) { Touch(kGuide); QZMID_RepeatNaviSound(); }},
    {"QZMID_GetTurnIcon", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetTurnIcon(c.Int<int>(), c.Int<int>(), c.Out<tagQBITMAP*>()); }},
    {"QZMID_CloseZoomView", [](callfuzz::Input& c) { Touch(kGuide); QZMID_CloseZoomView(); }},
    {"QZMID_GetGuideFlags", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetGuideFlags(c.Out<int>(kListRoom)); }},
    {"QZMID_CheckDeviate", [](callfuzz::Input& c) { Touch(kGuide); QZMID_CheckDeviate(); }},
    {"QZMID_GetLastMissedWaypoint", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetLastMissedWaypoint(c.Out<int>(kListRoom)); }},
    {"QZMID_AddGuideRoute", [](callfuzz::Input& c) { Touch(kGuide); QZMID_AddGuideRoute(c.Int<int>()); }},
    {"QZMID_DelGuideRoute", [](callfuzz::Input& c) { Touch(kGuide); QZMID_DelGuideRoute(c.Int<int>()); }},
    {"QZMID_RemoveGuideRoute", [](callfuzz::Input& c) { Touch(kGuide); QZMID_RemoveGuideRoute(c.Int<int>()); }},
    {"QZMID_ClearGuideRoute", [](callfuzz::Input& c) { Touch(kGuide); QZMID_ClearGuideRoute(); }},
    {"QZMID_GetGuideRouteList", [](callfuzz::Input& c) { Touch(kGuide); const auto r0 = c.OutRoom<int>(kListRoom); QZMID_GetGuideRouteList(r0.data, r0.length, c.Out<int>(kListRoom)); }},
    {"QZMID_GetPathStatisticInfo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetPathStatisticInfo(c.Int<int>(), c.Int<int>(), c.Int<int>(), c.Out<tagQPATHSTATISTICLIST*>()); }},
    {"QZMID_GetGuideRoadList", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetGuideRoadList(c.Int<int>(), c.Int<int>(), c.Out<tagQGUIDEROADLIST*>()); }},
    {"QZMID_GetGuideRoadNodeList", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetGuideRoadNodeList(c.Int<int>(), c.Out<tagQGUIDEROADNODELIST>(kRecordRoom)); }},
    {"QZMID_GetManeuverTextList", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetManeuverTextList(c.Int<int>(), c.Out<tagQMANEUVERTEXTLIST*>()); }},
    {"QZMID_StartDemo", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_StartDemo(); }},
    {"QZMID_Demoing", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_Demoing(c.Int<int>()); }},
    {"QZMID_ContinueDemo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_ContinueDemo(c.Int<int>()); }},
    {"QZMID_StopDemo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_StopDemo(); }},
    {"QZMID_GetDemoJourneyList", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetDemoJourneyList(c.Out<tagQDEMOJOURNEYLIST*>()); }},
    {"QZMID_LoadDemoJourney", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_LoadDemoJourney(c.Int<int>()); }},
    {"QZMID_StopRouteDemo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_StopRouteDemo(); }},
    {"QZMID_GetDemoModelList", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetDemoModelList(c.Out<tagQDEMOMODELGROUP*>(), c.Out<int>(kListRoom)); }},
    {"QZMID_ModelDemoing", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_ModelDemoing(); }},
    {"QZMID_StartModelDemo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_StartModelDemo(c.In<tagQMODELDEMO>()); }},
    {"QZMID_StopModelDemo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_StopModelDemo(); }},
    {"QZMID_TMC_GetConfig", [](callfuzz::Input& c) { Touch(kGuide); QZMID_TMC_GetConfig(c.Out<char*>(), c.Out<uint16_t>(kListRoom), c.Out<char*>(), c.Out<char*>(), c.Out<char*>(), c.Out<char*>()); }},
    {"QZMID_TMC_GetURL", [](callfuzz::Input& c) { Touch(kGuide); QZMID_TMC_GetURL(c.Out<char>(kTextRoom), c.Out<int>(kListRoom)); }},
    {"QZMID_TMC_GetFrequency", [](callfuzz::Input& c) { Touch(kGuide); QZMID_TMC_GetFrequency(); }},
    {"QZMID_TMC_IsShow", [](callfuzz::Input& c) { Touch(kGuide); QZMID_TMC_IsShow(); }},
    {"QZMID_TMC_IsSupport", [](callfuzz::Input& c) { Touch(kGuide); QZMID_TMC_IsSupport(); }},
    {"QZMID_TMC_SelectCity", [](callfuzz::Input& c) { Touch(kGuide); QZMID_TMC_SelectCity(c.Out<int>(kListRoom)); }},
    {"QZMID_TMC_Update", [](callfuzz::Input& c) { Touch(kGuide); const auto r0 = c.OutRoom<TrafficContent>(kListRoom); QZMID_TMC_Update(r0.data, r0.length); }},
    {"QZMID_TMC_Close", [](callfuzz::Input& c) { Touch(kGuide); QZMID_TMC_Close(); }},
    {"QZMID_FilterTMCEvent", [](callfuzz::Input& c) { Touch(kGuide); const auto r0 = c.InRoom<int>(kListRoom); QZMID_FilterTMCEvent(r0.data, r0.length, c.Int<int>()); }},
    {"QZMID_AddDetourRoad", [](callfuzz::Input& c) { Touch(kGuide | kDetours); QZMID_AddDetourRoad(c.In<tagQDETOURROAD>()); }},
    {"QZMID_LoadGuideRoute", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_LoadGuideRoute(c.Text(kTextRoom, Texts()), c.Out<int>(kListRoom)); }},
    {"QZMID_SaveGuideRoute", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_SaveGuideRoute(c.Int<int>(), c.Text(kTextRoom, Texts()), c.Int<int>()); }},
    {"QZMID_GetGuideRouteInfo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetGuideRouteInfo(c.Int<int>(), c.Out<tagQGUIDEROUTEINFO>(kRecordRoom)); }},
    {"QZMID_GetGuideRouteCityInfo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetGuideRouteCityInfo(c.Int<int>(), c.Out<tagQINTLIST*>()); }},
    {"QZMID_GetHighwayManeuverInfo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetHighwayManeuverInfo(c.Out<tagQHIGHWAYMANEUVERINFO*>()); }},
    {"QZMID_GetDestinationAngle", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetDestinationAngle(c.Int<int>(), c.Out<int>(kListRoom)); }},
    {"QZMID_GetStartDirection", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetStartDirection(c.Out<int>(kListRoom), c.Out<int>(kListRoom)); }},
    {"QZMID_GetRoadInfoByCoord", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetRoadInfoByCoord(c.Int<int>(kCityLow, kCityHigh), c.Int<int>(kCityLow, kCityHigh), c.Out<MidRoadAtPoint>(kRecordRoom)); }},
    {"QZMID_SetPlayWaveCallback", [](callfuzz::Input& c) { Touch(kGuide); QZMID_SetPlayWaveCallback(c.Out<MidPlayWaveCallback>()); }},
    {"QZMID_SetCrossAreaCallback", [](callfuzz::Input& c) { Touch(kGuide); QZMID_SetCrossAreaCallback(Callback<MidCrossAreaFun>(c)); }},
    {"QZMID_GetGuideRoadTMCList", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetGuideRoadTMCList(c.Out<tagQGUIDETMCLIST>(kRecordRoom)); }},
    {"QZMID_SetTBTNaviItems", [](callfuzz::Input& c) { Touch(kGuide); const auto r0 = Pairs(c); QZMID_SetTBTNaviItems(r0.data, r0.length); }},
    {"QZMID_SetFreeCamera", [](callfuzz::Input& c) { Touch(kView); QZMID_SetFreeCamera(c.Int<int>()); }},
    {"QZMID_SetUserPOITypes", [](callfuzz::Input& c) { Touch(kView); const auto r0 = c.InRoom<int>(kListRoom); QZMID_SetUserPOITypes(r0.data, r0.length, c.Int<int>()); }},
    {"QZMID_GetCurrentZoomViewInfo", [](callfuzz::Input& c) { Touch(kView); QZMID_GetCurrentZoomViewInfo(c.Out<int32_t>(kListRoom)); }},
    {"QZMID_SetTexturePath", [](callfuzz::Input& c) { Touch(kView); QZMID_SetTexturePath(c.Text(kTextRoom, Texts())); }},
    {"QZMID_IsChinaMap", [](callfuzz::Input& c) { Touch(kView); QZMID_IsChinaMap(c.Out<int32_t>(kListRoom), c.Out<int32_t>(kListRoom)); }},
    {"QZMID_SelectElementsByHit", [](callfuzz::Input& c) { Touch(kGuide); QZMID_SelectElementsByHit(c.In<tagQHITINFO>(), c.Out<void*>(), c.Out<int>(kListRoom)); }},
    {"QZMID_GenNMEAByCurRoute", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_GenNMEAByCurRoute(c.Text(kTextRoom, Texts())); }},
    {"QZMID_GetEventInfo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetEventInfo(c.Out<tagQEVENTINFO*>(), c.Out<int>(kListRoom)); }},
    {"QZMID_AddAvoidEventInfo", [](callfuzz::Input& c) { Touch(kGuide | kDetours); QZMID_AddAvoidEventInfo(c.In<tagQEVENTINFO>()); }},
    {"QZMID_GetFCDInfo", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetFCDInfo(c.Out<tagQFCDINFO>(kRecordRoom)); }},
    {"QZMID_GetTrackPath", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetTrackPath(c.Out<char>(kTextRoom)); }},
    {"QZMID_LoadTrack", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_LoadTrack(c.Text(kTextRoom, Texts())); }},
    {"QZMID_TrackIsLoaded", [](callfuzz::Input& c) { Touch(kGuide); QZMID_TrackIsLoaded(c.Text(kTextRoom, Texts()), c.Out<int>(kListRoom), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_StartTrackReplay", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_StartTrackReplay(c.Text(kTextRoom, Texts())); }},
    {"QZMID_TrackReplaying", [](callfuzz::Input& c) { if (!Spend()) return; Touch(kGuide); QZMID_TrackReplaying(); }},
    {"QZMID_StopTrackReplay", [](callfuzz::Input& c) { Touch(kGuide); QZMID_StopTrackReplay(); }},
    {"QZMID_UnloadTrack", [](callfuzz::Input& c) { Touch(kGuide); QZMID_UnloadTrack(c.Text(kTextRoom, Texts())); }},
    {"QZMID_EditDetourRoad", [](callfuzz::Input& c) { Touch(kGuide | kDetours); QZMID_EditDetourRoad(c.In<tagQDETOURROAD>()); }},
    {"QZMID_DelDetourRoad", [](callfuzz::Input& c) { Touch(kGuide); const auto r0 = c.InRoom<int>(kListRoom); QZMID_DelDetourRoad(r0.data, r0.length); }},
    {"QZMID_ClearDetourRoad", [](callfuzz::Input& c) { Touch(kGuide); QZMID_ClearDetourRoad(c.Int<int>(), c.Int<int>(), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_GetDetourRoadList", [](callfuzz::Input& c) { Touch(kGuide); QZMID_GetDetourRoadList(c.Out<MidDetourRoadList*>()); }},
    {"QZMID_IsDetoured", [](callfuzz::Input& c) { Touch(kGuide); QZMID_IsDetoured(c.Int<int>(), c.Int<int>(), c.Out<int>(kListRoom)); }},
    {"QZMID_SetDetourDistance", [](callfuzz::Input& c) { Touch(kGuide); QZMID_SetDetourDistance(c.Int<int>(), c.Int<int>(), c.Int<int>(), c.Int<int>()); }},
    {"QZMID_SetGuideRouteJNYPoints", [](callfuzz::Input& c) { Touch(kGuide); QZMID_SetGuideRouteJNYPoints(c.Int<int>()); }},
};

// Called once, right after the first Start and before any export an input picks, so what it stores
// are untouched start values. Called later, it would take an input's changes for the state to
// return to.
void ReadRegistry(City& city) {
  // Goes over the listed ids and not all 65536 values, so these are the only ones PutBack can
  // restore. An id new to the registry has to be added to kParamIds, or a value set for it stays.
  for (uint16_t id : kParamIds) {
    // A new block for each id, all zeros and of the full kTextRoom, since the export isn't told
    // how much room it has. On success the vector is moved into the map, so one block shared by
    // all ids couldn't simply be used again.
    std::vector<uint8_t> value(kTextRoom);
    // An id the registry refuses gets no entry, and that absence is what PutBack goes by: it
    // leaves the id alone instead of writing zeros to it.
    if (QZMID_GetParam(id, value.data()) == 0) city.params[id] = std::move(value);
  }
  // The mode and the scale level are asked of the map itself, apart from the registry, with the
  // getters that match the setters PutBack uses. Start has made the view by now.
  QZMID_GetMapMode(&city.viewMode);
  QZMID_GetMapScaleLevel(&city.scaleLevel);
}

// Puts back what the input's families changed (see the comment at the top).
void PutBack(unsigned touched) {
  // What follows works from the marks and the saved start values, not by asking the middleware
  // what changed. Results aren't checked, because a stop with nothing running or a clear of an
  // empty list is a normal case here.
  City& city = TheCity();
  // Tested first because an input that started, stopped or redirected something may have left no
  // view or no running middleware, and the family steps further down are calls into both.
  if ((touched & kLifecycle) != 0) {
    // The reverse of Start: the view goes while the middleware it belongs to is still up. Both
    // calls are made even if the input has already ended one of them.
    QZMID_DestroyView();
    QZMID_Cleanup();
    // Traps if the middleware or its view doesn't come up, so no input begins on a half-started
    // one. The registry values of the first start are kept; ReadRegistry isn't run again.
    Start();
    // Leaves out the family steps: the next input begins on a new start, not on a state put
    // together from single undo calls.
    return;
  }
  // Whatever is running is stopped first, and what it runs on is cleared afterwards:
  // demonstrations, replay, guidance and route calculation end before the guided routes and
  // journey points go. In the other order, something still running could be left on a route that
  // has just been cleared.
  if ((touched & kGuide) != 0) {
    // The mark says that some guidance export ran, not which one, so the whole row of stops is
    // made each time, even after a call that merely read a value.
    QZMID_StopDemo();
    QZMID_StopRouteDemo();
    QZMID_StopModelDemo();
    QZMID_StopTrackReplay();
    QZMID_StopGuide();
    // Comes before the clears so that a calculation still under way can't add a route after them.
    QZMID_AbortRouteCalculation();
    QZMID_ClearGuideRoute();
    QZMID_ClearJourneyPoint();
    // From here on the host's callbacks are taken back. The records given to the sound and wave
    // exports are blocks drawn through the input object, which goes out of scope when
    // LLVMFuzzerTestOneInput returns, so none of them should stay registered past this step.
    QZMID_SetSoundCallback(nullptr);
    QZMID_SetPlayWaveCallback(nullptr);
    QZMID_SetCrossAreaCallback(nullptr);
    QZMID_SetAddJourneyPointCB(nullptr, 0);
    QZMID_RegisterRouteHeartbeat(nullptr);
  }
  // User data has bits of its own further down, so a search that stored nothing pays for these
  // four calls only.
  if ((touched & kSearch) != 0) {
    // A search still running is ended while its callbacks are in place; they are withdrawn two
    // steps later.
    QZMID_AbortSearchPOI();
    QZMID_BusImportData(nullptr, 0);  // the schemes freed, the shown one taken off the view
    QZMID_RegisterPOIHeartbeat(nullptr);
    // The table passes this export a block drawn through the input object, so it is replaced by
    // null while that object is still alive.
    QZMID_SetCallbackFun(nullptr);
  }
  // The city starts with none of these: what an input added is cleared.
  if ((touched & kFavorites) != 0) {
    // Each call clears one group, so groups 0 to 7 are taken in turn. If the host gets more
    // groups, kFavoriteGroups has to grow with them, or favourites in the new ones would stay for
    // the next input.
    for (int group = 0; group < kFavoriteGroups; ++group) QZMID_ClearFavorite(group);
  }
  // Left in place, user POIs would pile up over the inputs, and a search could find ones its own
  // input never added.
  if ((touched & kUserPois) != 0) QZMID_ClearUPOI(0, 0, 0, 0);
  // Decided by kDetours and not inside the guidance block above, so guidance inputs that add no
  // detour skip it. A detour left behind could change the routes planned for the next input.
  if ((touched & kDetours) != 0) QZMID_ClearDetourRoad(0, 0, 0, 0);
  // The callback goes first, so that the two resets after it no longer have a host block to report
  // to. The next input then begins without fixes or probe records left by this one.
  if ((touched & kPosition) != 0) {
    QZMID_SetSafeInfoCallback(nullptr);
    QZMID_LocResetGpsInfo();
    QZMID_CleanPcdGpsBuf();
  }
  // One call covers all kinds, because the kind sits inside the records the input filled and isn't
  // noted anywhere outside them.
  if ((touched & kSafePoints) != 0) QZMID_ClearUserSafeInfo(kMidSafeAllKinds);
  // QZMID_SaveUserConfig and a few getters mark this family without noting an id. If nothing else
  // was set, the list is empty and the loop does nothing, but the mark still brings the view reset
  // below.
  if ((touched & kSettings) != 0) {
    for (uint16_t id : g_setIds) {
      // Looked up with find because operator[] would add an empty value to the saved map for an id
      // ParamId drew at random, and QZMID_SetParam would get a vector with nothing in it.
      const auto start = city.params.find(id);
      // An id without a start value is left as it is, for there is nothing to give back. For the
      // others the whole 1024-byte block read at start is passed, as much as ParamValue offers, so
      // the registry can read it by whatever type the id has.
      if (start != city.params.end()) QZMID_SetParam(id, start->second.data());
    }
  }
  // Guidance, settings and position calls bring the view reset too, so an input that only sent GPS
  // fixes still ends here. The block stands after the registry loop, so that the mode, scale and
  // centre set here are the last word over the values written there.
  if ((touched & (kView | kFrames | kGuide | kSettings | kPosition)) != 0) {
    // Withdrawn before the view is touched, so that the reset and the moves after it don't call
    // into the host.
    QZMID_SetDayNightModeCallback(nullptr);
    QZMID_SetGetElementCB(nullptr);
    // The reset goes before the three settings below; run after them, it could undo what they have
    // just set.
    QZMID_ResetMapView(0);
    QZMID_SetMapMode(city.viewMode);
    QZMID_SetMapScaleLevel(city.scaleLevel);
    // The centre is set last, since a change of mode or scale after it could shift what the view
    // shows.
    QZMID_MoveMapByGeoCoord(city.centre[0], city.centre[1]);
  }
}

}  // namespace

// The fuzzer calls this for one input after another in the same process, so whatever an input
// leaves behind would be seen by the next. Each call resets the marks and the budget, runs the
// chosen exports and puts the state back. If an export crashes, the process ends and there is
// nothing left to put back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static filled by a lambda is computed on the first call and on none after it. That keeps the
  // costly start out of the later inputs; a trap during it shows up under the first input,
  // whatever its bytes are.
  static const bool started = [] {
    City& city = TheCity();
    // Widened to 64 bits before the arithmetic, so a centre near the end of the 32-bit range can't
    // overflow: 2147483647 + 65536 is 2147549183, which an int64_t holds and an int32_t doesn't.
    g_cityLow = int64_t{city.centre[0]} - kCitySpan;
    g_cityHigh = int64_t{city.centre[0]} + kCitySpan;
    // Has to come before ReadRegistry, which asks the running middleware and its view. Both come
    // before the first Run, so that the values read are those of a start no input has touched.
    Start();
    ReadRegistry(city);
    // The value serves only to give the static something to hold; the cast to void below keeps it
    // from being reported as unused.
    return true;
  }();
  (void)started;
  // Cleared ahead of the run, so the marks belong to this input alone. Start makes none, as it
  // calls the exports directly and not through the table.
  g_touched = 0;
  // Goes together with the marks: ids kept from an earlier input would be written back once more
  // at each later settings call, and the list would grow without end.
  g_setIds.clear();
  // Spend leaves the counter at 0 or below once two costly calls are through. Without the refill,
  // later inputs would be refused their searches, plans and frames for the rest of the process.
  g_expensive = kExpensiveCalls;
  // Lives until the function returns, that is until after PutBack, so blocks handed to the
  // middleware during the calls are still there while the clean-up takes them back. A narrower
  // scope around Run alone would break that order.
  callfuzz::Input in(data, size);
  // The input's bytes decide which entries of kExports run and with what arguments, and kHeldBack
  // keeps out the value classes that aren't to be tried.
  callfuzz::Run(in, kExports, kHeldBack, 24);
  // The marks are passed by value, and the clean-up calls the exports directly, so it adds no
  // marks of its own. If no family was marked, each test in it fails and the state is left as it
  // is.
  PutBack(g_touched);
  // libFuzzer expects 0 from a target that has handled its input.
  return 0;
}
