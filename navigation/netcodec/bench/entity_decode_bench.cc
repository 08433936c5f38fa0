// Entity decoding of a 64 KB answer text in place: T_WebElementParse (the
// services' 20 names, numeric entities, decoding again after "&amp;") beside
// a single-pass decoder of the five XML entities and numeric ones. Both
// decode a fresh copy of the text each call.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "benchratio/benchratio.h"
#include "guidenet/qz_common.h"

namespace {

constexpr size_t kTextBytes = 64 * 1024;

std::string Text() {
  const char* pieces[] = {"Main Street ", "&amp; ", "3rd &lt;east&gt; ", "&quot;Cafe&quot; ", "&#65;&#66; ",
                          "plain words here ", "&apos;s ", "&nbsp;"};
  std::string text;
  for (size_t i = 0; text.size() < kTextBytes; ++i) text += pieces[i % 8];
  text.resize(kTextBytes);
  return text;
}

// The reference: one pass, five names and "&#N;" up to 255.
size_t DecodeSinglePass(char* text) {
  struct Name {
    const char* name;
    size_t length;
    char c;
  };
  static const Name kNames[] = {{"lt;", 3, '<'}, {"gt;", 3, '>'}, {"amp;", 4, '&'}, {"quot;", 5, '"'}, {"apos;", 5, '\''}};
  char* w = text;
  const char* r = text;
  while (*r != '\0') {
    if (*r != '&') {
      *w++ = *r++;
      continue;
    }
    bool done = false;
    if (r[1] == '#') {
      int value = 0;
      const char* p = r + 2;
      while (*p >= '0' && *p <= '9' && p - r < 6) value = value * 10 + (*p++ - '0');
      if (*p == ';' && value > 0 && value < 256) {
        *w++ = static_cast<char>(value);
        r = p + 1;
        done = true;
      }
    } else {
      for (const Name& n : kNames) {
        if (std::strncmp(r + 1, n.name, n.length) == 0) {
          *w++ = n.c;
          r += 1 + n.length;
          done = true;
          break;
        }
      }
    }
    if (!done) *w++ = *r++;
  }
  *w = '\0';
  return static_cast<size_t>(r - w);
}

void BM_EntityDecode_Ours(benchmark::State& state) {
  const std::string text = Text();
  std::vector<char> work(text.size() + 1);
  for (auto _ : state) {
    std::memcpy(work.data(), text.c_str(), text.size() + 1);
    benchmark::DoNotOptimize(T_WebElementParse(work.data()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_EntityDecode_SinglePass(benchmark::State& state) {
  const std::string text = Text();
  std::vector<char> work(text.size() + 1);
  for (auto _ : state) {
    std::memcpy(work.data(), text.c_str(), text.size() + 1);
    benchmark::DoNotOptimize(DecodeSinglePass(work.data()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_EntityDecode_Ours);
BENCHMARK(BM_EntityDecode_SinglePass);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_EntityDecode_Ours", "BM_EntityDecode_SinglePass"}});
}
