// A hostile host over the map engine's flat interface: every MEK_ and M3D_
// export, called in the order the input picks, each argument from the
// boundary tables of common/callfuzz (ends of the integer types, NaN,
// infinities, 1e300, null and exact-size out blocks, texts filling their room
// in three-byte UTF-8 or GBK, map objects and routes answered earlier). No
// call may read or write past a block, leave undefined behaviour, or leak.
//
// The engine runs over the writer's city, written and started once per
// process: a start reads whole index files and builds the traffic and view
// tables, some fifty times the cost of an input. After each input the state is
// put back as a host's clean-up does when it leaves a map screen (CleanUp):
// simulation, track replay and navigation ended, guidance stopped, every route
// freed through the slots, the lists it changed cleared, the map objects it
// made destroyed; then the settings it changed are set back from the values
// read at start-up or before its call, and the main and view map objects (plain
// records the host owns the reading of) are copied back. A call that starts,
// stops or re-points a whole module (Initialize, Release, POI_Init, the path
// setters, positioning start-up) forces a full release and start after the
// input; it is let through on one pick in kRestartOdds so that most inputs
// keep the engine loaded. Calls per input are bounded (kMostCalls), and route
// searches to kMostCostly per input.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "callfuzz/callfuzz.h"
#include "city_root.h"
#include "held_back.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_icon.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_m3d.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_poi.h"
#include "mapengine/mapengine_route.h"
#include "mapengine/mapengine_rtic.h"
#include "mapengine/mapengine_sim.h"
#include "mapengine/mapengine_tur.h"
#include "mapengine/mapengine_ugc.h"
#include "mapengine/mapengine_user.h"
#include "mapengine/mapengine_view.h"
#include "mapengine/mapengine_wrn.h"

namespace {

// Out texts without a length are given this much: more than any text the
// engine names.
constexpr size_t kTextRoom = 1024;
// Out numbers without a length: some exports fill a short table there.
constexpr size_t kNumberRoom = 64;
// Out records without a count: some exports fill one per route slot or per
// level there.
constexpr size_t kRecordRoom = 16;
// Point arrays counted in points, not numbers.
struct MapPoint {
  // InRoom<MapPoint>(32) answers a length in points, while the exports take a plain int32_t array
  // and a count of x, y pairs. The entries therefore cast data and pass length as it is: a length
  // of 5 stands for 10 numbers, or 40 bytes. Drawn as InRoom<int32_t>, a length of 5 would let the
  // export read 10 numbers from a block of 5. The cast relies on the struct holding two int32_t
  // and nothing else, so a further field would shift each point after the first.
  int32_t x, y;
};
// The same device for triples of floats, used by MEK_WorldAreaClip: a length of 4 vertices stands
// for 12 floats, or 48 bytes, behind the const float pointer the export receives. Order and type
// of the fields must stay as they are, since the cast reads them as one flat array.
struct Vertex {
  float x, y, z;
};

// Handle kinds: map objects the engine answered (main, views, overviews),
// those a call created (destroyed by the clean-up), routes.
constexpr size_t kMapObjects = 0;
// Kept apart from kMapObjects because these must be handed to MEK_DestroyMapObject by the host.
// The MEK_DestroyMapObject entry and CleanUp draw from this kind alone, so the main, view and
// overview objects, which no call created for the host, are not destroyed. The numbers name
// separate lists inside callfuzz::Input, so two kinds must not share a value.
constexpr size_t kCreatedObjects = 1;
constexpr size_t kRoutes = 2;
// Length of the slot arrays here, and the most routes CleanUp puts back before each clearing.
// ClearRoutes looks at no more than this many slots, so a route in a slot beyond them would stay
// on the kept list as if it were alive.
constexpr size_t kRouteSlots = 6;
// Kinds 0 to 9 are asked for at start-up. The arrays views and saved have one place more, 11 in
// all, because place 0 holds the main map object and kind k lies at k + 1.
constexpr int32_t kViewKinds = 10;
// Ids 0 to 90 are read at start-up and can be put back. Touch passes over higher ids, so the bound
// has to cover each id whose value the engine keeps; otherwise a value set by one input would be
// seen by the next.
constexpr uint32_t kParams = 91;
// Calls per input, and of those the ones that cost a route search: enough
// for any sequence a host makes between two frames.
constexpr size_t kMostCalls = 24;
constexpr int kMostCostly = 2;
// A call that starts or stops a whole module (or points it at new folders)
// is let through on one pick in this many: the restart it forces costs as
// much as a few hundred other inputs.
constexpr size_t kRestartOdds = 1024;

// The engine over the writer's city, started once per process, with what the
// clean-up after each input puts back: the settings and the views as they were
// at start-up.
struct Engine {
  // The members below are initialised in the order they are declared, and data, user and texts are
  // built from root or from one another. Moving root below them would read a pointer not yet set,
  // and moving texts up would copy strings not yet made. WriteCityRoot runs when the Engine is
  // constructed, before Start hands the folders to the map engine.
  std::unique_ptr<guidejnitest::CityRoot> root = guidejnitest::WriteCityRoot("127.0.0.1:9");
  std::string data = root->data.path();
  std::string user = root->data / "user/";
  // Passed to the c.Text draws in the table as ready-made texts beside the boundary ones, so that
  // path arguments can name folders that exist. The strings are copies taken at construction.
  std::vector<std::string> texts = {data, user, data + "dbdata/", "110100"};
  // Values read straight after a start, indexed by parameter id. They are read again after a
  // forced restart, so they describe the engine now running and not the first one.
  intptr_t params[kParams] = {};
  // Marks the ids this input has tried to set, whether or not the engine took the value. PutBack
  // writes back these alone, which spares up to 91 setter calls per input, and clears the marks as
  // it goes.
  bool touched[kParams] = {};
  // Addresses that belong to the engine, place 0 for the main map object. A null place means that
  // the engine answered no object for that kind, and both loops that copy records pass over it.
  // Each Start fetches the addresses again, because those of a released engine cannot be relied
  // on.
  tagMEKMAPOBJECT* views[kViewKinds + 1] = {};
  tagMEKMAPOBJECT saved[kViewKinds + 1] = {};
  // Settings of the safety alerts, positioning and own POIs the input
  // changed, with the values they had: the setter and its id and value.
  struct Setting {
    int (*set)(int32_t, int32_t);
    int32_t id, value;
  };
  std::vector<Setting> settings;
  // Set by the entries that add, change, delete or save downloaded own POIs or avoided roads,
  // before the call and whatever it returns. The two entries that clear a whole list leave it
  // alone, since they add nothing a later input could see.
  bool lists = false;  // avoided roads or own POIs changed
  bool restart = false;
  // Counts the searches asked for by this input, refused ones included; Costly raises it and the
  // end of the input sets it back to 0.
  int costly = 0;

  // A setting put back after the input, when its getter knew it (-1: unknown).
  void Undo(int (*set)(int32_t, int32_t), int32_t id, int32_t value) {
    if (value != -1) settings.push_back({set, id, value});
  }

  // Runs for the first input and again after a forced restart. Loading comes first because
  // parameters and map objects are asked of the loaded engine. The values read here are what
  // PutBack later restores, so nothing may change a setting or a view between the load and the
  // last line. The first two arguments both name the city's data folder, the third its user
  // folder.
  void Start() {
    // A result other than 1 ends the process at once. Going on would run input after input over an
    // engine that did not load, where calls could turn back early and the run would still look
    // successful.
    if (MEK_Initialize(data.c_str(), data.c_str(), user.c_str()) != 1) __builtin_trap();
    for (uint32_t id = 0; id < kParams; ++id) params[id] = MEK_GetParam(id);
    views[0] = MEK_GetMainMapObject();
    // Kind 3 goes to views[4] and kind 9 to views[10], the last place. The second argument is 0
    // for all of them, so view objects that another second argument may select are not among the
    // saved ones.
    for (int32_t kind = 0; kind < kViewKinds; ++kind) views[kind + 1] = MEK_GetViewMapObject(kind, 0);
    for (size_t i = 0; i <= kViewKinds; ++i) {
      // Copies the record and not the pointer, because calls can change the object in place. If
      // just the address were saved, there would be nothing left to restore from.
      if (views[i] != nullptr) saved[i] = *views[i];
    }
  }
  void Touch(uint32_t id) {
    // The fuzzed id can be any uint32_t, such as 0xFFFFFFFF, and it would otherwise index past the
    // 91 marks. Id 90 is marked, id 91 is passed over.
    if (id < kParams) touched[id] = true;
  }
  // Comes last in an input, after CleanUp and after a restart if there was one. Clean-up calls
  // such as ending a simulation or stopping guidance may themselves alter settings or views, so
  // restoring before them could leave their changes for the next input. The pointers in views must
  // be those of the running engine at this point, which Start has seen to.
  void PutBack() {
    for (auto it = settings.rbegin(); it != settings.rend(); ++it) it->set(it->id, it->value);
    settings.clear();
    // Ids are written back in rising order, whatever order the input set them in. After a restart
    // the marks from the input are still there, so the freshly read values are written once more
    // and the marks cleared with them.
    for (uint32_t id = 0; id < kParams; ++id) {
      if (touched[id]) MEK_SetParam(id, params[id]);
      touched[id] = false;
    }
    // The map objects are plain records the host reads and writes itself.
    for (size_t i = 0; i <= kViewKinds; ++i) {
      // Assigns over the object where it lies, so its address, which the engine and earlier
      // answers share, does not change. Changes are undone whether the export that made them
      // reported success or not.
      if (views[i] != nullptr) *views[i] = saved[i];
    }
  }
};
Engine& TheEngine() {
  // Made with new and never deleted, so no destructor runs at process exit while the library may
  // still use the folders. The static pointer keeps the object reachable, which is why a leak
  // checker such as LeakSanitizer does not count it. The first call writes the city; loading the
  // map engine waits for Start.
  static Engine* engine = new Engine;
  return *engine;
}
const std::vector<std::string>& Texts() { return TheEngine().texts; }

// Gate in front of calls that can leave the engine unfit for the next input. Its true answer also
// marks the input for a full restart, so an entry must make its call only after this returned
// true. Entries that ask twice need two passing picks in a row; the first one sets the mark even
// if the second turns the call away.
bool Restart(callfuzz::Input& c) {
  // The last pick, not the first: an input that ends here (every choice past
  // its end is the first) does not restart.
  if (c.Pick(kRestartOdds) != kRestartOdds - 1) return false;
  // Marked before the call and not after it, so that the restart follows whatever the call does or
  // answers. Of the picks 0 to 1023, just 1023 comes this far.
  TheEngine().restart = true;
  return true;
}
// Counts first and compares afterwards: the first two requests see 1 and 2 and pass, the third
// sees 3 and is refused, as are those after it. The two route planning entries share this count
// and must ask before they call the engine.
bool Costly() { return ++TheEngine().costly <= kMostCostly; }

// Null (the main map object), the main one, or one the engine answered and
// has not destroyed.
tagMEKMAPOBJECT* MapObject(callfuzz::Input& c) {
  switch (c.Pick(3)) {
    case 0:
      return nullptr;
    case 1:
      // Asked from the engine each time instead of taken from views[0], so the address belongs to
      // the engine as it stands now, also when an earlier call of this input released or
      // initialised it.
      return MEK_GetMainMapObject();
    default:
      // The flag chooses between objects the input created and those the engine answered. Objects
      // that were destroyed have been taken off the list of created ones, so their old addresses
      // are not offered again. Handles are stored as intptr_t, hence the cast back to a pointer.
      return reinterpret_cast<tagMEKMAPOBJECT*>(c.KeptHandle(c.Flag() ? kCreatedObjects : kMapObjects));
  }
}

// Routes are the engine's objects, handed over as addresses: null, or one the
// engine answered and has not freed.
tagMEKROUTE* Route(callfuzz::Input& c) { return reinterpret_cast<tagMEKROUTE*>(c.KeptHandle(kRoutes)); }
// Files a route under kRoutes once. The same address can be answered by planning, by the slot list
// and by MEK_StopGuide, and CleanUp puts each kept address into a slot to free it. A second entry
// would offer the same route for freeing again, or could outlive the first one's release and be
// handed out as a dead address. Null means that no route was answered and is not filed.
void KeepRoute(callfuzz::Input& c, tagMEKROUTE* route) {
  const intptr_t handle = reinterpret_cast<intptr_t>(route);
  if (route == nullptr) return;
  for (intptr_t kept : c.Kept(kRoutes)) {
    if (kept == handle) return;
  }
  c.Keep(kRoutes, handle);
}
// Clears the route slots; the routes in them are freed when it succeeds.
int ClearRoutes(callfuzz::Input& c) {
  // The addresses have to be read before the clearing, because afterwards the slots no longer name
  // the routes that were freed. The array starts as null, so a place the export does not write
  // holds no stray address.
  tagMEKROUTE* slots[kRouteSlots] = {};
  const int n = MEK_GetGuideRouteList(slots, kRouteSlots);
  const int cleared = MEK_ClearGuideRoute();
  // Kept entries go away just when the export answered 1. After a failure the routes count as
  // alive, and dropping them would leave nobody to free them. The index is held below both the
  // answered count and the array's length, so a count above 6 does not read past slots, and a
  // negative one gives no round.
  for (int i = 0; cleared == 1 && i < n && i < static_cast<int>(kRouteSlots); ++i) {
    // Taken off the list so that Route() no longer hands this address to a later call and CleanUp
    // does not put it into a slot again.
    c.Release(kRoutes, reinterpret_cast<intptr_t>(slots[i]));
  }
  return cleared;
}

// The clean-up a host makes when it leaves a map screen: simulation, track
// replay and navigation ended, guidance stopped, every route freed (those the
// input planned or loaded, through the slots as a host frees them), avoided
// roads and its own POIs cleared, the map objects it made destroyed.
void CleanUp(callfuzz::Input& c) {
  // Running activities are ended first, while the routes they may be working on still exist. The
  // calls are made without checking whether the input started anything, so each of them must
  // accept being called when there is nothing to end.
  MEK_EndSimulate();
  MEK_StopTrackNavi();
  MEK_EndTrackReplay();
  MEK_OLR_RouteEnd();
  // If the input had the answered route already, KeepRoute ignores the repeat; otherwise this is
  // where its address is learnt, in time for the loop below to free it. A null answer is ignored
  // too.
  KeepRoute(c, MEK_StopGuide());
  // Frees what the input left in the slots and empties them, so that the loop starts with room for
  // routes that were never added or had been taken out.
  ClearRoutes(c);
  // Frees the remaining routes in batches by way of the slots. With 14 routes left and all of them
  // accepted, the rounds take 6, 6 and 2. A successful round shortens the kept list through
  // ClearRoutes, and the list running empty is the normal end.
  while (!c.Kept(kRoutes).empty()) {
    const std::vector<intptr_t> left = c.Kept(kRoutes);
    size_t added = 0;
    for (size_t i = 0; i < left.size() && added < kRouteSlots; ++i) {
      // Counts just the routes the engine accepted. One that is refused takes up no place, so
      // later ones are still tried: of 8 left with 2 refused, the other 6 all go in.
      if (MEK_AddGuideRoute(reinterpret_cast<tagMEKROUTE*>(left[i])) == 1) ++added;
    }
    // Two ways out when no progress is possible. If the engine accepted none of the routes, the
    // next round would meet the same refusals; if clearing fails, the kept list does not shrink.
    // Without this test the loop could turn for ever on a route that cannot be freed.
    if (added == 0 || ClearRoutes(c) != 1) break;
  }
  // Both lists are written to the user folder at every change: cleared only
  // when the input changed them.
  if (TheEngine().lists) {
    // One flag serves both lists, so each is cleared even if the input changed just the other.
    // Without this the POIs and avoided roads would pile up in the user folder from input to
    // input, and results would depend on what ran before.
    MEK_DelAllAvoidInfo();
    MEK_UGC_ClearAllPOI();
  }
  const std::vector<intptr_t> created = c.Kept(kCreatedObjects);
  // The entries are not released from the list, because the Input object ends with this call of
  // the fuzz entry point and nothing draws a handle from it after CleanUp.
  for (intptr_t object : created) MEK_DestroyMapObject(reinterpret_cast<tagMEKMAPOBJECT*>(object));
}

// An entry is a name and a function that draws the arguments and makes the call. Where an export
// takes a block and its length, both come from one InRoom or OutRoom drawn in a statement of its
// own, so the two belong together. A value needed twice is likewise drawn first. C++ leaves the
// order of evaluation among the arguments of a call open, so draws written inside an argument list
// may take their choices in a different order under another compiler.
const callfuzz::Export kExports[] = {
    {"MEK_Initialize", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_Initialize(c.Text(kTextRoom, Texts()), c.Text(kTextRoom, Texts()), c.Text(kTextRoom, Texts())); }},
    {"MEK_Release", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_Release(); }},
    {"MEK_POI_Init", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_POI_Init(c.Text(kTextRoom, Texts()), c.Text(kTextRoom, Texts()), c.Text(kTextRoom, Texts())); }},
    {"MEK_POI_Uninit", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_POI_Uninit(); }},
    {"MEK_SetParam", [](callfuzz::Input& c) {
      const uint32_t id = c.Int<uint32_t>();
      // The id is held in a variable because the mark and the setter must name the same one. It is
      // marked ahead of the call, so the old value is put back whatever the setter does with the
      // new one.
      TheEngine().Touch(id);
      MEK_SetParam(id, c.Int<intptr_t>());
    }},
    {"MEK_GetParam", [](callfuzz::Input& c) { MEK_GetParam(c.Int<uint32_t>()); }},
    {"MEK_GetLastError", [](callfuzz::Input& c) { MEK_GetLastError(); }},
    {"MEK_CalcDistance", [](callfuzz::Input& c) { MEK_CalcDistance(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_GetMultiPtSQ", [](callfuzz::Input& c) { const auto r0 = c.InRoom<MapPoint>(32); MEK_GetMultiPtSQ(reinterpret_cast<const int32_t*>(r0.data), r0.length); }},
    {"MEK_GetMapEngineVer", [](callfuzz::Input& c) { MEK_GetMapEngineVer(c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"MEK_GetVersion", [](callfuzz::Input& c) { MEK_GetVersion(c.Text(kTextRoom, Texts()), c.Out<tagMEKDATAINFO>(kRecordRoom)); }},
    {"MEK_GetDataVer", [](callfuzz::Input& c) { MEK_GetDataVer(c.Text(kTextRoom, Texts()), c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"MEK_DataVerCompare", [](callfuzz::Input& c) { MEK_DataVerCompare(c.In<tagMEKVERSION>(), c.In<tagMEKVERSION>()); }},
    {"MEK_NaviVerCompDataVer", [](callfuzz::Input& c) { MEK_NaviVerCompDataVer(c.In<tagMEKVERSION>(), c.In<tagMEKVERSION>()); }},
    {"MEK_GetNaviDataStatus", [](callfuzz::Input& c) { MEK_GetNaviDataStatus(c.Text(kTextRoom, Texts())); }},
    {"MEK_GetMapOffset", [](callfuzz::Input& c) { MEK_GetMapOffset(c.Text(kTextRoom, Texts()), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_GetMapCode4Trask", [](callfuzz::Input& c) { MEK_GetMapCode4Trask(c.Text(kTextRoom, Texts()), c.Out<char>(kTextRoom)); }},
    {"MEK_WGSToQZ", [](callfuzz::Input& c) { MEK_WGSToQZ(c.Int<int>(), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_SPCodeToWorld", [](callfuzz::Input& c) { MEK_SPCodeToWorld(c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom), c.Text(kTextRoom, Texts())); }},
    {"MEK_WorldToSPCode", [](callfuzz::Input& c) { MEK_WorldToSPCode(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<char>(kTextRoom)); }},
    {"MEK_Uncompress", [](callfuzz::Input& c) { const auto r2 = c.InRoom<uint8_t>(64); MEK_Uncompress(c.Out<uint8_t>(kNumberRoom), c.Out<uint32_t>(kNumberRoom), r2.data, static_cast<uint32_t>(r2.length)); }},
    {"MEK_SetWebMode", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_SetWebMode(); }},
    {"MEK_GetMainMapObject", [](callfuzz::Input& c) { c.Keep(kMapObjects, reinterpret_cast<intptr_t>(MEK_GetMainMapObject())); }},
    {"MEK_GetViewMapObject", [](callfuzz::Input& c) { c.Keep(kMapObjects, reinterpret_cast<intptr_t>(MEK_GetViewMapObject(c.Int<int32_t>(), c.Int<int32_t>()))); }},
    {"MEK_SetMapAngle", [](callfuzz::Input& c) { MEK_SetMapAngle(MapObject(c), c.Int<int32_t>()); }},
    {"MEK_SetMapMode", [](callfuzz::Input& c) { MEK_SetMapMode(MapObject(c), c.Int<int32_t>()); }},
    {"MEK_ZoomMap", [](callfuzz::Input& c) { MEK_ZoomMap(MapObject(c), c.Int<int32_t>()); }},
    {"MEK_MoveMap", [](callfuzz::Input& c) { MEK_MoveMap(MapObject(c), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_SetMapViewParam", [](callfuzz::Input& c) { MEK_SetMapViewParam(c.Int<int32_t>(), c.Int<int32_t>(), MapObject(c)); }},
    {"MEK_GetMatrixInfo", [](callfuzz::Input& c) { MEK_GetMatrixInfo(c.Out<ViewRecord>(kRecordRoom), MapObject(c)); }},
    {"MEK_SetMapMovieScale", [](callfuzz::Input& c) { MEK_SetMapMovieScale(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), MapObject(c)); }},
    {"MEK_SetMapMovieAngle", [](callfuzz::Input& c) { MEK_SetMapMovieAngle(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Real<double>(), MapObject(c)); }},
    {"MEK_TransfTo3dWor", [](callfuzz::Input& c) { MEK_TransfTo3dWor(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<float>(kNumberRoom), c.Out<float>(kNumberRoom), c.Out<float>(kNumberRoom), MapObject(c)); }},
    {"MEK_MAP_SetLocInfo", [](callfuzz::Input& c) { MEK_MAP_SetLocInfo(c.In<tagMEKLOCINFO>(), MapObject(c)); }},
    {"MEK_GetCarId", [](callfuzz::Input& c) { MEK_GetCarId(c.Int<int32_t>(), MapObject(c)); }},
    {"MEK_ConvertCoord", [](callfuzz::Input& c) { MEK_ConvertCoord(c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom), MapObject(c)); }},
    {"MEK_Set3DMapInfo", [](callfuzz::Input& c) { MEK_Set3DMapInfo(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_GetCountryAreaCode", [](callfuzz::Input& c) { MEK_GetCountryAreaCode(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_POI_GetIndexVersion", [](callfuzz::Input& c) { MEK_POI_GetIndexVersion(c.Text(kTextRoom, Texts()), c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"MEK_SetTrafficEvent", [](callfuzz::Input& c) { const auto r0 = c.InRoom<uint8_t>(64); MEK_SetTrafficEvent(r0.data, static_cast<int32_t>(r0.length)); }},
    {"MEK_RTIC_SetTrafficInfo", [](callfuzz::Input& c) { const auto r0 = c.OutRoom<tagMEKRTICINFO>(64); MEK_RTIC_SetTrafficInfo(r0.data, static_cast<int32_t>(r0.length), c.Int<int32_t>()); }},
    {"MEK_StartSimulate", [](callfuzz::Input& c) { MEK_StartSimulate(); }},
    {"MEK_EndSimulate", [](callfuzz::Input& c) { MEK_EndSimulate(); }},
    {"MEK_GetCurrentGuideRoute", [](callfuzz::Input& c) { KeepRoute(c, reinterpret_cast<tagMEKROUTE*>(MEK_GetCurrentGuideRoute())); }},
    {"MEK_GUIDE_UpdateTrafficInfo", [](callfuzz::Input& c) { MEK_GUIDE_UpdateTrafficInfo(reinterpret_cast<intptr_t>(Route(c))); }},
    {"MEK_GUIDE_SetLocInfo", [](callfuzz::Input& c) { MEK_GUIDE_SetLocInfo(c.In<tagMEKLOCINFO>(), c.In<tagMEKGPSPOINT>()); }},
    {"MEK_GetNavigateInfo", [](callfuzz::Input& c) { const auto r2 = c.OutRoom<char>(64); MEK_GetNavigateInfo(c.Out<tagMEKGUIDEINFO>(kRecordRoom), c.Out<tagMEKVOICEPROMPT>(kRecordRoom), r2.data, static_cast<int32_t>(r2.length), c.Int<int32_t>()); }},
    {"MEK_GetNaviSound", [](callfuzz::Input& c) { MEK_GetNaviSound(c.Out<tagMEKVOICEPROMPT>(kRecordRoom), c.Out<char>(kTextRoom)); }},
    {"MEK_GetManeuverString", [](callfuzz::Input& c) { MEK_GetManeuverString(c.Int<int32_t>()); }},
    {"MEK_GetManeuvers", [](callfuzz::Input& c) { const auto r0 = c.OutRoom<tagMEKMANEUVER>(64); MEK_GetManeuvers(r0.data, static_cast<int32_t>(r0.length), c.Int<int32_t>()); }},
    {"MEK_GetSignPost", [](callfuzz::Input& c) { const auto r0 = c.OutRoom<tagMEKSIGNPOST>(64); MEK_GetSignPost(r0.data, static_cast<int32_t>(r0.length), c.Int<int32_t>()); }},
    {"MEK_GetGuidePost", [](callfuzz::Input& c) { const auto r0 = c.OutRoom<tagMEKGUIDEPOST>(64); MEK_GetGuidePost(r0.data, static_cast<int32_t>(r0.length)); }},
    {"MEK_GetGuideRoadList", [](callfuzz::Input& c) { MEK_GetGuideRoadList(Route(c), c.Out<tagMEKGUIDEROAD*>(), c.Int<int32_t>()); }},
    {"MEK_FreeGuideRoadList", [](callfuzz::Input& c) { MEK_FreeGuideRoadList(c.Out<tagMEKGUIDEROAD*>(), c.Int<int32_t>()); }},
    {"MEK_GetGuideRouteCityList", [](callfuzz::Input& c) { MEK_GetGuideRouteCityList(c.Out<int32_t>(kNumberRoom), c.Int<int32_t>()); }},
    {"MEK_GetStartDirection", [](callfuzz::Input& c) { MEK_GetStartDirection(c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_GetRoadShapePoint", [](callfuzz::Input& c) { MEK_GetRoadShapePoint(c.Out<int32_t*>(), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom), c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_GetGuideRoadID", [](callfuzz::Input& c) { const auto r3 = c.OutRoom<int32_t>(64); MEK_GetGuideRoadID(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), r3.data, static_cast<int32_t>(r3.length)); }},
    {"MEK_GetLastMissedWaypoint", [](callfuzz::Input& c) { MEK_GetLastMissedWaypoint(); }},
    {"MEK_GetPathStatisticInfo", [](callfuzz::Input& c) { MEK_GetPathStatisticInfo(Route(c), c.Out<tagMEKPATHSTATISTIC>(kRecordRoom), c.Int<int32_t>()); }},
    {"MEK_GetMultPathStatisticInfo", [](callfuzz::Input& c) { MEK_GetMultPathStatisticInfo(c.Out<tagMEKPATHSTATISTIC>(kRecordRoom)); }},
    {"MEK_AddGuideRoute", [](callfuzz::Input& c) { MEK_AddGuideRoute(Route(c)); }},
    {"MEK_RemoveGuideRoute", [](callfuzz::Input& c) { MEK_RemoveGuideRoute(Route(c)); }},
    {"MEK_DelGuideRoute", [](callfuzz::Input& c) {
      // Held in a variable since the address is needed again after the call, when the route itself
      // may be gone. From then on it serves as a number to look up and is not followed.
      tagMEKROUTE* route = Route(c);
      // Released on 1 alone. A route the engine did not delete must stay on the list, or CleanUp
      // would not free it; a route that was deleted must leave it, or a later draw would pass a
      // dead address.
      if (MEK_DelGuideRoute(route) == 1) c.Release(kRoutes, reinterpret_cast<intptr_t>(route));
    }},
    {"MEK_GetGuideRouteList", [](callfuzz::Input& c) {
      const auto r0 = c.OutRoom<tagMEKROUTE*>(kRouteSlots);
      const int n = MEK_GetGuideRouteList(r0.data, r0.length);
      // The null test is needed because OutRoom can answer a null block, and the two bounds
      // because the export's count need not fit the room drawn. The list can show addresses the
      // input has not kept yet, so each is passed through KeepRoute, which drops the repeats.
      for (int i = 0; r0.data != nullptr && i < n && i < r0.length; ++i) KeepRoute(c, r0.data[i]);
    }},
    {"MEK_ClearGuideRoute", [](callfuzz::Input& c) { ClearRoutes(c); }},
    {"MEK_ConfirmCurRoute", [](callfuzz::Input& c) { MEK_ConfirmCurRoute(); }},
    {"MEK_ChangeSelRoute", [](callfuzz::Input& c) { MEK_ChangeSelRoute(c.Int<int32_t>()); }},
    {"MEK_StartGuide", [](callfuzz::Input& c) { MEK_StartGuide(Route(c)); }},
    {"MEK_StopGuide", [](callfuzz::Input& c) { KeepRoute(c, MEK_StopGuide()); }},
    {"MEK_GetGuideRouteInfo", [](callfuzz::Input& c) { MEK_GetGuideRouteInfo(Route(c), c.Out<tagMEKGUIDEROUTEINFO>(kRecordRoom)); }},
    {"MEK_SetGuideRouteJourneyPoints", [](callfuzz::Input& c) { const auto r1 = c.InRoom<tagMEKPOI>(64); MEK_SetGuideRouteJourneyPoints(Route(c), r1.data, static_cast<int32_t>(r1.length)); }},
    {"MEK_GetGuideRouteJourneyPoints", [](callfuzz::Input& c) { MEK_GetGuideRouteJourneyPoints(Route(c), c.Out<tagMEKPOI*>()); }},
    {"MEK_GetTrafficStreamEventPos", [](callfuzz::Input& c) { MEK_GetTrafficStreamEventPos(Route(c), c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_LoadNetGuideRoad", [](callfuzz::Input& c) { MEK_LoadNetGuideRoad(c.Out<tagMEKNETROUTE>(kRecordRoom)); }},
    {"MEK_GetDestinations", [](callfuzz::Input& c) { MEK_GetDestinations(c.Out<tagMEKBINDROAD*>()); }},
    {"MEK_GetMapObjectInfo", [](callfuzz::Input& c) { MEK_GetMapObjectInfo(MapObject(c), c.Out<tagMEKMAPOBJECTINFO>(kRecordRoom)); }},
    {"MEK_GetRoadPicInfo", [](callfuzz::Input& c) {
      tagMEKROADPICINFO** out = c.Out<tagMEKROADPICINFO*>();
      const int32_t n = MEK_GetRoadPicInfo(out, c.Int<int32_t>(), c.Int<int32_t>());
      // The records are the caller's once answered, so leaving them would show up as a leak made
      // by this harness. The count goes back as answered, also when it is zero or negative. With a
      // null out there is no place the records could have been stored, so nothing is freed.
      if (out != nullptr) MEK_FreeRoadPicInfo(out, n);
    }},
    {"MEK_FreeRoadPicInfo", [](callfuzz::Input& c) { MEK_FreeRoadPicInfo(c.Out<tagMEKROADPICINFO*>(), c.Int<int32_t>()); }},
    {"MEK_GetShapNodeInfo", [](callfuzz::Input& c) {
      // The shapes are the caller's: freed as a host frees them.
      tagMEKSHAPENODE** out = c.Out<tagMEKSHAPENODE*>();
      // Plan nodes link to the next one: zeroed, as no plan made them.
      const auto chain = c.OutRoom<tagMEKPATHNODE>(kRecordRoom);
      // The node count is taken from the same draw as the nodes, so the export is told of as many
      // as the block holds, at most 16. out may be null here and is passed on as it is.
      const int32_t n = MEK_GetShapNodeInfo(out, chain.length, chain.data);
      if (out != nullptr) MEK_FreeShapNodeInfo(out, n);
    }},
    {"MEK_FreeShapNodeInfo", [](callfuzz::Input& c) { MEK_FreeShapNodeInfo(c.Out<tagMEKSHAPENODE*>(), c.Int<int32_t>()); }},
    {"MEK_SaveGuideData", [](callfuzz::Input& c) { MEK_SaveGuideData(Route(c), c.Text(kTextRoom, Texts()), c.Int<int32_t>()); }},
    {"MEK_LoadGuideData", [](callfuzz::Input& c) { KeepRoute(c, MEK_LoadGuideData(c.Text(kTextRoom, Texts()))); }},
    {"MEK_SetDeviateParam", [](callfuzz::Input& c) { MEK_SetDeviateParam(c.In<tagMEKDEVIATEPARAM>()); }},
    {"MEK_IsNeedToCheckDeviate", [](callfuzz::Input& c) { MEK_IsNeedToCheckDeviate(); }},
    {"MEK_CheckDeviate", [](callfuzz::Input& c) { MEK_CheckDeviate(c.In<tagMEKBINDROAD>()); }},
    {"MEK_PrepareRecalculate", [](callfuzz::Input& c) { MEK_PrepareRecalculate(); }},
    {"MEK_SetDetour", [](callfuzz::Input& c) { MEK_SetDetour(c.Int<int32_t>()); }},
    {"MEK_CreateMapObject", [](callfuzz::Input& c) { c.Keep(kCreatedObjects, reinterpret_cast<intptr_t>(MEK_CreateMapObject(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.In<int32_t>(4)))); }},
    {"MEK_DestroyMapObject", [](callfuzz::Input& c) {
      // Only a map object a call made is the host's to destroy.
      tagMEKMAPOBJECT* object = reinterpret_cast<tagMEKMAPOBJECT*>(c.KeptHandle(kCreatedObjects));
      MEK_DestroyMapObject(object);
      // Taken off the list without a look at any answer, unlike MEK_DelGuideRoute. A destroyed
      // object left on the list could be drawn by MapObject for a later call, and CleanUp would
      // destroy it a second time.
      c.Release(kCreatedObjects, reinterpret_cast<intptr_t>(object));
    }},
    {"MEK_GetPathObject", [](callfuzz::Input& c) { MEK_GetPathObject(Route(c), c.Out<tagMEKPATHOBJECT>(kRecordRoom), MapObject(c)); }},
    {"MEK_FreePathObject", [](callfuzz::Input& c) { MEK_FreePathObject(c.Out<tagMEKPATHOBJECT>(kRecordRoom)); }},
    {"MEK_GetGuideArrow", [](callfuzz::Input& c) { MEK_GetGuideArrow(c.Out<tagMEKGUIDEARROW*>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), MapObject(c)); }},
    {"MEK_GetOverviewMapObject", [](callfuzz::Input& c) { c.Keep(kMapObjects, reinterpret_cast<intptr_t>(MEK_GetOverviewMapObject(c.In<tagMEKOVERVIEWREQUEST>()))); }},
    {"MEK_GetCurOverviewMapObject", [](callfuzz::Input& c) { c.Keep(kMapObjects, reinterpret_cast<intptr_t>(MEK_GetCurOverviewMapObject(c.Int<int32_t>()))); }},
    {"MEK_GetOverview", [](callfuzz::Input& c) { MEK_GetOverview(c.Out<tagMEKOVERVIEWDATA*>(), c.Int<int32_t>(), c.Int<int32_t>(), MapObject(c)); }},
    {"MEK_FreeMapViewObject", [](callfuzz::Input& c) { MEK_FreeMapViewObject(c.Out<tagMEKOVERVIEWDATA*>()); }},
    {"MEK_GetPathView", [](callfuzz::Input& c) { MEK_GetPathView(Route(c), MapObject(c), c.Int<int32_t>(), c.Int<int32_t>(), c.Out<tagMEKOVERVIEWDATA*>()); }},
    {"MEK_GetZoomObject", [](callfuzz::Input& c) { MEK_GetZoomObject(c.Out<tagMEKZOOMOBJECT>(kRecordRoom)); }},
    {"MEK_GetZoomObjectEx", [](callfuzz::Input& c) { MEK_GetZoomObjectEx(c.Out<tagMEKZOOMOBJECT>(), c.Int<int32_t>(), c.Out<int32_t>()); }},
    {"MEK_FreeZoomObjectEx", [](callfuzz::Input& c) { MEK_FreeZoomObjectEx(c.Out<tagMEKZOOMOBJECT>(kRecordRoom)); }},
    {"MEK_GetBMPBuf", [](callfuzz::Input& c) { MEK_GetBMPBuf(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Out<uint32_t>(kNumberRoom), c.Out<const uint8_t*>()); }},
    {"MEK_GetBMPBufForNetWork", [](callfuzz::Input& c) { MEK_GetBMPBufForNetWork(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Out<uint32_t>(kNumberRoom), c.Out<const uint8_t*>()); }},
    {"MEK_GetBmpBufByRealType", [](callfuzz::Input& c) { MEK_GetBmpBufByRealType(c.Int<int32_t>(), c.Out<uint32_t>(kNumberRoom), c.Out<const uint8_t*>()); }},
    {"MEK_GetSumType", [](callfuzz::Input& c) { MEK_GetSumType(c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_LoadMergIcon", [](callfuzz::Input& c) { MEK_LoadMergIcon(c.Out<tagMEKMERGICON>(kRecordRoom), c.Out<const uint16_t*>()); }},
    {"MEK_UnloadMergIcon", [](callfuzz::Input& c) { MEK_UnloadMergIcon(c.Out<const uint16_t*>()); }},
    {"MEK_LOC_Init", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_LOC_Init(c.In<tagMEKLOCCONFIG>(), c.In<tagMEKLOCSTORAGE>()); }},
    {"MEK_LOC_UnInit", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_LOC_UnInit(); }},
    {"MEK_LOC_SetMode", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_LOC_SetMode(c.Int<int32_t>()); }},
    {"MEK_LOC_SetParam", [](callfuzz::Input& c) { if (!Restart(c)) return; MEK_LOC_SetParam(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_LOC_GetParam", [](callfuzz::Input& c) { MEK_LOC_GetParam(c.Int<int32_t>()); }},
    {"MEK_LOC_GetLocInfo", [](callfuzz::Input& c) { MEK_LOC_GetLocInfo(c.Out<tagMEKLOCINFO>(kRecordRoom)); }},
    {"MEK_LOC_GetDateTime", [](callfuzz::Input& c) { MEK_LOC_GetDateTime(c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_LOC_GetStorage", [](callfuzz::Input& c) { MEK_LOC_GetStorage(c.Out<tagMEKLOCSTORAGE>(kRecordRoom)); }},
    {"MEK_LOC_IsNeedPacketData", [](callfuzz::Input& c) { MEK_LOC_IsNeedPacketData(c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_LOC_PacketDataFromMap", [](callfuzz::Input& c) { MEK_LOC_PacketDataFromMap(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<tagMEKMAPLINEPACKET>(kRecordRoom)); }},
    {"MEK_LOC_UpdateGuideRoadId", [](callfuzz::Input& c) { const auto r1 = c.InRoom<int32_t>(kNumberRoom); MEK_LOC_UpdateGuideRoadId(r1.length, r1.data); }},
    {"MEK_LOC_SetCarPos", [](callfuzz::Input& c) { MEK_LOC_SetCarPos(c.In<tagMEKCARPOS>()); }},
    {"MEK_LOC_SetSignInfo", [](callfuzz::Input& c) {  // room for every sign type's record
      MEK_LOC_SetSignInfo(c.Int<int32_t>(), c.Int<int32_t>(), c.In<tagMEKSIGNDATA>()); }},
    {"MEK_LOC_GeneratePos", [](callfuzz::Input& c) { MEK_LOC_GeneratePos(c.Int<int32_t>()); }},
    {"MEK_LOC_GetParallelRoad", [](callfuzz::Input& c) { const auto r0 = c.OutRoom<tagMEKPARALLELROAD>(64); MEK_LOC_GetParallelRoad(r0.data, static_cast<int>(r0.length)); }},
    {"MEK_LOC_GetConnectRoad", [](callfuzz::Input& c) { const auto r0 = c.OutRoom<tagMEKCONNECTROAD>(64); MEK_LOC_GetConnectRoad(r0.data, static_cast<int>(r0.length), c.Int<int32_t>()); }},
    {"MEK_LOC_GetLogString", [](callfuzz::Input& c) { const auto r0 = c.OutRoom<char>(64); MEK_LOC_GetLogString(r0.data, static_cast<int32_t>(r0.length)); }},
    {"MEK_LOC_ExtendedData", [](callfuzz::Input& c) { MEK_LOC_ExtendedData(c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_GetBlockDatabyMeshNo", [](callfuzz::Input& c) { MEK_GetBlockDatabyMeshNo(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Out<uint32_t>(kNumberRoom), c.Out<const uint8_t*>()); }},
    {"MEK_GetBlockDataInfo", [](callfuzz::Input& c) { MEK_GetBlockDataInfo(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom), c.Int<int32_t>()); }},
    {"MEK_Get3DObjectBuf", [](callfuzz::Input& c) { MEK_Get3DObjectBuf(c.Int<int32_t>(), c.Out<uint32_t>(kNumberRoom), c.Out<const uint8_t*>()); }},
    {"MEK_DAT_GetAdareaDirList", [](callfuzz::Input& c) {
      const char* root = c.Text(kTextRoom, Texts());
      const int32_t code = c.Int<int32_t>();
      const auto r2 = c.OutRoom<tagMEKAREADIR>(kRecordRoom);
      MEK_DAT_GetAdareaDirList(root, code, r2.data, r2.length);
    }},
    {"MEK_GetAdmincodeEx", [](callfuzz::Input& c) { MEK_GetAdmincodeEx(c.Int<int32_t>(), c.Int<int32_t>(), c.Text(kTextRoom, Texts())); }},
    {"MEK_GetAdmincode", [](callfuzz::Input& c) { MEK_GetAdmincode(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_MAP_FreeAllMeshData", [](callfuzz::Input& c) { MEK_MAP_FreeAllMeshData(); }},
    {"MEK_GetDataByMeshNo", [](callfuzz::Input& c) { MEK_GetDataByMeshNo(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom), c.Out<tagMEKMESHDATA*>()); }},
    {"MEK_MAP_GetPointArrayArrival", [](callfuzz::Input& c) {
      // Points are x, y pairs: the count is of pairs.
      const auto r0 = c.InRoom<MapPoint>(32);
      MEK_MAP_GetPointArrayArrival(reinterpret_cast<const int32_t*>(r0.data), r0.length);
    }},
    {"MEK_GetMapDataInfo", [](callfuzz::Input& c) { MEK_GetMapDataInfo(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_GetNearestRoad", [](callfuzz::Input& c) { MEK_GetNearestRoad(c.Int<int32_t>(), c.Out<tagMEKBINDROAD*>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_GetNearestRoadEx", [](callfuzz::Input& c) { MEK_GetNearestRoadEx(c.Int<int32_t>(), c.Out<tagMEKBINDROAD*>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_GetBindRoadbyName", [](callfuzz::Input& c) { MEK_GetBindRoadbyName(c.Out<tagMEKBINDROAD*>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Text(kTextRoom, Texts())); }},
    {"MEK_GetRoadInfo", [](callfuzz::Input& c) { MEK_GetRoadInfo(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_CalDistByCarInfo", [](callfuzz::Input& c) { MEK_CalDistByCarInfo(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_GetMapLine", [](callfuzz::Input& c) { MEK_GetMapLine(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Out<tagMEKMAPLINEPACKET*>()); }},
    {"MEK_GetBindRoad", [](callfuzz::Input& c) { MEK_GetBindRoad(c.Out<tagMEKBINDROAD*>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_GetBindRoadbyChinaId", [](callfuzz::Input& c) { MEK_GetBindRoadbyChinaId(c.Out<tagMEKBINDROAD>(kRecordRoom), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_GetParallelRoad", [](callfuzz::Input& c) { MEK_GetParallelRoad(c.In<int32_t>(3), c.Out<tagMEKBINDROAD*>()); }},
    {"MEK_GetBindRoadInfoEx", [](callfuzz::Input& c) { const auto r0 = c.OutRoom<tagMEKBINDROADINFO>(64); MEK_GetBindRoadInfoEx(r0.data, static_cast<int32_t>(r0.length)); }},
    {"MEK_GetCurRoadName", [](callfuzz::Input& c) { const auto r0 = c.OutRoom<char>(64); MEK_GetCurRoadName(r0.data, static_cast<int32_t>(r0.length), c.Int<int32_t>()); }},
    {"MEK_GetNearByInfo", [](callfuzz::Input& c) { MEK_GetNearByInfo(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Out<tagMEKNEARBYINFO>(kRecordRoom)); }},
    {"MEK_GetMapDetailInfo", [](callfuzz::Input& c) { MEK_GetMapDetailInfo(c.Out<tagMEKMAPDETAIL>(kRecordRoom), MapObject(c)); }},
    {"MEK_GetAvoidRoadInfo", [](callfuzz::Input& c) { MEK_GetAvoidRoadInfo(c.Out<tagMEKAVOIDINFO>(kRecordRoom), c.Out<tagMEKAVOIDLINE*>(), c.Out<int32_t>(kNumberRoom), c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_GetAreaObject", [](callfuzz::Input& c) { MEK_GetAreaObject(c.Out<const void*>(), MapObject(c)); }},
    {"MEK_GetLineObject", [](callfuzz::Input& c) { MEK_GetLineObject(c.Out<const void*>(), MapObject(c)); }},
    {"MEK_GetWorldAreaObj", [](callfuzz::Input& c) { MEK_GetWorldAreaObj(c.Out<const void*>(), MapObject(c)); }},
    {"MEK_GetWorldLineObj", [](callfuzz::Input& c) { MEK_GetWorldLineObj(c.Out<const void*>(), MapObject(c)); }},
    {"MEK_GetPointObject", [](callfuzz::Input& c) { MEK_GetPointObject(c.Out<tagMEKLABELOBJECT*>(), MapObject(c)); }},
    {"MEK_GetWorldPointObj", [](callfuzz::Input& c) { MEK_GetWorldPointObj(c.Out<tagMEKLABELOBJECT*>(), MapObject(c)); }},
    {"MEK_GetArrowObject", [](callfuzz::Input& c) { MEK_GetArrowObject(c.Out<tagMEKARROWOBJECT*>(), MapObject(c)); }},
    {"MEK_SetFontSize", [](callfuzz::Input& c) { const auto r0 = c.InRoom<int32_t>(64); MEK_SetFontSize(r0.data, static_cast<int32_t>(r0.length)); }},
    {"MEK_SetSpecialPoi", [](callfuzz::Input& c) { const auto r1 = c.InRoom<int32_t>(kNumberRoom); MEK_SetSpecialPoi(r1.length, r1.data); }},
    {"MEK_SetUserPOITypes", [](callfuzz::Input& c) { const auto r1 = c.InRoom<int32_t>(kNumberRoom); MEK_SetUserPOITypes(r1.length, r1.data); }},
    {"MEK_GetTextByIndex", [](callfuzz::Input& c) { const auto r0 = c.InRoom<uint16_t>(64); const auto r2 = c.OutRoom<char>(64); MEK_GetTextByIndex(r0.data, static_cast<int>(r0.length), r2.data, static_cast<int>(r2.length)); }},
    {"MEK_SetCurAdarea", [](callfuzz::Input& c) { MEK_SetCurAdarea(c.Int<int32_t>()); }},
    {"MEK_GetAdareaDataFlagEx", [](callfuzz::Input& c) { MEK_GetAdareaDataFlagEx(c.Text(kTextRoom, Texts()), c.Int<int>()); }},
    {"MEK_GetAdareaInfoEx", [](callfuzz::Input& c) { MEK_GetAdareaInfoEx(c.Int<int32_t>(), c.Out<tagMEKADAREA>(kRecordRoom)); }},
    {"MEK_GetCurAdareaInfoEx", [](callfuzz::Input& c) { MEK_GetCurAdareaInfoEx(c.Out<tagMEKADAREA>(kRecordRoom)); }},
    {"MEK_GetAdareaInfoExChn", [](callfuzz::Input& c) { MEK_GetAdareaInfoExChn(c.Int<int32_t>(), c.Out<tagMEKADAREA>(kRecordRoom)); }},
    {"MEK_GetAdareaInfo", [](callfuzz::Input& c) { MEK_GetAdareaInfo(c.Int<int32_t>(), c.Out<const tagMEKADAREAITEM*>()); }},
    {"MEK_GetHasDBAdareaList", [](callfuzz::Input& c) { const auto r0 = c.OutRoom<tagMEKADAREAITEM>(kRecordRoom); MEK_GetHasDBAdareaList(r0.data, r0.length, c.Int<int>()); }},
    {"MEK_GetAdareaCoordPoint", [](callfuzz::Input& c) { MEK_GetAdareaCoordPoint(c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_GetAdareaAddedInfo", [](callfuzz::Input& c) { MEK_GetAdareaAddedInfo(c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_GetAdareaPoiCount", [](callfuzz::Input& c) { MEK_GetAdareaPoiCount(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_GetAdareaCodeByCtryCode", [](callfuzz::Input& c) { MEK_GetAdareaCodeByCtryCode(c.Int<int32_t>()); }},
    {"MEK_GetAdareaDataStatus", [](callfuzz::Input& c) { MEK_GetAdareaDataStatus(c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_SetAdareaDataStatus", [](callfuzz::Input& c) { MEK_SetAdareaDataStatus(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_GetPoiCategoryInfo", [](callfuzz::Input& c) { MEK_GetPoiCategoryInfo(c.Int<int32_t>(), c.Out<const tagMEKCATEGORYITEM*>()); }},
    {"MEK_GetPoiCategoryStatus", [](callfuzz::Input& c) { MEK_GetPoiCategoryStatus(c.Int<int32_t>()); }},
    {"MEK_SetPoiCategoryStatus", [](callfuzz::Input& c) { MEK_SetPoiCategoryStatus(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_ConvAdaCodeL2Ori", [](callfuzz::Input& c) { MEK_ConvAdaCodeL2Ori(c.Int<int32_t>()); }},
    {"MEK_ConvAdaCodeOri2L", [](callfuzz::Input& c) { MEK_ConvAdaCodeOri2L(c.Int<int32_t>()); }},
    {"MEK_GetDataVerByAdaCode", [](callfuzz::Input& c) { MEK_GetDataVerByAdaCode(c.Int<int32_t>(), c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"MEK_SearchPOI", [](callfuzz::Input& c) { MEK_SearchPOI(tagMEKSEARCHCOND{}, nullptr); }},
    {"MEK_GetNearestPOI", [](callfuzz::Input& c) { MEK_GetNearestPOI(tagMEKSEARCHCOND{}, c.Out<tagMEKPOI>(kRecordRoom)); }},
    {"MEK_GetKeywordMatchInfo", [](callfuzz::Input& c) { MEK_GetKeywordMatchInfo(c.Int<int>(), c.Text(kTextRoom, Texts()), c.Text(kTextRoom, Texts()), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_GetNextCharSet", [](callfuzz::Input& c) { MEK_GetNextCharSet(tagMEKSEARCHCOND{}, c.Out<int32_t>(kNumberRoom), c.Out<const tagMEKNEXTCHAR*>()); }},
    {"MEK_GetEnglishWordSet", [](callfuzz::Input& c) { MEK_GetEnglishWordSet(tagMEKSEARCHCOND{}, c.Out<int32_t>(kNumberRoom), c.Out<const tagMEKENGLISHWORD*>()); }},
    {"MEK_SearchAdareaInfo", [](callfuzz::Input& c) { MEK_SearchAdareaInfo(tagMEKSEARCHCOND{}, c.Out<const tagMEKADAREAITEM*>()); }},
    {"MEK_GetAdareaNextCharSet", [](callfuzz::Input& c) { MEK_GetAdareaNextCharSet(tagMEKSEARCHCOND{}, c.Out<int32_t>(kNumberRoom), c.Out<const tagMEKNEXTCHAR*>()); }},
    {"MEK_ResetUserPoiPath", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_ResetUserPoiPath(c.Text(kTextRoom, Texts()), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_GetUserDataVersion", [](callfuzz::Input& c) { MEK_GetUserDataVersion(c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"MEK_GetPoiGateInfo", [](callfuzz::Input& c) { MEK_GetPoiGateInfo(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<const tagMEKPOIGATE*>(), c.Out<tagMEKPOIGATEPIC>(kRecordRoom)); }},
    {"MEK_FreePoiGatePicBuf", [](callfuzz::Input& c) { MEK_FreePoiGatePicBuf(c.Out<tagMEKPOIGATEPIC>(kRecordRoom)); }},
    {"MEK_GetRelationShipPoi", [](callfuzz::Input& c) { MEK_GetRelationShipPoi(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom), c.Out<const tagMEKRELATEDPOI*>()); }},
    {"MEK_GetSettAreaPoiInfo", [](callfuzz::Input& c) { MEK_GetSettAreaPoiInfo(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<tagMEKAREAMEMBER>(kRecordRoom)); }},
    {"MEK_GetSettAreaInsidePoi", [](callfuzz::Input& c) { MEK_GetSettAreaInsidePoi(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<const tagMEKAREAMEMBER*>()); }},
    {"MEK_GetRoutePlan", [](callfuzz::Input& c) { if (Costly()) KeepRoute(c, reinterpret_cast<tagMEKROUTE*>(MEK_GetRoutePlan(c.Out<tagMEKROUTEREQUEST>(kRecordRoom)))); }},
    {"MEK_HasAvoidRoad", [](callfuzz::Input& c) { MEK_HasAvoidRoad(c.Int<int32_t>()); }},
    {"MEK_GetMultiRoutePlan", [](callfuzz::Input& c) {
      // Leaves before any argument is drawn, so a refused search uses up none of the input's
      // choices and makes no blocks.
      if (!Costly()) return;
      // Room for four routes. The 4 in the loop below must change with it.
      tagMEKROUTE** routes = c.Out<tagMEKROUTE*>(4);
      const intptr_t made = MEK_GetMultiRoutePlan(c.Out<tagMEKROUTEREQUEST>(kRecordRoom), routes);
      // The answered routes are filed for CleanUp to free. An answer of zero or less gives no
      // round, and one above 4 is cut to the room given. A null block is passed to the export too,
      // and then there is nothing to read.
      for (intptr_t i = 0; routes != nullptr && i < made && i < 4; ++i) KeepRoute(c, routes[i]);
    }},
    {"MEK_GetRoutePathCityList", [](callfuzz::Input& c) { const auto r0 = c.InRoom<tagMEKBINDROAD>(64); MEK_GetRoutePathCityList(r0.data, static_cast<int32_t>(r0.length), c.Out<const uint32_t*>()); }},
    {"MEK_OLR_RouteStart", [](callfuzz::Input& c) { MEK_OLR_RouteStart(); }},
    {"MEK_OLR_RouteRun", [](callfuzz::Input& c) { MEK_OLR_RouteRun(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Out<const tagMEKOLRLINK*>()); }},
    {"MEK_OLR_RouteEnd", [](callfuzz::Input& c) { MEK_OLR_RouteEnd(); }},
    {"MEK_TrafficFinal", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_TrafficFinal(); }},
    {"MEK_TmcCityInfo", [](callfuzz::Input& c) { MEK_TmcCityInfo(c.Out<tagMEKTMCCITY*>()); }},
    {"MEK_TmcSelectCityDir", [](callfuzz::Input& c) { MEK_TmcSelectCityDir(c.Int<int32_t>()); }},
    {"MEK_RTIC_GetCityMesh", [](callfuzz::Input& c) { MEK_RTIC_GetCityMesh(c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_RTIC_GetLinkPosition", [](callfuzz::Input& c) { const auto r0 = c.OutRoom<tagMEKRTICLINKPOS>(64); MEK_RTIC_GetLinkPosition(r0.data, static_cast<int32_t>(r0.length)); }},
    {"MEK_GetTrafficInfo", [](callfuzz::Input& c) { MEK_GetTrafficInfo(c.Out<tagMEKTRAFFICLINE*>(), MapObject(c)); }},
    {"MEK_GetEventInfo", [](callfuzz::Input& c) { MEK_GetEventInfo(c.Out<tagMEKTMCEVENT*>(), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_LocIDTest", [](callfuzz::Input& c) { MEK_LocIDTest(); }},
    {"MEK_SetMeshRoadInfo", [](callfuzz::Input& c) { MEK_SetMeshRoadInfo(); }},
    {"MEK_OLR_GetNeedCalcRoute", [](callfuzz::Input& c) { MEK_OLR_GetNeedCalcRoute(); }},
    {"MEK_OLR_SetResultRoute", [](callfuzz::Input& c) { MEK_OLR_SetResultRoute(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_ContinueSimulate", [](callfuzz::Input& c) { MEK_ContinueSimulate(); }},
    {"MEK_Simulating", [](callfuzz::Input& c) { MEK_Simulating(c.Out<tagMEKLOCINFO>(kRecordRoom), c.Int<int32_t>()); }},
    {"MEK_TUR_SetDataPath", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_TUR_SetDataPath(c.Text(kTextRoom, Texts()), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_TUR_GetVersion", [](callfuzz::Input& c) { MEK_TUR_GetVersion(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<char>(kTextRoom)); }},
    {"MEK_TUR_GetClassInfo", [](callfuzz::Input& c) { MEK_TUR_GetClassInfo(c.Int<int32_t>(), c.Out<tagMEKTOURCLASS*>()); }},
    {"MEK_TUR_GetLevelInfo", [](callfuzz::Input& c) { MEK_TUR_GetLevelInfo(c.Int<int32_t>(), c.Out<tagMEKTOURCLASS*>()); }},
    {"MEK_TUR_GetSubAdmin", [](callfuzz::Input& c) { MEK_TUR_GetSubAdmin(c.Int<int32_t>(), c.Out<tagMEKTOURADMIN*>()); }},
    {"MEK_TUR_GetAdminDetail", [](callfuzz::Input& c) { MEK_TUR_GetAdminDetail(c.Int<int32_t>(), c.Out<char*>()); }},
    {"MEK_TUR_GetTourDetail", [](callfuzz::Input& c) { MEK_TUR_GetTourDetail(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<char*>(), c.Int<int32_t>()); }},
    {"MEK_TUR_GetStrSplitFlg", [](callfuzz::Input& c) { MEK_TUR_GetStrSplitFlg(c.Text(kTextRoom, Texts()), c.Out<tagMEKTOURSPLIT*>()); }},
    {"MEK_TUR_GetPicData", [](callfuzz::Input& c) { MEK_TUR_GetPicData(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<tagMEKTOURPICPART*>()); }},
    {"MEK_TUR_GetTDataVer", [](callfuzz::Input& c) { MEK_TUR_GetTDataVer(c.Text(kTextRoom, Texts()), c.Int<int32_t>(), c.Out<tagMEKVERSION>(kRecordRoom)); }},
    {"MEK_TUR_GetTRPoi", [](callfuzz::Input& c) { MEK_TUR_GetTRPoi(tagMEKTOURSEARCH{}); }},
    {"MEK_TUR_SearchPOI", [](callfuzz::Input& c) { MEK_TUR_SearchPOI(tagMEKTOURSEARCH{}); }},
    {"MEK_TUR_GetChnNextCharSet", [](callfuzz::Input& c) { MEK_TUR_GetChnNextCharSet(tagMEKTOURSEARCH{}, c.Out<tagMEKNEXTCHAR*>()); }},
    {"MEK_TUR_IsClsHaveData", [](callfuzz::Input& c) { MEK_TUR_IsClsHaveData(c.Int<int32_t>(), c.Int<int32_t>(), c.Out<tagMEKTOURLEVELCOUNT*>()); }},
    {"MEK_UGC_SetParam", [](callfuzz::Input& c) { if (!Restart(c)) return; MEK_UGC_SetParam(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_UGC_GetParam", [](callfuzz::Input& c) { MEK_UGC_GetParam(c.Int<int32_t>()); }},
    {"MEK_UGC_SetDataVersion", [](callfuzz::Input& c) { MEK_UGC_SetDataVersion(c.Text(kTextRoom, Texts())); }},
    {"MEK_UGC_GetDataVersion", [](callfuzz::Input& c) { MEK_UGC_GetDataVersion(c.Out<char>(kTextRoom)); }},
    {"MEK_UGC_AddPOI", [](callfuzz::Input& c) { TheEngine().lists = true; MEK_UGC_AddPOI(c.Value<tagMEKUGCPOI>()); }},
    {"MEK_UGC_UpdatePOI", [](callfuzz::Input& c) { TheEngine().lists = true; MEK_UGC_UpdatePOI(c.Value<tagMEKUGCPOI>()); }},
    {"MEK_UGC_DeletePOI", [](callfuzz::Input& c) { TheEngine().lists = true; MEK_UGC_DeletePOI(c.Value<tagMEKUGCPOI>()); }},
    {"MEK_UGC_ClearAllPOI", [](callfuzz::Input& c) { MEK_UGC_ClearAllPOI(); }},
    {"MEK_UGC_GetAllPOI", [](callfuzz::Input& c) { MEK_UGC_GetAllPOI(c.Out<tagMEKUGCPOI*>(), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_UGC_GetUploadPOI", [](callfuzz::Input& c) { MEK_UGC_GetUploadPOI(c.Out<tagMEKUGCPOI*>()); }},
    {"MEK_UGC_CheckDownload", [](callfuzz::Input& c) { const auto r0 = c.InRoom<int32_t>(64); MEK_UGC_CheckDownload(r0.data, static_cast<int32_t>(r0.length)); }},
    {"MEK_UGC_SaveDownloadPOI", [](callfuzz::Input& c) { TheEngine().lists = true; const auto r0 = c.InRoom<tagMEKUGCPOI>(64); MEK_UGC_SaveDownloadPOI(r0.data, static_cast<int32_t>(r0.length)); }},
    {"MEK_UGC_SearchPOI", [](callfuzz::Input& c) { MEK_UGC_SearchPOI(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<uint32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Text(kTextRoom, Texts()), c.Out<tagMEKUGCPOI*>(), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_UGC_GetAdareaList", [](callfuzz::Input& c) { MEK_UGC_GetAdareaList(c.Out<tagMEKUGCAREA*>(), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_AddFavorite", [](callfuzz::Input& c) { MEK_AddFavorite(c.Value<tagMEKFAVORITE>()); }},
    {"MEK_AddTagToFavorite", [](callfuzz::Input& c) { MEK_AddTagToFavorite(c.Value<tagMEKFAVORITE>(), c.Text(kTextRoom, Texts())); }},
    {"MEK_IsFavorited", [](callfuzz::Input& c) { MEK_IsFavorited(c.Value<tagMEKFAVORITE>()); }},
    {"MEK_DelFavoriteEx", [](callfuzz::Input& c) { MEK_DelFavoriteEx(c.Value<tagMEKFAVORITE>()); }},
    {"MEK_DelFavoriteFromListEx", [](callfuzz::Input& c) { const auto r0 = c.InRoom<int32_t>(64); MEK_DelFavoriteFromListEx(r0.data, static_cast<int32_t>(r0.length), c.Value<tagMEKFAVORITE>()); }},
    {"MEK_DelFavorite", [](callfuzz::Input& c) { MEK_DelFavorite(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_DelFavoriteFromList", [](callfuzz::Input& c) { const auto r0 = c.InRoom<int32_t>(64); MEK_DelFavoriteFromList(r0.data, static_cast<int32_t>(r0.length), c.Int<int32_t>()); }},
    {"MEK_DelFavoriteByIndexes", [](callfuzz::Input& c) { const auto r1 = c.InRoom<int32_t>(64); MEK_DelFavoriteByIndexes(c.Int<int32_t>(), r1.data, static_cast<int32_t>(r1.length)); }},
    {"MEK_GetFavorite", [](callfuzz::Input& c) { MEK_GetFavorite(c.Out<tagMEKFAVORITE*>(), c.Int<int32_t>()); }},
    {"MEK_GetFavoriteEx", [](callfuzz::Input& c) { const auto r1 = c.InRoom<int32_t>(64); MEK_GetFavoriteEx(c.Out<tagMEKFAVORITE*>(), r1.data, static_cast<int32_t>(r1.length)); }},
    {"MEK_GetFavoriteByTag", [](callfuzz::Input& c) { MEK_GetFavoriteByTag(c.Out<tagMEKFAVORITE>(kRecordRoom), c.Text(kTextRoom, Texts())); }},
    {"MEK_GetFavoriteStatus", [](callfuzz::Input& c) { MEK_GetFavoriteStatus(c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_SaveFavorite", [](callfuzz::Input& c) { MEK_SaveFavorite(c.Int<int32_t>()); }},
    {"MEK_SaveAllFavorite", [](callfuzz::Input& c) { MEK_SaveAllFavorite(c.Int<int32_t>()); }},
    {"MEK_SetMaxFavoriteNum", [](callfuzz::Input& c) { MEK_SetMaxFavoriteNum(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_GetFavoriteObject", [](callfuzz::Input& c) { MEK_GetFavoriteObject(c.Out<tagMEKFAVORITEOBJECT*>(), MapObject(c)); }},
    {"MEK_GetTagObject", [](callfuzz::Input& c) { MEK_GetTagObject(c.Out<tagMEKFAVORITEOBJECT*>(), MapObject(c)); }},
    {"MEK_SetFavoritePath", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_SetFavoritePath(c.Text(kTextRoom, Texts())); }},
    {"MEK_AddAvoidInfo", [](callfuzz::Input& c) { TheEngine().lists = true; MEK_AddAvoidInfo(c.Value<tagMEKAVOIDINFO>()); }},
    {"MEK_ChgAvoidInfo", [](callfuzz::Input& c) { TheEngine().lists = true; MEK_ChgAvoidInfo(c.Value<tagMEKAVOIDINFO>()); }},
    {"MEK_DelAvoidInfo", [](callfuzz::Input& c) { TheEngine().lists = true; MEK_DelAvoidInfo(c.Value<tagMEKAVOIDINFO>()); }},
    {"MEK_DelAllAvoidInfo", [](callfuzz::Input& c) { MEK_DelAllAvoidInfo(); }},
    {"MEK_GetAllAvoidInfo", [](callfuzz::Input& c) { MEK_GetAllAvoidInfo(c.Out<tagMEKAVOIDINFO*>(), c.Int<int32_t>()); }},
    {"MEK_CheckAvoidRoad", [](callfuzz::Input& c) { MEK_CheckAvoidRoad(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_SetGpsTime", [](callfuzz::Input& c) { MEK_SetGpsTime(c.Int<uint32_t>(), c.Int<uint32_t>()); }},
    {"MEK_RecodeGpsData", [](callfuzz::Input& c) { MEK_RecodeGpsData(c.In<tagMEKGPSPOINT>(), c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_SetDefaultColor", [](callfuzz::Input& c) { MEK_SetDefaultColor(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_SetMaxTrackNum", [](callfuzz::Input& c) { MEK_SetMaxTrackNum(c.Int<int32_t>()); }},
    {"MEK_GetMaxTrackNum", [](callfuzz::Input& c) { MEK_GetMaxTrackNum(); }},
    {"MEK_GetTrackInfo", [](callfuzz::Input& c) { MEK_GetTrackInfo(c.Text(kTextRoom, Texts()), c.Out<tagMEKTRACKINFO>(kRecordRoom)); }},
    {"MEK_SetTrackShow", [](callfuzz::Input& c) { MEK_SetTrackShow(c.Text(kTextRoom, Texts()), c.Int<int32_t>()); }},
    {"MEK_SetColorIndex", [](callfuzz::Input& c) { MEK_SetColorIndex(c.Text(kTextRoom, Texts()), c.Int<int32_t>()); }},
    {"MEK_TrackReName", [](callfuzz::Input& c) { MEK_TrackReName(c.Text(kTextRoom, Texts()), c.Text(kTextRoom, Texts())); }},
    {"MEK_LoadTrack", [](callfuzz::Input& c) { MEK_LoadTrack(c.Text(kTextRoom, Texts()), c.Out<tagMEKTRACKPOS>(kRecordRoom)); }},
    {"MEK_StartTrackReplay", [](callfuzz::Input& c) { MEK_StartTrackReplay(c.Text(kTextRoom, Texts()), c.Out<tagMEKTRACKPOS>(kRecordRoom)); }},
    {"MEK_TrackReplaying", [](callfuzz::Input& c) { MEK_TrackReplaying(c.Out<tagMEKTRACKPOS>(kRecordRoom)); }},
    {"MEK_EndTrackReplay", [](callfuzz::Input& c) { MEK_EndTrackReplay(); }},
    {"MEK_UnloadTrack", [](callfuzz::Input& c) { MEK_UnloadTrack(c.Text(kTextRoom, Texts())); }},
    {"MEK_TrackIsLoaded", [](callfuzz::Input& c) { MEK_TrackIsLoaded(c.Text(kTextRoom, Texts())); }},
    {"MEK_GetTrackObject", [](callfuzz::Input& c) { MEK_GetTrackObject(c.Out<tagMEKTRACKOBJECT*>(), MapObject(c)); }},
    {"MEK_StartTrackNavi", [](callfuzz::Input& c) { MEK_StartTrackNavi(c.Int<int32_t>()); }},
    {"MEK_StopTrackNavi", [](callfuzz::Input& c) { MEK_StopTrackNavi(); }},
    {"MEK_IsDeviation", [](callfuzz::Input& c) { MEK_IsDeviation(c.Out<tagMEKTRACKNAVIINFO>(kRecordRoom)); }},
    {"MEK_GetMapInfo", [](callfuzz::Input& c) { MEK_GetMapInfo(c.Out<tagMEKMAPINFO>(kRecordRoom), MapObject(c)); }},
    {"MEK_LineToLine", [](callfuzz::Input& c) { const auto r0 = c.InRoom<MapPoint>(32); MEK_LineToLine(reinterpret_cast<const int32_t*>(r0.data), r0.length, c.Out<int32_t*>(), c.Out<int32_t>(kNumberRoom), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), MapObject(c)); }},
    {"MEK_WorldAreaClip", [](callfuzz::Input& c) { const auto r0 = c.InRoom<Vertex>(32); MEK_WorldAreaClip(reinterpret_cast<const float*>(r0.data), r0.length, c.Out<int32_t*>(), c.Out<int32_t>(kNumberRoom), MapObject(c)); }},
    {"MEK_WRN_SetSystemParam", [](callfuzz::Input& c) { if (!Restart(c)) return; MEK_WRN_SetSystemParam(c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_WRN_GetSystemParam", [](callfuzz::Input& c) { MEK_WRN_GetSystemParam(c.Int<int32_t>()); }},
    {"MEK_WRN_GetEVersion", [](callfuzz::Input& c) { MEK_WRN_GetEVersion(c.Out<char>(kTextRoom), c.Out<char>(kTextRoom)); }},
    {"MEK_WRN_SetUserDataPath", [](callfuzz::Input& c) { if (!Restart(c)) return; if (!Restart(c)) return; MEK_WRN_SetUserDataPath(c.Text(kTextRoom, Texts()), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>()); }},
    {"MEK_WRN_GetUserData", [](callfuzz::Input& c) { MEK_WRN_GetUserData(c.Out<int32_t>(kNumberRoom), c.Out<tagMEKUSERSAFEPOINT*>(), c.Int<int32_t>()); }},
    {"MEK_WRN_ClearUserData", [](callfuzz::Input& c) { MEK_WRN_ClearUserData(c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom)); }},
    {"MEK_WRN_DeleteUserData", [](callfuzz::Input& c) { MEK_WRN_DeleteUserData(c.Value<tagMEKUSERSAFE>()); }},
    {"MEK_WRN_SaveUserData", [](callfuzz::Input& c) { MEK_WRN_SaveUserData(c.Value<tagMEKUSERSAFE>()); }},
    {"MEK_WRN_WriteUserData", [](callfuzz::Input& c) { MEK_WRN_WriteUserData(); }},
    {"MEK_WRN_SearchUserData", [](callfuzz::Input& c) { MEK_WRN_SearchUserData(c.Int<uint32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Out<int32_t>(kNumberRoom), c.Out<tagMEKUSERSAFEPOINT*>(), c.Out<char>(kTextRoom), c.Out<tagMEKUSERSAFEPOINT>(kRecordRoom)); }},
    {"MEK_WRN_SearchInDataWithString", [](callfuzz::Input& c) {
      const uint32_t motion = c.Int<uint32_t>();
      const int32_t x = c.Int<int32_t>(), y = c.Int<int32_t>();
      const auto links = c.InRoom<MapPoint>(kRecordRoom);  // (mesh, link) pairs
      // links.length counts pairs, at most 16, so up to 32 numbers lie behind the pointer. The
      // pairs are drawn before the call so that pointer and count come from one block.
      MEK_WRN_SearchInDataWithString(motion, x, y, links.length, reinterpret_cast<const int32_t*>(links.data), c.Out<char>(kTextRoom), c.Out<tagMEKSAFEALERT>(kRecordRoom), c.Out<int32_t>(kNumberRoom), c.Out<tagMEKSAFEALERT*>());
    }},

};

}  // namespace

// Entry point libFuzzer calls for each input. The order is fixed: run the calls, clean up, restart
// if asked, restore settings and views, reset the per-input fields. Whatever one input left behind
// would make a finding depend on the inputs before it, and it could not be reproduced from its own
// bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine& engine = TheEngine();
  // The static's initialiser runs Start during the first input and is skipped afterwards; the
  // comma expression gives it the value true. Start is separate from constructing the Engine, so a
  // restart can run it again on the same object without writing the city anew.
  static const bool started = (engine.Start(), true);
  (void)started;
  callfuzz::Input in(data, size);
  // Makes at most 24 calls from the table. Handles kept by one entry stay in the Input for the
  // next ones, which is how a planned route reaches guidance calls later in the same input.
  callfuzz::Run(in, kExports, kHeldBack, kMostCalls);
  // Has to come before the release below: the kept routes and created objects came from the engine
  // as loaded so far, and after MEK_Release their addresses could not be handed to the new one.
  CleanUp(in);
  // True after an input that got through Restart, even if the call behind it was not made.
  // MEK_Release therefore runs whether the engine is still loaded, was released by the input
  // already or was initialised with other folders.
  if (engine.restart) {
    MEK_Release();
    engine.Start();
  }
  engine.PutBack();
  // These three fields belong to one input. They are reset after their last readers, CleanUp for
  // lists and the test above for restart; a costly left at 2 or more would refuse the route
  // searches of all later inputs.
  engine.restart = false;
  engine.lists = false;
  engine.costly = 0;
  // libFuzzer expects 0 for an input that ran to its end.
  return 0;
}
