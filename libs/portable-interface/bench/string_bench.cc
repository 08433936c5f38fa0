// Per-character appends to the runtime's UTF-8 string against std::string.
//
// Then the conversions piUTF8ToUTF16 and piUTF16ToUTF8 on 16 to 256 KiB of
// mixed text (mostly ASCII, with Latin, Greek, Cyrillic, CJK and emoji)
// against glibc's iconv doing the same conversion into a buffer of its own
// per call; iconv's descriptor is opened once, outside the timing. Each call
// converts a fresh text, one of eight that differ in their word order.
#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "pi/required/String.h"

namespace {

constexpr int kCharacters = 10000;

void BM_cStringUTF8AppendChar(benchmark::State& state) {
  for (auto _ : state) {
    nspi::cStringUTF8 text;
    // i % 26 cycles through 'a' to 'z', so each character is one byte in UTF-8 and both strings
    // end up with the same 10000 letters.
    for (int i = 0; i < kCharacters; ++i) text.AppendChar('a' + i % 26);
    benchmark::DoNotOptimize(text.c_str());
  }
}
BENCHMARK(BM_cStringUTF8AppendChar);

void BM_stdStringPushBack(benchmark::State& state) {
  for (auto _ : state) {
    std::string text;
    for (int i = 0; i < kCharacters; ++i) text.push_back(static_cast<char>('a' + i % 26));
    benchmark::DoNotOptimize(text.c_str());
  }
}
BENCHMARK(BM_stdStringPushBack);

// Appending one-character strings walks each through a cursor over a copy.
void BM_cStringUTF8AppendString(benchmark::State& state) {
  // Built once outside the loop, so the timing covers appending it and not constructing it.
  const nspi::cStringUTF8 piece("a");
  for (auto _ : state) {
    nspi::cStringUTF8 text;
    for (int i = 0; i < kCharacters; ++i) text += piece;
    benchmark::DoNotOptimize(text.c_str());
  }
}
BENCHMARK(BM_cStringUTF8AppendString);

void BM_stdStringAppendString(benchmark::State& state) {
  const std::string piece("a");
  for (auto _ : state) {
    std::string text;
    for (int i = 0; i < kCharacters; ++i) text += piece;
    benchmark::DoNotOptimize(text.c_str());
  }
}
BENCHMARK(BM_stdStringAppendString);

constexpr int kTexts = 8;

// kTexts shuffles of mixed words, each cut to `bytes` at a character boundary.
std::vector<std::string> MixedTexts(size_t bytes) {
  static const char* const kWords[] = {
      "the",  "quick", "brown", "fox",   "jumps", "over",       "lazy",   "dog",    "and",    "then",
      "runs", "home",  "to",    "a",     "warm",  "caf\xc3\xa9",  "na\xc3\xafve", "\xce\xb1\xce\xb2\xce\xb3",
      "\xd0\xbc\xd0\xb8\xd1\x80", "\xe4\xb8\xad\xe6\x96\x87", "\xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x98\x80", "with",   "some",   "text", "in",
      "many", "words", "that",  "keeps", "going", "for",        "a",      "while"};
  std::vector<std::string> texts;
  // Seeding with the size gives every benchmark run at the same argument the same texts. The
  // generator is created once, outside the loop, so the texts continue one random sequence instead
  // of repeating each other.
  std::mt19937 random(static_cast<unsigned>(bytes));
  for (int t = 0; t < kTexts; ++t) {
    std::string text;
    while (text.size() < bytes) {
      const std::string word = kWords[random() % (sizeof kWords / sizeof kWords[0])];
      // Stops before a word that would not fit together with its space, so no multi-byte character
      // is cut. With a limit of 16384 and 16380 bytes held, a 3-byte word fits exactly, while a
      // 4-byte word would reach 16385 and ends the loop.
      if (text.size() + word.size() + 1 > bytes) break;
      text += word;
      text += ' ';
    }
    // Fills the gap left by the word that did not fit, so each text is exactly `bytes` long. The
    // throughput figures rely on this, since they multiply iterations by the argument and not by
    // the real text sizes.
    text.resize(bytes, '.');
    texts.push_back(text);
  }
  return texts;
}

// Prepares the input of both UTF-16 to UTF-8 benchmarks with the runtime's own converter, so the
// two sides read identical units.
std::vector<std::u16string> ToUtf16(const std::vector<std::string>& texts) {
  std::vector<std::u16string> out;
  for (const std::string& text : texts) {
    const nspi::cStringUTF16 units = nspi::piUTF8ToUTF16(text.data(), static_cast<unsigned>(text.size()));
    // BufferSize is taken as a byte count, so it is halved to get the number of 16-bit units.
    out.emplace_back(reinterpret_cast<const char16_t*>(units.c_str()), units.BufferSize() / 2);
  }
  return out;
}

void BM_piUTF8ToUTF16(benchmark::State& state) {
  const std::vector<std::string> texts = MixedTexts(static_cast<size_t>(state.range(0)) * 1024);
  size_t next = 0;
  for (auto _ : state) {
    // The index wraps at the number of texts, so iterations 0 to 7 use different texts and
    // iteration 8 starts again at the first.
    const std::string& text = texts[next++ % texts.size()];
    nspi::cStringUTF16 out = nspi::piUTF8ToUTF16(text.data(), static_cast<unsigned>(text.size()));
    benchmark::DoNotOptimize(out.c_str());
  }
  // Counts input bytes: an argument of 16 adds 16384 per iteration.
  state.SetBytesProcessed(state.iterations() * state.range(0) * 1024);
}

// Converts `bytes` of `in` into a buffer of `room` bytes made for the call.
template <class Out>
Out Iconv(iconv_t cd, const char* in, size_t bytes, size_t room) {
  // `room` is in bytes but the container is sized in elements: 32768 bytes make 16384 char16_t or
  // 32768 char. It should be a multiple of the element size, because iconv is told it may write
  // all of `room`.
  Out out(room / sizeof(typename Out::value_type), 0);
  // iconv takes a non-const source pointer although it only reads the input, hence the cast. It
  // also advances its pointer and count arguments, which are local copies here.
  char* source = const_cast<char*>(in);
  char* target = reinterpret_cast<char*>(&out[0]);
  size_t left = room;
  if (iconv(cd, &source, &bytes, &target, &left) == static_cast<size_t>(-1)) out.clear();
  // iconv lowers `left` by what it writes, so room - left is the output size in bytes. With 32768
  // bytes of room and 2768 left, 30000 bytes were written, which is 15000 UTF-16 units.
  out.resize((room - left) / sizeof(typename Out::value_type));
  return out;
}

void BM_IconvUTF8ToUTF16(benchmark::State& state) {
  const std::vector<std::string> texts = MixedTexts(static_cast<size_t>(state.range(0)) * 1024);
  // The target encoding comes first. Naming the byte order keeps iconv from writing a byte order
  // mark, which plain UTF-16 output would add.
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  size_t next = 0;
  for (auto _ : state) {
    const std::string& text = texts[next++ % texts.size()];
    // Twice the input size covers the worst case: one UTF-8 byte becomes 2 bytes, 2- and 3-byte
    // characters also become 2, and a 4-byte character becomes a 4-byte surrogate pair.
    std::u16string out = Iconv<std::u16string>(cd, text.data(), text.size(), 2 * text.size());
    if (out.empty()) state.SkipWithError("iconv failed");
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(state.iterations() * state.range(0) * 1024);
}

void BM_piUTF16ToUTF8(benchmark::State& state) {
  // Both the text building and this conversion happen before the loop, so only the way back to
  // UTF-8 is timed.
  const std::vector<std::u16string> texts = ToUtf16(MixedTexts(static_cast<size_t>(state.range(0)) * 1024));
  size_t next = 0;
  for (auto _ : state) {
    const std::u16string& text = texts[next++ % texts.size()];
    nspi::cStringUTF8 out =
        nspi::piUTF16ToUTF8(reinterpret_cast<const unsigned short*>(text.data()), static_cast<unsigned>(text.size()));
    benchmark::DoNotOptimize(out.c_str());
  }
  // Counts the UTF-8 size of the text and not its UTF-16 size, so rates in both directions share
  // one basis.
  state.SetBytesProcessed(state.iterations() * state.range(0) * 1024);
}

void BM_IconvUTF16ToUTF8(benchmark::State& state) {
  const std::vector<std::u16string> texts = ToUtf16(MixedTexts(static_cast<size_t>(state.range(0)) * 1024));
  iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
  size_t next = 0;
  for (auto _ : state) {
    const std::u16string& text = texts[next++ % texts.size()];
    // The input length is in bytes, two per unit. Three output bytes per unit are enough, since a
    // single unit needs at most 3 and a surrogate pair needs 4 for its two units.
    std::string out = Iconv<std::string>(cd, reinterpret_cast<const char*>(text.data()), 2 * text.size(),
                                         3 * text.size());
    if (out.empty()) state.SkipWithError("iconv failed");
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(state.iterations() * state.range(0) * 1024);
}

// Argument: KiB of UTF-8 text.
BENCHMARK(BM_piUTF8ToUTF16)->Arg(16)->Arg(64)->Arg(256);
// Keep these arguments equal to those of the runtime's benchmarks, since the size also seeds the
// texts.
BENCHMARK(BM_IconvUTF8ToUTF16)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_piUTF16ToUTF8)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_IconvUTF16ToUTF8)->Arg(16)->Arg(64)->Arg(256);

}  // namespace

int main(int argc, char** argv) {
  // Only the conversions are passed as pairs, the runtime's benchmark first and its iconv
  // reference second; the append benchmarks are registered but not paired here.
  return benchratio::Main(argc, argv,
                          {{"BM_piUTF8ToUTF16", "BM_IconvUTF8ToUTF16"}, {"BM_piUTF16ToUTF8", "BM_IconvUTF16ToUTF8"}});
}
