#include "training_corpus.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <thread>

#include "bytes/bytes.h"
#include "generated_resources.h"
#include "voxprint/resampler.h"

namespace voxtest {
namespace {

constexpr uint32_t kSeed = 20121231;
constexpr int kRenderThreads = 4;
constexpr int kModelRate = 16000;
constexpr int kNarrowRate = 8000;

// The English voices ("en" is the British one: espeak-ng drops a variant
// given with "en-gb"); held-out speakers use two more whole (see
// HeldOutSpeakers), so those are left out here.
constexpr const char* kVoices[] = {"en", "en-us", "en-gb-scotland", "en-gb-x-gbclan", "en-gb-x-rp", "en-029"};

// Variants of human voices; those of the held-out speakers are left out, and
// so are the robotic, whispered and other non-human ones, and those espeak-ng
// does not tell apart from another ("Mr" is none, "klatt" sounds as "caleb").
constexpr const char* kVariants[] = {
    "",        "m1",       "m3",      "m4",      "m5",      "m6",      "m7",       "m8",     "f1",
    "f2",      "f3",       "f4",      "adam",    "Alex",    "Alicia",  "Andrea",   "antonio", "aunty",
    "benjamin", "boris",   "caleb",   "Denis",   "Diogo",   "ed",      "edward",   "Gene",   "Gene2",
    "gustave", "Henrique", "Hugo",    "iven",    "iven3",   "iven4",   "Jacky",    "kaukovalta", "Lee",
    "marcelo", "Marco",    "Michael", "michel",  "miguel",  "Mike",    "Nguyen", "pablo",
    "pedro",   "quincy",   "rob",     "robert",  "steph",   "steph3",  "Storm",    "Tweaky", "zac",
    "anika",   "AnxiousAndy", "grandpa", "grandma", "klatt2",  "klatt3",   "klatt4", "norbert",
    "sandro",  "victor",   "croak",
};

// Voices of other languages reading the same English texts, for the
// background only: accents and vocal tracts the English voices lack. Each is
// a form espeak-ng applies a variant to ("fr", not "fr-fr", which drops it).
constexpr const char* kOtherLanguageVoices[] = {"af", "cs", "cy", "da", "de", "es", "fi", "fr",
                                                "hu", "it", "nb", "nl", "pl", "pt", "ro", "sv"};
constexpr size_t kVariantsPerOtherVoice = 6;
constexpr size_t kVariantStep = 11;
static_assert(std::gcd(kVariantStep, std::size(kVariants)) == 1);

// Other things the speakers say, for the background model.
constexpr const char* kSentences[] = {
    "the quick brown fox jumps over the lazy dog",
    "please call me back when you get home tonight",
    "seven four two nine one three eight",
    "open the door and let the cat in",
    "the weather will be cold and windy tomorrow",
    "she sells sea shells by the sea shore",
    "how much wood would a woodchuck chuck",
    "turn left at the second traffic light",
    "my account number is five six zero two",
    "good morning everybody and welcome back",
    "a large red balloon floated over the river",
    "we should leave early to catch the train",
};

constexpr int kSpeeds[] = {105, 120, 135, 150, 165, 180, 195, 210};
constexpr int kTractShiftsCents[] = {-500, -350, -200, 200, 350, 500};
constexpr int kPitches[] = {20, 30, 38, 45, 50, 55, 62, 70, 80};

// The conditions a take is heard in: a sox effect chain and/or added noise,
// or a render at 8 kHz brought to 16 kHz by the engine's resampler.
struct Condition {
  const char* effects;
  const char* noise;  // sox synth generator, or null
  double snrDb;
  bool narrow = false;
};
constexpr Condition kConditions[] = {
    {"", nullptr, 0},
    {"", nullptr, 0, true},
    {"", "pinknoise", 20, true},
    {"", "whitenoise", 30},
    {"", "pinknoise", 20},
    {"", "brownnoise", 10},
    {"", "pinknoise", 5},
    {"reverb 40 50 70", nullptr, 0},
    {"reverb 70 50 100 vol 0.7", nullptr, 0},
    {"sinc 300-3400", nullptr, 0},
    {"sinc 300-3400", "whitenoise", 20},
    {"vol 0.1", nullptr, 0},
    {"vol 2.5", nullptr, 0},  // loud enough to clip now and then
    {"highpass 200 lowpass 5000", "pinknoise", 15},
};

struct TakeSpec {
  Phrase phrase;
  std::string voice;
  const Condition* condition;
  bool isPhrase;
  int speaker = -1;
  std::string tract{};  // a sox pitch shift, which moves the formants with the pitch; or none
};

// 8 kHz samples at 16 kHz, through the engine's own resampler.
Samples Widen(const Samples& x) {
  ReSampleState state{};
  if (x.empty() || ReSample_Init(&state, kNarrowRate, kModelRate, 0) != 0) return {};
  Samples wide(static_cast<size_t>(GetMaxOutSamples(&state, static_cast<int32_t>(x.size()))));
  wide.resize(static_cast<size_t>(ReSample(&state, x.data(), wide.data(), static_cast<int32_t>(x.size()))));
  return wide;
}

Samples Render(const TakeSpec& spec) {
  Phrase phrase = spec.phrase;
  phrase.voice = spec.voice.c_str();
  const std::string effects =
      spec.tract.empty() ? std::string(spec.condition->effects) : spec.tract + " " + spec.condition->effects;
  Samples x = spec.condition->narrow ? Widen(Speak(phrase, kNarrowRate, kTakePadMs, effects))
                                     : Speak(phrase, kModelRate, kTakePadMs, effects);
  if (spec.condition->noise && !x.empty()) {
    const std::string noise = std::string("synth 8 ") + spec.condition->noise;
    x = MixAtSnr(x, Sox(noise, kModelRate), spec.condition->snrDb);
  }
  return x;
}

}  // namespace

TrainingCorpus SyntheticCorpus(double scale) {
  std::mt19937 random(kSeed);
  auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  auto kept = [&random, scale] { return std::uniform_real_distribution<double>(0, 1)(random) < scale; };
  auto anyPhrase = [&](const char* text) {
    return Phrase{text, nullptr, kSpeeds[pick(std::size(kSpeeds))], kPitches[pick(std::size(kPitches))]};
  };
  auto anyCondition = [&] { return &kConditions[pick(std::size(kConditions))]; };
  auto notClean = [&] { return &kConditions[1 + pick(std::size(kConditions) - 1)]; };
  auto otherSentence = [&] { return kSentences[pick(std::size(kSentences))]; };
  auto named = [](const char* voice, const char* variant) {
    return *variant ? std::string(voice) + "+" + variant : std::string(voice);
  };
  std::vector<TakeSpec> specs;
  for (const char* voice : kVoices) {
    for (const char* variant : kVariants) {
      // Each speaker: the phrase clean, the phrase again at another speed and
      // pitch in another condition, twice more so (clean, then in another
      // condition), and another sentence in any. Four takes of the phrase
      // show the channel space how one speaker's takes differ.
      const bool keep = kept();
      const std::string name = named(voice, variant);
      const Phrase clean = anyPhrase(kTrainedPhrase), again = anyPhrase(kTrainedPhrase),
                   other = anyPhrase(otherSentence());
      const Condition *second = notClean(), *third = anyCondition();
      const Phrase cleanAgain = anyPhrase(kTrainedPhrase), heardAgain = anyPhrase(kTrainedPhrase);
      const Condition* fourth = notClean();
      if (!keep) continue;
      const int speaker = static_cast<int>(specs.size());
      specs.push_back({clean, name, &kConditions[0], true, speaker});
      specs.push_back({again, name, second, true, speaker});
      specs.push_back({cleanAgain, name, &kConditions[0], true, speaker});
      specs.push_back({heardAgain, name, fourth, true, speaker});
      specs.push_back({other, name, third, false});
    }
  }
  for (const char* voice : kOtherLanguageVoices) {
    const size_t first = pick(std::size(kVariants));
    for (size_t k = 0; k < kVariantsPerOtherVoice; ++k) {
      const bool keep = kept();
      // Distinct variants: a step coprime to their count.
      const std::string name = named(voice, kVariants[(first + k * kVariantStep) % std::size(kVariants)]);
      const Phrase phrase = anyPhrase(kTrainedPhrase), other = anyPhrase(otherSentence());
      const Condition *heard = anyCondition(), *otherHeard = anyCondition();
      if (!keep) continue;
      specs.push_back({phrase, name, heard, false});
      specs.push_back({other, name, otherHeard, false});
    }
  }
  // Vocal-tract twins: about half the English speakers again as speakers of
  // their own, formants and pitch moved together by a pitch shift of 2 to 5
  // semitones either way, saying the phrase clean and in another condition.
  // They fill the gaps between the variants' vocal tracts, so that a voice
  // the training never heard still finds speaker-independent states near it.
  for (const char* voice : kVoices) {
    for (const char* variant : kVariants) {
      const bool keep = kept() && kept();  // quick runs thin the twins out faster
      const std::string name = named(voice, variant);
      const Phrase clean = anyPhrase(kTrainedPhrase), again = anyPhrase(kTrainedPhrase);
      const Condition* second = notClean();
      const std::string tract = "pitch " + std::to_string(kTractShiftsCents[pick(std::size(kTractShiftsCents))]);
      const bool twinned = pick(2) == 0;
      if (!keep || !twinned) continue;
      const int speaker = static_cast<int>(specs.size());
      specs.push_back({clean, name, &kConditions[0], true, speaker, tract});
      specs.push_back({again, name, second, true, speaker, tract});
    }
  }
  std::vector<Samples> renders(specs.size());
  std::vector<std::thread> workers;
  for (int w = 0; w < kRenderThreads; ++w)
    workers.emplace_back([&, w] {
      for (size_t i = static_cast<size_t>(w); i < specs.size(); i += kRenderThreads) renders[i] = Render(specs[i]);
    });
  for (std::thread& t : workers) t.join();
  TrainingCorpus corpus;
  for (size_t i = 0; i < specs.size(); ++i) {
    if (renders[i].empty()) return {};
    if (specs[i].isPhrase) {
      corpus.phraseTakes.push_back(std::move(renders[i]));
      corpus.phraseSpeakers.push_back(specs[i].speaker);
    } else {
      corpus.backgroundTakes.push_back(std::move(renders[i]));
    }
  }
  return corpus;
}

bool ReadWav(const std::string& path, Samples* out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  bytes::Reader r(file.data(), file.size());
  uint32_t riff = 0, size = 0, wave = 0;
  if (!r.u32be(&riff) || !r.u32le(&size) || !r.u32be(&wave) || riff != 0x52494646u || wave != 0x57415645u)
    return false;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  while (r.remaining() >= 8) {
    uint32_t id = 0, length = 0;
    r.u32be(&id);
    r.u32le(&length);
    const size_t start = r.pos();
    if (length > r.remaining()) return false;
    if (id == 0x666d7420u) {  // "fmt "
      uint32_t byteRate = 0;
      uint16_t align = 0;
      if (!r.u16le(&format) || !r.u16le(&channels) || !r.u32le(&rate) || !r.u32le(&byteRate) || !r.u16le(&align) ||
          !r.u16le(&bits))
        return false;
    } else if (id == 0x64617461u) {  // "data"
      if (format != 1 || channels != 1 || bits != 16 || (rate != kModelRate && rate != kNarrowRate)) return false;
      Samples x(length / 2);
      for (int16_t& s : x) {
        uint16_t v = 0;
        r.u16le(&v);
        s = static_cast<int16_t>(v);
      }
      *out = rate == kNarrowRate ? Widen(x) : std::move(x);
      return true;
    }
    if (!r.seek(start + length + (length & 1))) return false;
  }
  return false;
}

bool ReadWavList(const std::string& listFile, std::vector<Samples>* out, std::string* error) {
  std::ifstream list(listFile);
  if (!list) {
    *error = listFile;
    return false;
  }
  std::string path;
  while (std::getline(list, path)) {
    if (path.empty() || path[0] == '#') continue;
    Samples x;
    if (!ReadWav(path, &x)) {
      *error = path;
      return false;
    }
    out->push_back(std::move(x));
  }
  return true;
}

}  // namespace voxtest
