/*
 * Holds the rules for the engine's parameter words in one table, and fills, checks, sets and reads
 * parameter records by it. Each row ties a word to its ids, range and default. A whole record is
 * checked row by row, while a single value is found by its id. The records belong to the callers,
 * and nothing is kept here between calls.
 */
#include "param_record.h"

#include <cstring>
#include <iterator>

#include "voxprint/common.h"

namespace {

constexpr int32_t kQ13Bound = 819200;
constexpr int32_t kNoId = -1;
constexpr int32_t kModelRateAtInit = 8000;

// kNoId in setId or getId closes that direction: the model rate can be read but not set.
struct WordRule {
  int32_t word;
  int32_t setId, getId;
  int32_t low, high;
  int32_t byDefault;
};

// Order of the table: the order in which a caller's record is checked.
constexpr WordRule kRules[] = {
    {kVxParamInputRate, 0, 0, 8000, 48000, 8000},
    {kVxParamAudioSeconds, 4, 4, 1, 600, 20},
    {kEvpWordThreshold, 2, 2, -kQ13Bound, kQ13Bound, 0},
    {kEvpWordOtherThreshold, 3, 3, -kQ13Bound, kQ13Bound, -1638},
    {kEvpWordListSize, 1, 1, 1, 16, 1},
    {kVxParamMinSpeechFrames, 5, 5, 1, 200, 10},
    {kVxParamMinSnr, 6, 6, 0, 163840, 81920},
    {kVxParamMaxClippedShare, 7, 7, 0, 8192, 4096},
    {kEvpWordCrossThreshold, 8, 8, -kQ13Bound, kQ13Bound, -8192},
    {kVxParamUtterances, 12, 12, 2, 9, 5},
    {kVxParamGateAudio, 9, 9, 0, 1, 0},
    {kVxParamFrameLimit, 10, 10, 100, 60000, 1000},
    {kVxParamResponseTime, 11, 11, 0, 5000, 5000},
    {kEvpWordCondition, kNoId, kNoId, 0, 5, 0},
    {kVxParamModelRate, kNoId, 13, 0, 0, kModelRateAtInit},
    {kEvpWordTextThreshold, 14, kNoId, -kQ13Bound, kQ13Bound, 3276},
    {kEvpWordSimilarity, 15, kNoId, -kQ13Bound, kQ13Bound, 2457},
    {kEvpWordUpdateThreshold, 16, kNoId, -kQ13Bound, kQ13Bound, 1638},
};

constexpr int32_t kInputRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

bool InRange(const WordRule& rule, int32_t value, bool byId) {
  // Only the listed rates pass: 20000 lies between low and high and is still refused.
  if (rule.word == kVxParamInputRate) {
    for (int32_t rate : kInputRates)
      if (rate == value) return true;
    return false;
  }
  // The minimum speech frames take 0 by id (0 becomes 10 at each start).
  const int32_t low = byId && rule.word == kVxParamMinSpeechFrames ? 0 : rule.low;
  return value >= low && value <= rule.high;
}

const WordRule* RuleOf(int32_t id, bool set) {
  // Without this, an id of -1 would match the first row marked kNoId.
  if (id == kNoId) return nullptr;
  for (const WordRule& rule : kRules)
    if ((set ? rule.setId : rule.getId) == id) return &rule;
  return nullptr;
}

}  // namespace

void EvpDefaultParams(int32_t* record) {
  std::memset(record, 0, kVxParamWords * sizeof(int32_t));
  record[kEvpWordSize] = kVxParamWords * 4;
  for (const WordRule& rule : kRules) record[rule.word] = rule.byDefault;
}

int32_t EvpCheckParams(const int32_t* given, int32_t* record) {
  // Defaults go in first: apart from the label, words without a rule keep them whatever the caller
  // gave.
  EvpDefaultParams(record);
  for (const WordRule& rule : kRules) {
    // The caller's model rate is ignored, not checked; the row's range of 0 to 0 would refuse even
    // 8000.
    if (rule.word == kVxParamModelRate) continue;
    if (rule.word == kEvpWordCondition) std::memcpy(&record[kEvpWordLabel], &given[kEvpWordLabel], 16);
    if (!InRange(rule, given[rule.word], false)) return kVxBadArgument;
    record[rule.word] = given[rule.word];
  }
  record[kVxParamModelRate] = kModelRateAtInit;
  return kVxOk;
}

int32_t EvpParamSet(int32_t* record, int32_t id, int32_t value) {
  const WordRule* rule = RuleOf(id, true);
  if (!rule || !InRange(*rule, value, true)) return kVxBadArgument;
  record[rule->word] = value;
  return kVxOk;
}

int32_t EvpParamGet(const int32_t* record, int32_t id, int32_t* value) {
  const WordRule* rule = RuleOf(id, false);
  if (!rule) return kVxBadArgument;
  *value = record[rule->word];
  return kVxOk;
}
