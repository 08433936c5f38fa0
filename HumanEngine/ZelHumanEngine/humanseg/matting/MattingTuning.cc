/*
 * Defines storage for the exported tuning globals and moves values between them and an engine's
 * own copy. Snapshot copies the whole field list under one mutex, and PublishMattingTuning writes
 * one global back under that same mutex.
 */
#include "humanseg/matting/MattingTuning.h"

#include <mutex>

#define MATTING_DEFINE_GLOBAL(type, name, def) type name = def;
MATTING_TUNING_FIELDS(MATTING_DEFINE_GLOBAL)
#undef MATTING_DEFINE_GLOBAL

unsigned char IsAssiArtF3ToBTrimap = 1;
int test_theta = -1;
unsigned char IsApplyFindTolkHair = 0;
unsigned char IsDebugshoulderMatting = 0;
unsigned char IsDebugsmoothKeepDetail = 0;
unsigned char IsDebugscanImgAlongLine = 0;
unsigned char IsDebugetBFMatrix = 0;
unsigned char IsShowImagefilter_ellipse = 0;
unsigned char IsDebugReduceWhiteEdge = 0;

std::string fileKind = "1.3.1.8";

namespace {

std::mutex& TuningLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

MattingTuning MattingTuning::Snapshot() {
  std::lock_guard<std::mutex> guard(TuningLock());
  MattingTuning t;
#define MATTING_COPY_GLOBAL(type, name, def) t.name = ::name;
  MATTING_TUNING_FIELDS(MATTING_COPY_GLOBAL)
#undef MATTING_COPY_GLOBAL
  return t;
}

template <typename T>
void PublishMattingTuning(T& global, T value) {
  std::lock_guard<std::mutex> guard(TuningLock());
  global = value;
}

// The template body lives in this source file, so a type without an instantiation here compiles
// elsewhere but fails to link.
template void PublishMattingTuning<unsigned char>(unsigned char&, unsigned char);
template void PublishMattingTuning<int>(int&, int);
