// Audio fixtures made at test time: phrases spoken by espeak-ng and signals
// made by sox, as 16-bit mono samples. Each is rendered once into a cache
// folder in the build tree (VOXPRINT_SPEECH_CACHE), so the many test processes
// of one run share the renders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voxtest {

struct Phrase {
  const char* text;
  const char* voice;  // an espeak-ng voice name
  int speed;          // words per minute
  int pitch = 50;     // espeak-ng's 0..99, 50 its default
};

// The phrases the signal-path tests speak: several voices and speeds.
const std::vector<Phrase>& TestPhrases();

// The phrase at `rate` (8000 or 16000) with `padMs` of digital silence before
// and after it, then through the sox `effects` chain when given (e.g.
// "reverb 50"); empty (and a test failure) when the tools fail.
std::vector<int16_t> Speak(const Phrase& phrase, int rate, int padMs = 500, const std::string& effects = "");

// A sox signal: `effect` is the sox synth/effects chain after "-n", e.g.
// "synth 2 whitenoise vol 0.1".
std::vector<int16_t> Sox(const std::string& effect, int rate);

// Index of the first and one past the last frame (10 ms steps, 20 ms frames)
// whose energy lies within `rangeDb` of the loudest frame.
struct Span {
  int first, end;
};
Span EnergyEnvelope(const std::vector<int16_t>& x, int rate, double rangeDb = 35);

// Adds `noise` (repeated as needed) scaled so that the speech-to-noise power
// ratio over the whole of `speech` is snrDb.
std::vector<int16_t> MixAtSnr(const std::vector<int16_t>& speech, const std::vector<int16_t>& noise, double snrDb);

}  // namespace voxtest
