// The track and track navigation bodies: each answers 0 while the module is
// not started.
#include "user/module.h"
#include "user/params.h"
#include "user/user_bodies.h"

using user::ModuleState;
using user::WithState;

// A null point answers 0 before the module is asked, since the body dereferences it. The two words
// are stored behind the point in its record.
int USER_RecodeGpsData(const tagMEKGPSPOINT* point, int32_t word1, int32_t word2) {
  if (point == nullptr) return 0;
  return WithState([&](ModuleState& s) { return s.tracks.Record(*point, word1, word2); });
}
int USER_SetDefaultColor(int32_t recordingColor, int32_t completedColor) {
  return WithState([&](ModuleState& s) {
    // Both colours are cut to 16 bits here: 65537 becomes 1.
    s.tracks.SetDefaultColors(static_cast<uint16_t>(recordingColor), static_cast<uint16_t>(completedColor));
    return 1;
  });
}
int USER_SetMaxTrackNum(int32_t count) {
  return WithState([&](ModuleState& s) { return s.tracks.SetMaxLoaded(count); });
}
int USER_GetMaxTrackNum() {
  return WithState([](ModuleState& s) { return s.tracks.maxLoaded(); });
}
int USER_GetTrackInfo(const char* name, tagMEKTRACKINFO* info) {
  return WithState([&](ModuleState& s) { return s.tracks.GetInfo(name, info); });
}
int USER_SetTrackShow(const char* name, int32_t shown) {
  return WithState([&](ModuleState& s) { return s.tracks.SetShow(name, shown); });
}
int USER_SetColorIndex(const char* name, int32_t colorIndex) {
  return WithState([&](ModuleState& s) { return s.tracks.SetColorIndex(name, colorIndex); });
}
int USER_TrackReName(const char* name, const char* newName) {
  return WithState([&](ModuleState& s) { return s.tracks.Rename(name, newName); });
}
int USER_LoadTrack(const char* name, tagMEKTRACKPOS* first) {
  return WithState([&](ModuleState& s) { return s.tracks.Load(name, first); });
}
// Starting a replay is a load: it makes the track current and sets the replay back to its first
// point, from which USER_TrackReplaying steps on.
int USER_StartTrackReplay(const char* name, tagMEKTRACKPOS* first) { return USER_LoadTrack(name, first); }
int USER_TrackReplaying(tagMEKTRACKPOS* position) {
  return WithState([&](ModuleState& s) { return s.tracks.Replay(position); });
}
// Rewinds the current track; it stays loaded.
int USER_EndTrackReplay() {
  return WithState([](ModuleState& s) { return s.tracks.EndReplay(); });
}
// A null name unloads all tracks.
int USER_UnloadTrack(const char* name) {
  return WithState([&](ModuleState& s) { return s.tracks.Unload(name); });
}
int USER_TrackIsLoaded(const char* name) {
  return WithState([&](ModuleState& s) { return s.tracks.IsLoaded(name); });
}
// The list and its points stay owned by the module and are rebuilt by a later call, so a caller
// must neither free them nor keep them.
int USER_GetTrackObject(tagMEKTRACKOBJECT** list, const tagMEKMAPOBJECT* mapObject) {
  return WithState([&](ModuleState& s) { return s.tracks.GetObjects(list, mapObject); });
}

// Follows the current track, so a load has to come first; direction 1 takes the recorded order,
// other values the reverse.
int USER_StartTrackNavi(int32_t direction) {
  return WithState([&](ModuleState& s) { return s.navi.Start(direction, &s.tracks); });
}
int USER_StopTrackNavi() {
  return WithState([](ModuleState& s) { return s.navi.Stop(&s.tracks); });
}
// The answer is 1 for a non-null info whatever the car does; the deviation itself is told by the
// state in info.
int USER_IsDeviation(tagMEKTRACKNAVIINFO* info) {
  return WithState([&](ModuleState& s) { return s.navi.Update(s.tracks, user::CurrentLocation(), info); });
}
