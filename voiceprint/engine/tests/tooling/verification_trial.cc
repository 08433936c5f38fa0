/*
 * Drives one engine instance through many enrolments and verifications and tallies how often it
 * decides wrongly. Takes are rendered on demand, fed to the instance as a single utterance, and
 * reduced to one number per take, with minus infinity standing for a refusal. RunTrial enrols the
 * whole panel first and then scores takes against the stored models, so the one instance is
 * restarted for each enrolment and each verification. The collected genuine and impostor scores go
 * to EqualErrorRate at the end.
 */
#include "verification_trial.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "generated_resources.h"
#include "test_host.h"
#include "voxprint/audio_input.h"
#include "voxprint/model_resource.h"
#include "voxprint/vox_engine.h"

namespace voxtest {
namespace {

constexpr int32_t kChecksumsOn = -1;
constexpr int32_t kInputRateId = 0;
constexpr int32_t kDetectWhileAppendingId = 9;
constexpr int32_t kPhraseLength = 64;
// Minus infinity fails every score >= 0 check, so a refusal counts as a rejection without a
// separate flag.
constexpr double kRefused = -std::numeric_limits<double>::infinity();
// A raw score of 16384 thus becomes 2.0.
constexpr double kScoreUnit = 8192.0;  // Q13 per frame
constexpr double kNoiseSnrDb = 20.0;

// Genuine takes at speeds and pitches no enrolment take has.
constexpr int kGenuineSpeeds[] = {140, 158, 126, 172};
constexpr int kGenuinePitches[] = {52, 44, 57, 48};
// The enrolled speaker saying something else.
constexpr const char* kOtherPhrases[] = {"my password is my voice", "open the door please",
                                         "what time is it now"};

enum class Condition { kClean, kNoise, kBandLimit };
// Notes print the enum's number: 0 is clean, 1 noise, 2 band-limited.
constexpr Condition kConditions[] = {Condition::kClean, Condition::kNoise, Condition::kBandLimit};

struct Take {
  std::vector<int16_t> samples;
  int32_t rate;
};

Take Render(const Phrase& phrase, Condition condition) {
  // The rate travels with the samples because Verify has to set the engine's input rate to match
  // before it starts.
  if (condition == Condition::kBandLimit) return {Speak(phrase, 8000, kTakePadMs), 8000};
  std::vector<int16_t> x = Speak(phrase, 16000, kTakePadMs);
  if (condition == Condition::kNoise && !x.empty()) x = MixAtSnr(x, Sox("synth 6 pinknoise", 16000), kNoiseSnrDb);
  return {x, 16000};
}

// Owns the engine, its one instance and the host they were set up with. The destructor body runs
// before the members are destroyed, so host_ is still alive while the instance and then the engine
// are released.
class Engine {
 public:
  Engine(const std::vector<uint8_t>& background, const std::vector<uint8_t>& phrase) {
    host_.files[kEvpBackgroundResName] = background;
    host_.files[kEvpPhraseResName] = phrase;
    VxInitRecord record = host_.Record();
    record.checksumSwitch = kChecksumsOn;
    const std::vector<int32_t> params = NativeParams();
    if (VoxInit(&engine_, &record, params.data()) != kVxOk) return;
    if (VoxCreate(engine_, &instance_, nullptr, 0, &host_) != kVxOk) return;
    VoxSetParam(instance_, kDetectWhileAppendingId, 0);
  }
  ~Engine() {
    VoxDestroy(instance_);
    VoxUninit(engine_);
  }
  bool ok() const { return instance_ != nullptr; }

  // The model of five takes, or empty when enrolment did not finish.
  std::vector<uint8_t> Enrol(const std::vector<Phrase>& takes, std::string* note) {
    if (!Start(16000)) return {};
    const uint8_t* model = nullptr;
    int32_t size = 0, code = kVxOk;
    for (const Phrase& take : takes) {
      Feed(Render(take, Condition::kClean).samples);
      code = VoxEnrollStep(instance_, kTrainedPhrase, kPhraseLength, &model, &size);
    }
    // Only the last take's answer is kept, and it must say that the set is complete; the data is
    // ended only in that case.
    if (code != kEvpSetComplete || VoxEndData(instance_) != kVxOk) {
      *note = "enrolment step answered " + std::to_string(code);
      return {};
    }
    // The same call plays a second role once the data has ended: it now yields the model instead
    // of taking in another take.
    code = VoxEnrollStep(instance_, kTrainedPhrase, kPhraseLength, &model, &size);
    if (code != kEvpModelDone || !model) {
      *note = "model step answered " + std::to_string(code);
      return {};
    }
    // Copied out, so the stored model does not depend on the engine's buffer during later runs.
    return std::vector<uint8_t>(model, model + size);
  }

  // The score per frame of a take against a copy of the model; -infinity
  // when the engine refused the take before scoring it (the pass phrase not
  // spoken, too little speech, ...) or found it unlike the enrolment audio.
  double Verify(std::vector<uint8_t> model, const Take& take) {
    if (!Start(take.rate)) return kRefused;
    Feed(take.samples);
    EvpResultRecord result{};
    // The order matters: the first step works on the audio without a model, the data is ended, and
    // only then does the second step score against the model. The chain stops at the first
    // unexpected answer.
    if (VoxVerifyStep(instance_, kTrainedPhrase, kPhraseLength, nullptr, &result) != kEvpSetComplete ||
        VoxEndData(instance_) != kVxOk ||
        VoxVerifyStep(instance_, kTrainedPhrase, kPhraseLength, model.data(), &result) != kEvpModelDone ||
        result.entry[0].condition == kEvpInconsistent)
      return kRefused;
    return result.entry[0].score / kScoreUnit;
  }

 private:
  bool Start(int32_t rate) {
    // The rate is set before the start, since takes of 16000 and 8000 Hz follow each other on the
    // same instance.
    return VoxSetParam(instance_, kInputRateId, rate) == kVxOk && VoxStart(instance_) == kVxOk;
  }
  void Feed(const std::vector<int16_t>& x) {
    // The whole take goes in as one opening block, then an empty block closes it; status is passed
    // by address, so it is set afresh for the second call.
    int32_t status = kEvpBegin;
    VoxAppendData(instance_, x.data(), static_cast<int32_t>(x.size()), &status);
    status = kEvpClose;
    VoxAppendData(instance_, nullptr, 0, &status);
  }

  TestHost host_;
  EvpEngine* engine_ = nullptr;
  EvpInstance* instance_ = nullptr;
};

Phrase GenuineTake(const char* voice, int index) {
  // Indexes wrap at four, so a plan with more takes repeats earlier ones: take 4 equals take 0.
  return {kTrainedPhrase, voice, kGenuineSpeeds[index % 4], kGenuinePitches[index % 4]};
}

}  // namespace

// Takes both lists by value because it sorts them. With either list empty, both results stay 0;
// with no finite score at all, the rate stays 1. For genuine {-3, 2, 3, 4} and impostor {-2, -1,
// 0, 2.5}, the threshold 2 rejects one genuine score of four and accepts one impostor of four,
// giving 0.25.
void EqualErrorRate(std::vector<double> genuine, std::vector<double> impostor, double* rate, double* threshold) {
  *rate = 0;
  *threshold = 0;
  if (genuine.empty() || impostor.empty()) return;
  std::vector<double> candidates = genuine;
  candidates.insert(candidates.end(), impostor.begin(), impostor.end());
  std::sort(candidates.begin(), candidates.end());
  std::sort(genuine.begin(), genuine.end());
  std::sort(impostor.begin(), impostor.end());
  *rate = 1;
  for (double t : candidates) {
    // A refusal cannot serve as a threshold, but it still counts in the totals: genuine
    // {-infinity, 1} against impostor {0} gives 0.5 at threshold 1.
    if (std::isinf(t)) continue;
    // Accept at or above t, as the engine does.
    const double fr = static_cast<double>(std::lower_bound(genuine.begin(), genuine.end(), t) - genuine.begin()) /
                      static_cast<double>(genuine.size());
    const double fa = static_cast<double>(impostor.end() - std::lower_bound(impostor.begin(), impostor.end(), t)) /
                      static_cast<double>(impostor.size());
    // The strict comparison keeps the lowest threshold among equals, as candidates rise.
    if (std::max(fa, fr) < *rate) {
      *rate = std::max(fa, fr);
      *threshold = t;
    }
  }
}

TrialFigures RunTrial(const std::vector<uint8_t>& background, const std::vector<uint8_t>& phrase,
                      const TrialPlan& plan) {
  TrialFigures f;
  Engine engine(background, phrase);
  if (!engine.ok()) {
    f.notes.push_back("the engine refused the resources");
    return f;
  }
  std::vector<std::vector<uint8_t>> models;
  for (const std::string& speaker : plan.speakers) {
    std::string note;
    // An empty model is stored too, so that models[s] stays in step with plan.speakers[s].
    models.push_back(engine.Enrol(EnrolmentTakes(speaker.c_str()), &note));
    if (models.back().empty()) {
      ++f.enrolFailures;
      f.notes.push_back(speaker + ": " + note);
    } else {
      ++f.enrolled;
    }
  }
  for (size_t s = 0; s < plan.speakers.size(); ++s) {
    const char* voice = plan.speakers[s].c_str();
    const std::vector<uint8_t>& model = models[s];
    for (Condition condition : kConditions) {
      for (int i = 0; i < plan.genuineTakes; ++i) {
        // A speaker who failed to enrol still has each genuine take counted as refused, so
        // enrolment failures raise the false rejections as well.
        const double score = model.empty() ? kRefused : engine.Verify(model, Render(GenuineTake(voice, i), condition));
        f.genuineScores.push_back(score);
        ++f.genuine;
        if (score < 0) {
          ++f.falseRejections;
          f.notes.push_back(std::string(voice) + " rejected, condition " +
                            std::to_string(static_cast<int>(condition)) + ", take " + std::to_string(i) +
                            ", score " + std::to_string(score));
        }
      }
    }
    // Without a model there is nothing to accept wrongly, so this speaker's impostor and
    // other-phrase trials are left out of the counts.
    if (model.empty()) continue;
    for (size_t other = 0; other < plan.speakers.size(); ++other) {
      if (other == s) continue;
      for (int i = 0; i < plan.impostorTakes; ++i) {
        // Impostors use the same speed and pitch as the genuine take of that index, so the voice
        // is what differs.
        const double score =
            engine.Verify(model, Render(GenuineTake(plan.speakers[other].c_str(), i), Condition::kClean));
        f.impostorScores.push_back(score);
        ++f.impostor;
        if (score >= 0) {
          ++f.falseAcceptances;
          f.notes.push_back(std::string(voice) + " accepted " + plan.speakers[other] + ", score " +
                            std::to_string(score));
        }
      }
    }
    // The cap keeps a larger plan from reading past the phrase list.
    for (int i = 0; i < std::min(plan.otherPhrases, static_cast<int>(std::size(kOtherPhrases))); ++i) {
      const char* text = kOtherPhrases[i];
      const double score = engine.Verify(model, Render({text, voice, 150}, Condition::kClean));
      ++f.otherPhrase;
      // Either a refusal or a negative score counts here; these scores are not stored and so do
      // not enter the equal error rate.
      if (score < 0) {
        ++f.otherPhraseRefused;
      } else {
        f.notes.push_back(std::string(voice) + " accepted saying \"" + text + "\", score " + std::to_string(score));
      }
    }
  }
  EqualErrorRate(f.genuineScores, f.impostorScores, &f.equalErrorRate, &f.equalErrorScore);
  return f;
}

}  // namespace voxtest
