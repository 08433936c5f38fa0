/*
 * Builds test audio by running espeak-ng and sox through the shell, and measures or mixes the
 * resulting samples. A speech or signal request becomes a shell script whose text is also its
 * cache key, so changing an option renders a new file while an identical request reads the old
 * one. The envelope and mixing helpers work purely on samples in memory.
 */
#include "speech_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

namespace voxtest {
namespace {

std::string CacheFolder() {
#ifdef VOXPRINT_SPEECH_CACHE
  return VOXPRINT_SPEECH_CACHE;
#else
  return "/tmp/voxprint_speech";
#endif
}

std::vector<int16_t> ReadRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> x(bytes.size() / 2);
  // The low byte comes first. Going through uint8_t stops a negative char from sign-extending over
  // the other byte: FF FF gives 65535, which becomes -1. An odd last byte is dropped.
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  return x;
}

// Runs `script` (which writes "$OUT") unless the cache holds `key`; the render
// goes to a temporary name first, so parallel tests never read a half file.
std::vector<int16_t> Cached(const std::string& key, const std::string& script) {
  const std::string folder = CacheFolder();
  const std::string path = folder + "/" + std::to_string(std::hash<std::string>{}(key)) + ".raw";
  if (access(path.c_str(), R_OK) != 0) {
    // Unique to the process and thread: renders may run in parallel.
    const std::string temp = path + "." + std::to_string(getpid()) + "." +
                             std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    // The steps are joined with &&, so a failing tool skips the final mv and leaves nothing under
    // the cached name; the next call tries again.
    const std::string command = "mkdir -p '" + folder + "' && OUT='" + temp + "' && " + script + " && mv \"$OUT\" '" +
                                path + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    if (status != 0) return {};
  }
  return ReadRaw(path);
}

// Raw files have no header, so this format must match how ReadRaw assembles samples.
const char* kRaw = "-t raw -e signed -b 16 -c 1 -L";

}  // namespace

const std::vector<Phrase>& TestPhrases() {
  // Tests pick phrases by index and join all four to exceed 1000 frames of 10 ms, so order and
  // length matter.
  static const std::vector<Phrase> phrases = {
      {"open the door please", "en-us", 160},
      {"my voice is my password", "en-gb", 130},
      {"seven four two nine", "en-us+f3", 200},
      {"verify me now", "en-gb-scotland", 110},
  };
  return phrases;
}

std::vector<int16_t> Speak(const Phrase& phrase, int rate, int padMs, const std::string& effects) {
  std::ostringstream script;
  const double pad = padMs / 1000.0;
  script << "espeak-ng -v '" << phrase.voice << "' -s " << phrase.speed;
  // The default pitch adds nothing, so earlier renders keep their cache keys.
  if (phrase.pitch != 50) script << " -p " << phrase.pitch;
  // Text and voice sit inside single quotes in the shell, so neither may contain one. The pad
  // comes before the effects, which therefore also act on the silence.
  script << " -w \"$OUT.wav\" '" << phrase.text
         << "' && sox -D \"$OUT.wav\" " << kRaw << " -r " << rate << " \"$OUT\" pad " << pad << " " << pad;
  // Without effects the script stays as it was, and so do earlier renders' cache keys.
  if (!effects.empty()) script << " " << effects;
  script << " && rm \"$OUT.wav\"";
  return Cached(script.str(), script.str());
}

std::vector<int16_t> Sox(const std::string& effect, int rate) {
  std::ostringstream script;
  script << "sox -D -R -n " << kRaw << " -r " << rate << " \"$OUT\" " << effect;
  return Cached(script.str(), script.str());
}

Span EnergyEnvelope(const std::vector<int16_t>& x, int rate, double rangeDb) {
  const int step = rate / 100, length = 2 * step;
  std::vector<double> db;
  for (size_t at = 0; at + length <= x.size(); at += step) {
    double e = 0;
    for (int i = 0; i < length; ++i) e += static_cast<double>(x[at + i]) * x[at + i];
    // Adding 1 to the mean square puts a silent frame at 0 dB instead of minus infinity.
    db.push_back(10 * std::log10(e / length + 1));
  }
  const double top = db.empty() ? 0 : *std::max_element(db.begin(), db.end());
  Span span{-1, -1};
  for (int k = 0; k < static_cast<int>(db.size()); ++k) {
    // Quiet frames between loud ones stay inside the span, since only the first and last hits set
    // it. Input shorter than one frame leaves {-1, -1}.
    if (db[k] < top - rangeDb) continue;
    if (span.first < 0) span.first = k;
    span.end = k + 1;
  }
  return span;
}

std::vector<int16_t> MixAtSnr(const std::vector<int16_t>& speech, const std::vector<int16_t>& noise, double snrDb) {
  double ps = 0, pn = 0;
  for (size_t i = 0; i < speech.size(); ++i) {
    const double n = noise[i % noise.size()];
    ps += static_cast<double>(speech[i]) * speech[i];
    pn += n * n;
  }
  // With equal powers and 20 dB wanted, the gain is sqrt(1 / 100) = 0.1. Silent noise gets gain 0
  // to avoid dividing by zero.
  const double gain = pn > 0 ? std::sqrt(ps / pn / std::pow(10.0, snrDb / 10)) : 0;
  std::vector<int16_t> out(speech.size());
  for (size_t i = 0; i < speech.size(); ++i) {
    const double v = speech[i] + gain * noise[i % noise.size()];
    out[i] = static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
  }
  return out;
}

}  // namespace voxtest
