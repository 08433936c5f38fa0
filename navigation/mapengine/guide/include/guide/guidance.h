// The guidance module's state: the parameter block, the text table, the
// route slots and the current route, and the progress along the current
// route that every fix advances (matching, distances, the guidance info and
// the voice prompts). One instance lives between GUIDE_Init and
// GUIDE_Release; every call comes from the engine's one client thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "guide/guide_params.h"
#include "guide/guide_texts.h"
#include "guide/junction_view.h"
#include "navi/mek_guide_records.h"
#include "navi/mek_loc_records.h"
#include "navi/mek_route_records.h"

namespace guide {

constexpr int kRouteSlots = 6;
constexpr int kDeviationLevels = 21;
constexpr int kVoiceTextBytes = 400;
constexpr int kNameBytes = 200;
constexpr int8_t kCodeDeviating = 96, kCodeArrived = 99, kCodeUTurn = 76;

// Where a fix lies on the route.
struct RouteMatch {
  int32_t point = 0;
  int32_t segment = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t score = 0;  // metres off the route plus the heading penalty
};

// Progress along the current route (distances in metres).
struct ProgressState {
  tagMEKLOCINFO location{};
  bool arrivalPrompted = false;
  char voiceText[kVoiceTextBytes] = {};
  char towards[kNameBytes] = {};
  char currentName[kNameBytes] = {};
  char nextName[kNameBytes] = {};
  char exitText[kNameBytes] = {};
  int32_t speedingFixes = 0;
  int32_t serviceStage = 0;
  int32_t promptStage = 0;  // 1 far, 3 to 8 distance bands, 9 near
  int32_t noticePrompted = -1;
  int32_t preparedManeuver = -1;
  int32_t stageManeuver = -1;
  bool startPrompted = false;
  int32_t fixes = 0;
  int32_t currentPoint = -1;
  int32_t segment = 0;
  int32_t x = 0, y = 0;
  int32_t alongSegment = 0;
  int32_t driven = 0;
  tagMEKVOICEPROMPT prompt{};
  int32_t missedWaypoint = 0;
  int32_t wrongRoadFixes = 0;
  int32_t unmatchedFixes = 0;
  std::array<int32_t, kDeviationLevels> radius{};
  int32_t level = 0;
  tagMEKBINDROAD start{};
  int32_t noticeDistance = 0, code6Distance = 0;
  int32_t noticePoint = -1, code6Point = -1;
  // Kept across re-routes.
  bool reRouting = false;
  int32_t reRoutes = 0;
  int32_t uTurnReRoutes = 0;
  int32_t gpsMinutes = -1;
  int32_t resetMinutes = 0;
};

// Average speeds learnt per road class 10 to 29 (km/h), the least speed
// counted and the last 20 samples of each.
struct SpeedTable {
  std::array<int32_t, 20> average{};
  std::array<int32_t, 20> least{};
  std::array<std::array<int32_t, 20>, 20> samples{};
  SpeedTable();
};

class Guidance {
 public:
  Guidance();
  ~Guidance();
  Guidance(const Guidance&) = delete;
  Guidance& operator=(const Guidance&) = delete;

  // Parameters (the side effects of ids 1, 20, 34 and 36 included).
  int SetParam(uint32_t id, intptr_t value);
  intptr_t GetParam(uint32_t id) const;
  const ParamBlock& Params() const { return params_; }
  const TextTable& Texts() const { return texts_; }

  // Route slots and the current route.
  int AddRoute(tagMEKROUTE* route);
  int RemoveRoute(tagMEKROUTE* route, bool free);
  int RouteList(tagMEKROUTE** out, int n) const;
  int ClearRoutes();
  int ConfirmCurrent();
  int StartGuide(tagMEKROUTE* route);
  tagMEKROUTE* StopGuide();
  int ChangeSelRoute(int kind);
  tagMEKROUTE* Current() const { return current_; }
  bool Guiding() const { return params_.guiding != 0; }
  // Guides a route guidance made itself (a network route), holding it in a
  // free slot.
  void AdoptCurrent(tagMEKROUTE* route);

  // Restarts guidance on the current route; reRoute counts a re-route. 1 when guiding.
  int Restart(int reRoute);
  // The per-fix pass: 1 when the fix matched and progress moved.
  int SetLocInfo(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps);
  void StoreLocInfo(const tagMEKLOCINFO* location);
  // Matches a location to the current route (public for the tests and the
  // benchmark): true when it lies on the route; *out the best place found.
  bool MatchToRoute(const tagMEKLOCINFO& location, RouteMatch* out);
  void UpdateProgress(int32_t point, int32_t segment, int32_t x, int32_t y);

  const ProgressState& Progress() const { return progress_; }
  const tagMEKGUIDEINFO& Info() const { return info_; }
  tagMEKGUIDEINFO* MutableInfo() { return &info_; }
  const SpeedTable& Speeds() const { return speeds_; }
  // Whether the fixes come from the route simulation (the module asks it).
  void SetSimulating(bool on) { simulating_ = on; }

  // The junction view: the hooks that build and drop it, the open one, and
  // opening (1 when built) and dropping it; either marks it to be shown.
  void SetJunctionViewHooks(const JunctionViewHooks& hooks) { viewHooks_ = hooks; }
  const JunctionView& OpenView() const { return view_; }
  bool OpenJunctionView(int32_t point);
  void DropJunctionView();

  // Copies the guidance info and hands out (then clears) the pending voice
  // text: 1 while guiding.
  int GetNavigateInfo(tagMEKGUIDEINFO* info, tagMEKVOICEPROMPT* prompt, char* text, int textSize, int withDirection);
  // A fresh distance prompt of the current maneuver.
  int GetNaviSound(tagMEKVOICEPROMPT* prompt, char* text);
  int GetManeuvers(tagMEKMANEUVER* out, int n, int pairOnly) const;
  // While guiding: signposts ahead on the current road (up to the next
  // maneuver with toManeuver 1), and guide posts up to the next maneuver
  // (further along a highway); the number written.
  int GetSignPost(tagMEKSIGNPOST* out, int n, int toManeuver);
  int GetGuidePost(tagMEKGUIDEPOST* out, int n) const;
  // The guide road list of a route (null: the current route, with distances,
  // minutes and flags from the car): the start, the maneuver points (every
  // point with all), the destination. *out stays the caller's until
  // GUIDE_FreeGuideRoadList; the count (0 for a straight route or none).
  int GetGuideRoadList(tagMEKROUTE* route, tagMEKGUIDEROAD** out, int all);
  // The administrative codes the current route passes, each once, from the
  // car's (all with whole 1); their count, 0 without a current route.
  int GetGuideRouteCityList(int32_t* out, int whole);
  int32_t GetLastMissedWaypoint();
  // While guiding: metres from the car to its place on the route, and the
  // car's heading less the direction towards that place (0-359); 1.
  int GetStartDirection(int32_t* distance, int32_t* angle) const;
  // While guiding (else -1), the shapes of the points: all of them with whole
  // 1 (the result is the car's point), else those after the car's point
  // while their lengths have not used up metres (0 or less: all; result 0).
  // Without the arrays, the point count.
  int32_t GetRoadShapePoint(int32_t** shapes, int32_t* counts, int32_t* outCount, int whole, int32_t metres) const;
  // While guiding a searched route: the guide road numbers of the points
  // whose box meets the square of half side 12 n units around (x, y), up to max.
  int32_t GetGuideRoadID(int32_t x, int32_t y, int32_t n, int32_t* out, int32_t max) const;
  // Statistics of a route (from its start) or, for null, of the guided route
  // from the car: with update the route's own words ahead of the car are
  // refreshed and copied out (1); without, out holds the stretch to the next
  // waypoint still to come or the destination, and the result is that
  // journey record's index + 1 (0 when none).
  int GetPathStatisticInfo(tagMEKROUTE* route, tagMEKPATHSTATISTIC* out, int update);
  // The statistic of each of the six slots (zeros for an empty one); 1 when any is used.
  int GetMultPathStatisticInfo(tagMEKPATHSTATISTIC out[kRouteSlots]) const;
  int32_t CurrentGuideRoadId() const;
  int32_t CurrentWidthClass() const;

  // Deviation and re-route.
  int SetDeviateParam(const tagMEKDEVIATEPARAM* p);
  int IsNeedToCheckDeviate() const;
  int CheckDeviate(const tagMEKBINDROAD* binding);
  int PrepareRecalculate();
  int SetDetour(int32_t metres);
  // The detour records of the next points while their lengths sum to less
  // than metres (flagged roads left out): what SetDetour hands over.
  std::vector<tagMEKAVOIDINFO> DetourRecords(int32_t metres) const;
  int32_t DetourCount() const { return detourCount_; }
  const tagMEKAVOIDINFO* Detours() const { return detours_; }

  // Road name of point p: its name; text 75 for an unnamed roundabout; text
  // 65 when still empty and defaultName is set. The length.
  int RoadName(const tagMEKGUIDEPOINT& p, char* out, int size, bool defaultName) const;
  // Name of the road taken after maneuver point p (Part of maneuvers.cc).
  void NameAfter(const tagMEKROUTE& route, int32_t p, char* out, int size) const;
  bool IsManeuverPoint(const tagMEKGUIDEPOINT& p) const;
  bool IsPromptPoint(const tagMEKGUIDEPOINT& p) const;
  bool IsNoticePoint(const tagMEKGUIDEPOINT& p) const;

 private:
  void ClearProgress();
  void RefreshCurrentName();
  void FillInfo(int32_t m);
  void PrepareManeuverTexts(int32_t m);
  void MakePrompt(int32_t m, int32_t d);
  bool ArrivalPrompt();
  bool NoticePrompt(int32_t d);
  void MakeStartPrompt(int32_t d);
  void ComposeDistancePrompt(int32_t d, int code, char* out, int size) const;
  void FollowingPhrase(int32_t m, int32_t d, char* out, int size, int32_t* waypoint);
  void ExitDirection(int32_t m, char* out, int size) const;
  void MakeDirectionText(int32_t m, char* out, int size) const;
  bool LearnSpeed(int32_t point, const tagMEKGPSPOINT& gps);
  void CheckSpeeding(int32_t point, const tagMEKGPSPOINT& gps);
  void RaiseLevel(int32_t radius);
  bool WrongRoad(const RouteMatch& m);
  void NoteGpsTime(const tagMEKGPSPOINT& gps);
  void AddDetourRecord(const tagMEKGUIDEPOINT& p, tagMEKAVOIDINFO* out) const;
  int32_t TravelMinutesFromCar(int32_t to) const;
  int GuidePostKind(int32_t point) const;
  void SpeakPrompts(int32_t point, int32_t maneuver, int32_t distance);
  void OpenQualifyingView(int32_t maneuver);
  bool QualifiesForView(int32_t point) const;

  ParamBlock params_;
  TextTable texts_;
  tagMEKROUTE* current_ = nullptr;
  std::array<tagMEKROUTE*, kRouteSlots> slots_{};
  ProgressState progress_;
  tagMEKGUIDEINFO info_{};
  SpeedTable speeds_;
  tagMEKAVOIDINFO detours_[20] = {};
  int32_t detourCount_ = 0;
  bool simulating_ = false;
  JunctionView view_;
  JunctionViewHooks viewHooks_;
};

// The module's state between GUIDE_Init and GUIDE_Release; null outside.
Guidance* State();
// Creates (true) or drops the module's state.
bool CreateState();
void DropState();

// One fix for the module's state, telling it whether the route simulation
// runs: the per-fix pass's answer, 0 before the module starts.
int TakeFix(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps);

// Heading of the location record (whole degrees counter-clockwise from east,
// as every caller hands it) brought into 0-359.
int32_t LocationHeadingDegrees(const tagMEKLOCINFO& location);

// A point's link extra data read as dictionary indexes ("" when none).
void ExtraAsName(const tagMEKGUIDEPOINT& p, char* out, int size);

// Writes at most size - 1 bytes of a GBK text and its terminator, never
// cutting a two-byte character in half.
void CopyGbk(char* out, int size, const char* text);
// printf into out of size bytes, cut like CopyGbk.
void FormatGbk(char* out, int size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

}  // namespace guide

// Frees a guide road list (its entries and their texts) and clears *list.
void GUIDE_FreeGuideRoadList(tagMEKGUIDEROAD** list, int32_t count);
