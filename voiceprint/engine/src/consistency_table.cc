// The feature manager's consistency calls, answered by the checker.
#include "engine_objects.h"

namespace {

int32_t Reset(void* context) { return EvpConsistReset(static_cast<EvpConsistGlue*>(context)->checker); }

// Text consistency of a verification take; while a take is being compared
// with stored enrolment audio, the similarity of the two instead.
int32_t Verify(void* context, const int16_t* features, int32_t frames, int32_t* verdict) {
  auto* glue = static_cast<EvpConsistGlue*>(context);
  const uint8_t* flags = nullptr;
  const EvpUtterance* take = glue->comparedTake;
  const int32_t code = take ? EvpVerifyConsist(glue->checker, take->features[0], take->frames, features, frames, &flags)
                            : EvpTextConsist(glue->checker, features, frames, &flags);
  if (code != kVxOk) return code;
  *verdict = flags[0] == kEvpSlotAccepted ? 1 : 0;
  return kVxOk;
}

// The checker keeps one slot per enrolment take, in the manager's order.
int32_t Enrol(void* context, const EvpUtterance* utterances, int32_t count, int32_t current, int32_t* verdicts) {
  auto* glue = static_cast<EvpConsistGlue*>(context);
  if (count > kEvpMaxSlots || current < 0 || current >= count) return kVxBadArgument;
  const EvpUtterance& take = utterances[current];
  const uint8_t* flags = nullptr;
  const int32_t code = EvpEnrollConsist(glue->checker, take.features[0], take.frames, &flags);
  if (code != kVxOk) return code;
  for (int32_t u = 0; u < count; ++u) verdicts[u] = flags[u] == kEvpSlotAccepted ? kEvpAccepted : kEvpRejected;
  return kVxOk;
}

}  // namespace

EvpConsistency EvpConsistTable(EvpConsistGlue* glue) { return {glue, Reset, Verify, Enrol}; }
