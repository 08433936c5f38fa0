// The avoid-area bodies: each answers 0 while the module is not started.
#include "user/module.h"
#include "user/user_bodies.h"

using user::ModuleState;
using user::WithState;

// The record travels by value, so the route ids that Add fills in do not reach the caller's copy.
int USER_AddAvoidInfo(tagMEKAVOIDINFO info) {
  return WithState([&](ModuleState& s) { return s.avoid.Add(info); });
}
int USER_ChgAvoidInfo(tagMEKAVOIDINFO info) {
  return WithState([&](ModuleState& s) { return s.avoid.Change(info); });
}
int USER_DelAvoidInfo(tagMEKAVOIDINFO info) {
  return WithState([&](ModuleState& s) { return s.avoid.Delete(info); });
}
int USER_DelAllAvoidInfo() {
  return WithState([](ModuleState& s) { return s.avoid.DeleteAll(); });
}
// The table stays the module's memory; callers must copy what they need before the next listing or
// road check.
int USER_GetAllAvoidInfo(tagMEKAVOIDINFO** table, int mode) {
  return WithState([&](ModuleState& s) { return s.avoid.GetAll(table, mode); });
}
int USER_CheckAvoidRoad(int32_t meshNo, int32_t roadNo) {
  return WithState([&](ModuleState& s) { return s.avoid.Check(meshNo, roadNo); });
}
int USER_AddTempAvoidInfo(tagMEKAVOIDINFO info) {
  return WithState([&](ModuleState& s) { return s.avoid.AddTemp(info); });
}
// The time set here governs which areas the other bodies treat as expired, so feed it before
// listing them.
int USER_SetGpsTime(uint32_t date, uint32_t time) {
  return WithState([&](ModuleState& s) { return s.avoid.SetGpsTime(date, time); });
}
