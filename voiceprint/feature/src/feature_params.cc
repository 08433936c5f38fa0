// The ftr_* keys: defaults, parsing and the rules that tie rate, band and
// window together.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "feature_params.h"
#include "voxprint/feature_tables.h"
#include "voxprint/param_string.h"

namespace {

constexpr int32_t kPeriod16k = 625, kPeriod8k = 1250;
constexpr int32_t kMaxItems = 44;
// Output shifts move 64-bit values; a Q15 multiplier's magnitude takes at
// most 16 bits (32768 is 1).
constexpr int32_t kMaxShift = 31;
constexpr int32_t kMaxMultiplier = 65535;

// Derives all rate-dependent fields together. It reads windowMs, so that must be set first: 16000
// Hz and 25 ms give a step of 160, a window of 400 samples and 800 bytes.
void SetRate(FtrParams* p, int32_t period) {
  p->sourceRate = period;
  p->rate = period == kPeriod16k ? 16000 : 8000;
  p->step = p->rate / 100;
  p->windowLength = p->rate * p->windowMs / 1000;
  p->windowBytes = p->windowLength * 2;
}

// A decimal integer that fits 32 bits: a longer one is refused, never
// wrapped into another value the key would take.
bool ParseInt(const char* text, int32_t* out) {
  // The text must pass this parser too, but its value is dropped: the range is judged on strtoll's
  // result alone.
  int32_t wrapped = 0;
  if (vxParam2Int(text, &wrapped) != kVxOk) return false;
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

// A "#"-separated list of up to `capacity` integers, each within
// [lowest, highest], into `out`.
bool ParseList(const char* text, int32_t* out, int32_t capacity, int32_t lowest = INT32_MIN,
               int32_t highest = INT32_MAX) {
  // Values collect here first, so a bad item late in the list leaves `out` untouched. A short list
  // replaces only the leading entries: "3#4" changes out[0] and out[1] and keeps the rest.
  int32_t values[kMaxItems];
  int32_t count = 0;
  char item[16];
  for (const char* at = text;;) {
    const char* end = std::strchr(at, '#');
    const size_t length = end ? static_cast<size_t>(end - at) : std::strlen(at);
    // An empty item fails, which also refuses an empty text, "1##2" and a trailing "#". The
    // capacity test comes before the item is stored, so values[count] stays inside the buffer as
    // long as capacity is at most kMaxItems.
    if (length == 0 || length >= sizeof(item) || count == capacity) return false;
    std::memcpy(item, at, length);
    item[length] = '\0';
    if (!ParseInt(item, &values[count]) || values[count] < lowest || values[count] > highest) return false;
    ++count;
    if (!end) break;
    at = end + 1;
  }
  std::memcpy(out, values, sizeof(int32_t) * static_cast<size_t>(count));
  return true;
}

// Exact match only. The position in kNames is the band number and must keep the order of kEdges in
// feature_tables.cc.
int32_t BandOf(const char* text) {
  static const char* const kNames[] = {"0~4000", "200~3400", "0~8000", "60~8000"};
  for (int32_t b = 0; b < 4; ++b)
    if (std::strcmp(text, kNames[b]) == 0) return b;
  return -1;
}

// A refused number such as 2 is still written to *out, so pass a field of a scratch copy, as
// FtrApplyKey does.
bool Flag(const char* text, int32_t* out) { return ParseInt(text, out) && (*out == 0 || *out == 1); }

bool AtLeastOne(const char* text, int32_t* out) { return ParseInt(text, out) && *out >= 1; }

}  // namespace

void FtrDefaultParams(FtrParams* p) {
  *p = FtrParams{};
  p->type = kFtrPlp;
  p->dimSize = 13;
  p->windowMs = 25;
  p->band = kFtrBand200To3400;
  p->usePower = 1;
  p->warpAlpha = 100;
  p->cacheFrame = 600;
  p->backFrame = 200;
  p->fixedModel = 1;
  p->qMean = 14;
  p->cmnMinFrame = 200;
  p->cmnUpdateCount = 1;
  std::memcpy(p->cmnMean, sc_ps32CMNMean, sizeof(p->cmnMean));
  std::memcpy(p->shift, sc_QMeanCoef, sizeof(p->shift));
  std::memcpy(p->multiplier, sc_DataMeanCoef, sizeof(p->multiplier));
  // Comes last because it reads windowMs; 8000 Hz fits the 200~3400 band set above.
  SetRate(p, kPeriod8k);
}

int32_t FtrApplyKey(FtrParams* params, const char* key, const char* value) {
  if (!params || !key || !value) return kVxBadArgument;
  // Branches edit this copy, often before the value is known to be good, and only an accepted
  // value is copied back.
  FtrParams p = *params;
  int32_t v = 0;
  bool ok = true;
  if (!std::strcmp(key, "ftr_type")) {
    if (!std::strcmp(value, "plp")) p.type = kFtrPlp;
    else if (!std::strcmp(value, "mfcc")) p.type = kFtrMfcc;
    else if (!std::strcmp(value, "lfcc")) p.type = kFtrLfcc;
    else ok = false;
  } else if (!std::strcmp(key, "ftr_dimsize")) {
    ok = ParseInt(value, &v) && (v == 13 || v == 39);
    p.dimSize = v;
  } else if (!std::strcmp(key, "ftr_sourcerate")) {
    ok = ParseInt(value, &v) && (v == kPeriod16k || v == kPeriod8k);
    if (ok) {
      SetRate(&p, v);
      // A rate change replaces a band that belongs to the other rate: with 0~8000 set, 1250 moves
      // the band to 200~3400. A band already right for the new rate is kept.
      if (v == kPeriod8k && (p.band == kFtrBand0To8000 || p.band == kFtrBand60To8000)) p.band = kFtrBand200To3400;
      if (v == kPeriod16k && (p.band == kFtrBand0To4000 || p.band == kFtrBand200To3400)) p.band = kFtrBand60To8000;
    }
  } else if (!std::strcmp(key, "ftr_windowsize")) {
    ok = AtLeastOne(value, &v) && v <= 1000;
    p.windowMs = v;
    SetRate(&p, p.sourceRate);
  } else if (!std::strcmp(key, "ftr_lohifreq")) {
    // Leaves the rate alone, so a band of the other rate fails FtrConsistent until ftr_sourcerate
    // follows.
    p.band = BandOf(value);
    ok = p.band >= 0;
  } else if (!std::strcmp(key, "ftr_hasenergy")) {
    ok = Flag(value, &p.hasEnergy);
  } else if (!std::strcmp(key, "ftr_userpower")) {
    ok = Flag(value, &p.usePower);
  } else if (!std::strcmp(key, "ftr_warpalpha")) {
    ok = ParseInt(value, &v) && v >= 88 && v <= 112;
    p.warpAlpha = v;
  } else if (!std::strcmp(key, "ftr_cacheframe")) {
    ok = AtLeastOne(value, &p.cacheFrame) && p.cacheFrame <= 60000;
  } else if (!std::strcmp(key, "ftr_backframe")) {
    ok = AtLeastOne(value, &p.backFrame) && p.backFrame <= 60000;
  } else if (!std::strcmp(key, "ftr_liftertype")) {
    ok = Flag(value, &p.lifterType);
  } else if (!std::strcmp(key, "ftr_fixedmodel")) {
    ok = Flag(value, &p.fixedModel);
  } else if (!std::strcmp(key, "ftr_qmean")) {
    ok = ParseInt(value, &p.qMean) && p.qMean >= -16 && p.qMean <= 31;
  } else if (!std::strcmp(key, "ftr_qmeancoef")) {
    ok = ParseList(value, p.shift, kFtrCoefs, -kMaxShift, kMaxShift);
  } else if (!std::strcmp(key, "ftr_meancoef")) {
    ok = ParseList(value, p.multiplier, kFtrCoefs, -kMaxMultiplier, kMaxMultiplier);
  } else if (!std::strcmp(key, "ftr_usecmn")) {
    // Takes any integer, unlike the Flag keys, and only 1 switches it on: 2 is accepted but stores
    // 0.
    ok = ParseInt(value, &v);
    p.useCmn = v == 1;
  } else if (!std::strcmp(key, "ftr_cmnminframe")) {
    ok = AtLeastOne(value, &p.cmnMinFrame);
  } else if (!std::strcmp(key, "ftr_cmnupdatecnt")) {
    ok = AtLeastOne(value, &p.cmnUpdateCount);
  } else if (!std::strcmp(key, "ftr_cmnmean")) {
    ok = ParseList(value, p.cmnMean, kFtrStatic);
  } else if (!std::strcmp(key, "ftr_isvornak")) {
    ok = Flag(value, &p.isVornak);
  } else {
    ok = false;  // unknown keys and the fixed ones (ftr_numchans, ftr_preemcoef, ...)
  }
  if (!ok) return kVxBadArgument;
  *params = p;
  return kVxOk;
}

int32_t FtrApplyOptions(FtrParams* params, const char* options) {
  if (!options) return kVxOk;
  VxParamItem items[32];
  int32_t count = 0;
  const int32_t code = vxGetParamItems(options, items, 32, &count, ',');
  // Code 1 counts as nothing to apply and succeeds with the parameters unchanged.
  if (code != kVxOk) return code == 1 ? kVxOk : code;
  // Items go into a copy in order, so a repeated key ends with its last value and a single refusal
  // drops the whole string.
  FtrParams p = *params;
  for (int32_t i = 0; i < count; ++i)
    if (FtrApplyKey(&p, items[i].key, items[i].value) != kVxOk) return kVxBadArgument;
  *params = p;
  return kVxOk;
}

bool FtrConsistent(const FtrParams* p) { return FtrBandRate(p->band) == p->rate; }
