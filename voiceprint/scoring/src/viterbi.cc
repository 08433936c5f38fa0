/*
 * Finds the best path of an utterance through a left-to-right model, where a path stays in its
 * state or moves on by one per frame. ViterbiDec decodes the model, grows the buffers when needed
 * and fills one score row and one decision row per frame. ViterbiBackTrace then reads the
 * decisions of that last decode to recover where each state ends. It must therefore run before
 * another decode or a reset that raises the capacity, and with the same T.
 */
#include "voxprint/viterbi.h"

#include <cstring>
#include <utility>
#include <new>

namespace {

constexpr int32_t kStay = 1;
constexpr int32_t kMoved = 2;

// Path scores add in saturating arithmetic: an unreachable state's score
// sinks towards the 32-bit floor instead of wrapping to a high score.
int32_t AddSat(int64_t a, int64_t b) {
  // Both arguments come from 32-bit values, so the 64-bit sum is exact before it is clamped.
  const int64_t sum = a + b;
  return sum < INT32_MIN ? INT32_MIN : (sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum));
}

// One block: row pointers, then `frames` rows of `states` words.
int32_t MakeMatrix(VxCommonObject* object, void** block, int32_t*** rows, int32_t frames, int32_t states) {
  vxFree(object, *block);
  *block = nullptr;
  *rows = nullptr;
  // Computed in 64 bits and checked before narrowing to the int32_t that vxAlloc is given. With
  // 8-byte pointers, 100 frames of 5 states take 100 * (8 + 20) = 2800 bytes.
  const uint64_t bytes = uint64_t(frames) * (sizeof(int32_t*) + sizeof(int32_t) * uint64_t(states));
  if (bytes > INT32_MAX) return kVxNoMemory;
  void* memory = vxAlloc(object, nullptr, static_cast<int32_t>(bytes));
  if (!memory) return kVxNoMemory;
  auto** table = static_cast<int32_t**>(memory);
  auto* row = reinterpret_cast<int32_t*>(table + frames);
  for (int32_t t = 0; t < frames; ++t) table[t] = row + int64_t{t} * states;
  *block = memory;
  *rows = table;
  return kVxOk;
}

int32_t MakeMatrices(ViterbiDecoder* d) {
  // A reset before the first decode only records the frame capacity; the matrices wait until the
  // number of states is known too.
  if (d->stateCapacity == 0 || d->frameCapacity == 0) return kVxOk;
  const int32_t code = MakeMatrix(d->object, &d->backBlock, &d->back, d->frameCapacity, d->stateCapacity);
  return code != kVxOk ? code : MakeMatrix(d->object, &d->scoreBlock, &d->score, d->frameCapacity, d->stateCapacity);
}

int32_t GrowStates(ViterbiDecoder* d, int32_t states) {
  vxFree(d->object, d->out);
  vxFree(d->object, d->ends);
  d->out = static_cast<int32_t*>(vxAlloc(d->object, nullptr, static_cast<int32_t>(sizeof(int32_t)) * states));
  d->ends = static_cast<int32_t*>(vxAlloc(d->object, nullptr, static_cast<int32_t>(sizeof(int32_t)) * states));
  // Zero after a failure makes the next decode try the allocation again.
  d->stateCapacity = d->out && d->ends ? states : 0;
  if (!d->stateCapacity) return kVxNoMemory;
  return MakeMatrices(d);
}

void ScoreFrame(ViterbiDecoder* d, const EvpModelView& m, const int16_t* frame, int32_t t) {
  for (int32_t s = 0; s < m.states; ++s) EvpCalcOutLike(m.state[s].component, m.state[s].components, frame, &d->out[s], 1, kEvpDim);
  int32_t* score = d->score[t];
  int32_t* back = d->back[t];
  if (t == 0) {
    // A path must begin in state 0, so the others start at kEvpLogZero. Their decisions in row 0
    // are left unset, as the back trace stops before reading that row.
    score[0] = d->out[0];
    back[0] = kStay;
    for (int32_t s = 1; s < m.states; ++s) score[s] = kEvpLogZero;
    return;
  }
  const int32_t* previous = d->score[t - 1];
  // For state s, entry[s - 1] is the cost of moving in from s - 1. If staying gives -500 - 5 =
  // -505 and moving gives -480 - 30 = -510, staying wins, and an output of -200 makes the score
  // -705. Ties stay.
  for (int32_t s = m.states - 1; s >= 1; --s) {
    const int32_t stay = AddSat(previous[s], m.selfLoop[s]);
    const int32_t move = AddSat(previous[s - 1], m.entry[s - 1]);
    back[s] = stay >= move ? kStay : kMoved;
    score[s] = AddSat(stay >= move ? stay : move, d->out[s]);
  }
  // Nothing precedes state 0, so staying is its one choice.
  back[0] = kStay;
  score[0] = AddSat(AddSat(m.selfLoop[0], d->out[0]), previous[0]);
}

}  // namespace

int32_t ViterbiInit(ViterbiDecoder** out, VxCommonObject* object, int32_t) {
  if (!out || !object) return kVxBadArgument;
  void* memory = vxAlloc(object, nullptr, sizeof(ViterbiDecoder));
  if (!memory) return kVxNoMemory;
  *out = new (memory) ViterbiDecoder{};
  (*out)->object = object;
  return kVxOk;
}

int32_t ViterbiReset(ViterbiDecoder* decoder, int32_t maxFrames) {
  if (!decoder) return kVxBadArgument;
  // Capacity never shrinks on request, and a smaller value keeps the matrices and the last
  // alignment.
  if (maxFrames <= decoder->frameCapacity) return kVxOk;
  // Set before MakeMatrices, which takes its size from here, and dropped to 0 on failure so that a
  // later call allocates again.
  decoder->frameCapacity = maxFrames;
  const int32_t code = MakeMatrices(decoder);
  if (code != kVxOk) decoder->frameCapacity = 0;
  return code;
}

int32_t ViterbiUninit(ViterbiDecoder* decoder) {
  if (!decoder) return kVxBadArgument;
  VxCommonObject* object = decoder->object;
  EvpFreeTables(object, &decoder->tables);
  vxFree(object, decoder->backBlock);
  vxFree(object, decoder->scoreBlock);
  vxFree(object, decoder->out);
  vxFree(object, decoder->ends);
  vxFree(object, decoder);
  return kVxOk;
}

int32_t ViterbiDec(ViterbiDecoder* decoder, const uint8_t* model, size_t modelSize, const int16_t* frames, int32_t T,
                   int32_t* scoreOut) {
  if (!decoder || !model || !frames || !scoreOut || T < 1) return kVxBadArgument;
  int32_t code = EvpDecodeModel(decoder->object, model, modelSize, &decoder->tables);
  if (code != kVxOk) return code;
  const EvpModelView& m = decoder->tables.view;
  if (m.states > decoder->stateCapacity && (code = GrowStates(decoder, m.states)) != kVxOk) return code;
  // A longer utterance than the capacity set at reset re-makes the matrices.
  if (T > decoder->frameCapacity && (code = ViterbiReset(decoder, T)) != kVxOk) return code;
  if (!decoder->back && (code = MakeMatrices(decoder)) != kVxOk) return code;
  decoder->lastStates = m.states;

  // Frames go in order because each row builds on the one before. The result adds the exit
  // log-probability of the last state and divides by T, truncating towards zero: (-70450 - 30) /
  // 100 gives -704.
  for (int32_t t = 0; t < T; ++t) ScoreFrame(decoder, m, frames + int64_t{t} * kEvpDim, t);
  *scoreOut = AddSat(decoder->score[T - 1][m.states - 1], m.entry[m.states - 1]) / T;
  return kVxOk;
}

int32_t ViterbiBackTrace(ViterbiDecoder* decoder, int32_t* ends, int32_t T) {
  // T is checked against the capacity, not against the length last decoded, so passing the right
  // one is up to the caller.
  if (!decoder || !ends || T < 1 || T > decoder->frameCapacity || decoder->lastStates < 1) return kVxBadArgument;
  const int32_t states = decoder->lastStates;
  // Walking back from the last state, each move records the first frame of
  // the state moved into; in state order they are the ends of states 0, 1, ...
  // A path that never reaches state 0 (fewer frames than states) leaves the
  // remaining ends at T.
  int32_t recorded = 0;
  int32_t s = states - 1;
  for (int32_t t = T - 1; t >= 1 && s > 0; --t) {
    // s falls with each entry written and the loop ends at state 0, so at most states - 1 entries
    // are recorded.
    if (decoder->back[t][s] == kMoved) {
      ends[recorded++] = t;
      --s;
    }
  }
  // With 3 states and 6 frames, moves at frame 4 and then frame 2 are recorded as 4, 2, turned
  // round to 2, 4 and completed with T to 2, 4, 6. These are the non-decreasing ends that
  // EvpHmmAdaptStat accepts.
  for (int32_t i = 0, j = recorded - 1; i < j; ++i, --j) std::swap(ends[i], ends[j]);
  for (int32_t i = recorded; i < states; ++i) ends[i] = T;
  return kVxOk;
}
