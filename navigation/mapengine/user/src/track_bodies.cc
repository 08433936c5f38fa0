// The track and track navigation bodies: each answers 0 while the module is
// not started.
#include "comm/guarded.h"
#include "user/errors.h"
#include "user/module.h"
#include "user/params.h"
#include "user/user_bodies.h"

namespace {

template <class Body>
int WithModule(Body&& body) {
  user::ModuleState* s = user::State();
  if (s == nullptr) return 0;
  return COMM_Guarded(user::kErrMemory, 0, [&] { return body(*s); });
}

}  // namespace

using user::ModuleState;

int USER_RecodeGpsData(const tagMEKGPSPOINT* point, int32_t word1, int32_t word2) {
  if (point == nullptr) return 0;
  return WithModule([&](ModuleState& s) { return s.tracks.Record(*point, word1, word2); });
}
int USER_SetDefaultColor(int32_t recordingColor, int32_t completedColor) {
  return WithModule([&](ModuleState& s) {
    s.tracks.SetDefaultColors(static_cast<uint16_t>(recordingColor), static_cast<uint16_t>(completedColor));
    return 1;
  });
}
int USER_SetMaxTrackNum(int32_t count) {
  return WithModule([&](ModuleState& s) { return s.tracks.SetMaxLoaded(count); });
}
int USER_GetMaxTrackNum() {
  return WithModule([](ModuleState& s) { return s.tracks.maxLoaded(); });
}
int USER_GetTrackInfo(const char* name, tagMEKTRACKINFO* info) {
  return WithModule([&](ModuleState& s) { return s.tracks.GetInfo(name, info); });
}
int USER_SetTrackShow(const char* name, int32_t shown) {
  return WithModule([&](ModuleState& s) { return s.tracks.SetShow(name, shown); });
}
int USER_SetColorIndex(const char* name, int32_t colorIndex) {
  return WithModule([&](ModuleState& s) { return s.tracks.SetColorIndex(name, colorIndex); });
}
int USER_TrackReName(const char* name, const char* newName) {
  return WithModule([&](ModuleState& s) { return s.tracks.Rename(name, newName); });
}
int USER_LoadTrack(const char* name, tagMEKTRACKPOS* first) {
  return WithModule([&](ModuleState& s) { return s.tracks.Load(name, first); });
}
int USER_StartTrackReplay(const char* name, tagMEKTRACKPOS* first) { return USER_LoadTrack(name, first); }
int USER_TrackReplaying(tagMEKTRACKPOS* position) {
  return WithModule([&](ModuleState& s) { return s.tracks.Replay(position); });
}
int USER_EndTrackReplay() {
  return WithModule([](ModuleState& s) {
    s.tracks.EndReplay();
    return 1;
  });
}
int USER_UnloadTrack(const char* name) {
  return WithModule([&](ModuleState& s) { return s.tracks.Unload(name); });
}
int USER_TrackIsLoaded(const char* name) {
  return WithModule([&](ModuleState& s) { return s.tracks.IsLoaded(name); });
}
int USER_GetTrackObject(tagMEKTRACKOBJECT** list, const tagMEKMAPOBJECT* mapObject) {
  return WithModule([&](ModuleState& s) { return s.tracks.GetObjects(list, mapObject); });
}

int USER_StartTrackNavi(int32_t direction) {
  return WithModule([&](ModuleState& s) { return s.navi.Start(direction, &s.tracks); });
}
int USER_StopTrackNavi() {
  return WithModule([](ModuleState& s) { return s.navi.Stop(&s.tracks); });
}
int USER_IsDeviation(tagMEKTRACKNAVIINFO* info) {
  return WithModule([&](ModuleState& s) { return s.navi.Update(s.tracks, user::CurrentLocation(), info); });
}
