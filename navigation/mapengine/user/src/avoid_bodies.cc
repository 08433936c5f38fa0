// The avoid-area bodies: each answers 0 while the module is not started.
#include "comm/guarded.h"
#include "user/errors.h"
#include "user/module.h"
#include "user/user_bodies.h"

namespace {

template <class Body>
int WithAvoid(Body&& body) {
  user::ModuleState* s = user::State();
  if (s == nullptr) return 0;
  return COMM_Guarded(user::kErrMemory, 0, [&] { return body(s->avoid); });
}

}  // namespace

int USER_AddAvoidInfo(tagMEKAVOIDINFO info) {
  return WithAvoid([&](user::AvoidAreas& a) { return a.Add(info); });
}
int USER_ChgAvoidInfo(tagMEKAVOIDINFO info) {
  return WithAvoid([&](user::AvoidAreas& a) { return a.Change(info); });
}
int USER_DelAvoidInfo(tagMEKAVOIDINFO info) {
  return WithAvoid([&](user::AvoidAreas& a) { return a.Delete(info); });
}
int USER_DelAllAvoidInfo() {
  return WithAvoid([](user::AvoidAreas& a) { return a.DeleteAll(); });
}
int USER_GetAllAvoidInfo(tagMEKAVOIDINFO** table, int mode) {
  return WithAvoid([&](user::AvoidAreas& a) { return a.GetAll(table, mode); });
}
int USER_CheckAvoidRoad(int32_t meshNo, int32_t roadNo) {
  return WithAvoid([&](user::AvoidAreas& a) { return a.Check(meshNo, roadNo); });
}
int USER_AddTempAvoidInfo(tagMEKAVOIDINFO info) {
  return WithAvoid([&](user::AvoidAreas& a) { return a.AddTemp(info); });
}
int USER_SetGpsTime(uint32_t date, uint32_t time) {
  return WithAvoid([&](user::AvoidAreas& a) { return a.SetGpsTime(date, time); });
}
