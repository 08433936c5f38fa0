// The model resources the generator writes at build time (one folder per
// case, each holding both resource files), and the takes the tests speak
// against them. Programs that read them are built with
// VOXPRINT_RESOURCE_DIR naming the generator's output folder.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "speech_fixtures.h"
#include "voxprint/engine_params.h"

namespace voxtest {

constexpr char kTrainedPhrase[] = "my voice is my password";
constexpr char kTrainedCase[] = "trained";
constexpr int kTakePadMs = 300;

// The voices the resources are trained on; the tests' speakers use others.
inline std::vector<Phrase> TrainingTakes() {
  std::vector<Phrase> takes;
  for (const char* voice : {"en-us+m3", "en-gb-x-rp", "en-us+f2", "en-029", "en-gb-scotland", "en-us+m7", "en-gb+f1",
                            "en-us+f4"})
    for (int speed : {130, 170}) takes.push_back({kTrainedPhrase, voice, speed});
  return takes;
}

// What the init native hands in; its verification threshold (word 4) is 0.
inline std::vector<int32_t> NativeParams() {
  std::vector<int32_t> p(kVxParamWords, 0);
  p[1] = 50, p[2] = 16000, p[3] = 5, p[6] = 10, p[8] = 4096, p[9] = -8192, p[15] = 1, p[16] = 1000, p[17] = 5000;
  p[18] = 5, p[20] = 3276, p[21] = 2457, p[22] = 1638;
  return p;
}

// Five enrolment takes of one voice, at varied speed and pitch.
inline std::vector<Phrase> EnrolmentTakes(const char* voice) {
  std::vector<Phrase> takes;
  const int speeds[] = {120, 135, 150, 165, 180}, pitches[] = {40, 55, 45, 60, 50};
  for (int i = 0; i < 5; ++i) takes.push_back({kTrainedPhrase, voice, speeds[i], pitches[i]});
  return takes;
}

// A verification take, at a speed and pitch no enrolment take has.
inline Phrase VerificationTake(const char* voice) { return {kTrainedPhrase, voice, 145, 52}; }

// Speakers no resource is trained on: each an English voice with a variant
// held out of training, and two of the voices held out whole ("en" is the
// British voice: espeak-ng drops a variant given with "en-gb").
inline const std::vector<std::string>& HeldOutSpeakers() {
  static const std::vector<std::string> speakers = {
      "en+m2",         "en-us+f5",       "en-gb-scotland+Andy", "en-gb-x-gbclan+Annie",
      "en-gb-x-rp+belinda", "en-gb-x-gbcwmd+david", "en-029+john",   "en-us-nyc+linda",
      "en+max",        "en-us+paul",     "en-gb-scotland+steph2", "en-gb-x-gbclan+travis",
      "en-gb-x-rp+iven2", "en-gb-x-gbcwmd+edward2", "en-029+shelby", "en-us-nyc+Mario",
  };
  return speakers;
}

// A second panel of the same held-out variants, each on another English voice
// than above and beside other variants there, so never trained on either:
// whether a choice made while watching the first panel holds for other
// speakers.
inline const std::vector<std::string>& OtherAccentSpeakers() {
  static const std::vector<std::string> speakers = {
      "en-us+m2",          "en-gb-scotland+max", "en-gb-scotland+f5",      "en-gb-x-gbclan+paul",
      "en-gb-x-gbclan+Andy", "en-gb-x-rp+steph2", "en-gb-x-rp+Annie",       "en-gb-x-gbcwmd+travis",
      "en-gb-x-gbcwmd+belinda", "en-029+iven2",   "en-029+david",           "en-us-nyc+edward2",
      "en-us-nyc+john",    "en+shelby",          "en+linda",               "en-us+Mario",
  };
  return speakers;
}

// Damaged or mismatching resources and what the engine answers: VoxInit's
// code, and, when the engine starts, an enrol step's code.
struct FailingResource {
  const char* folder;
  int32_t initCode;
  int32_t stepCode;
};

inline const std::vector<FailingResource>& FailingResources() {
  static const std::vector<FailingResource> cases = {
      {"swapped-header", 8, 0},    // background header words byte-swapped
      {"bad-checksum", 8, 0},      // a background payload byte changed after summing
      {"bad-version", 8, 0},       // pass-phrase view version 0x20121230
      {"stream-mismatch", 0, 6},   // the phrase record states two streams, the background one
      {"duplicate-phrase", 0, 6},  // the first of two entries is of another model type
      {"unequal-streams", 0, 6},   // two streams whose models differ in size
  };
  return cases;
}

#ifdef VOXPRINT_RESOURCE_DIR
// One generated resource file ("vxUBMRes" or "vxHMMRes") of a case; empty
// when missing.
inline std::vector<uint8_t> ReadGeneratedResource(const std::string& folder, const std::string& name) {
  std::ifstream in(std::string(VOXPRINT_RESOURCE_DIR) + "/" + folder + "/" + name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}
#endif

}  // namespace voxtest
