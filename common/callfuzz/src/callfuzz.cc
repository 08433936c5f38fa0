#include "callfuzz/callfuzz.h"

#include <cstring>
#include <limits>

namespace callfuzz {
namespace {

using I32 = std::numeric_limits<int32_t>;
using I64 = std::numeric_limits<int64_t>;

// The integers hosts and files send: the ends of each width, powers of two
// around them, and the magnitudes that make a per-pixel walk or a product
// overflow. Cast to a narrower type they land on that type's ends as well.
constexpr int64_t kIntegerEnds[] = {
    0, 1, -1, 2, I32::min(), I32::max(), int64_t(I32::min()) + 1, int64_t(I32::max()) - 1,
    int64_t(1) << 31, (int64_t(1) << 32) - 1, I64::min(), I64::max(), 127, 128, 255, 256, -128, -129,
    32767, 32768, 65535, 65536, -32768, -32769, 1 << 24, 100000000, -100000000, 1 << 30, -(1 << 30),
};
// Integers that stay ordinary under any held class.
constexpr int64_t kPlainEnds[] = {0, 1, -1, 2, 127, 128, 255, 256, -128, 32767, 65535};

// Texts cut or filled with these: a three-byte UTF-8 character (U+4E2D) and a
// two-byte GBK one (the same character), and a lead byte without its tail.
constexpr char kUtf8Char[] = "\xe4\xb8\xad";
constexpr char kGbkChar[] = "\xd6\xd0";

std::string FilledText(const char* character, size_t bytes) {
  const size_t width = std::strlen(character);
  std::string text;
  while (text.size() + width <= bytes) text += character;
  return text;
}

}  // namespace

size_t Input::Pick(size_t n) {
  if (n <= 1) return 0;
  size_t value = Byte();
  if (n > 256) value = value << 8 | Byte();
  return value % n;
}

int64_t Input::Integer(int64_t low, int64_t high) {
  switch (Pick(4)) {
    case 0:
      if ((held_ & kHoldIntEnds) == 0) return kIntegerEnds[Pick(sizeof kIntegerEnds / sizeof kIntegerEnds[0])];
      return kPlainEnds[Pick(sizeof kPlainEnds / sizeof kPlainEnds[0])];
    case 1:
      return kSmallLow + static_cast<int64_t>(Pick(kSmallHigh - kSmallLow + 1));
    default: {
      if (high <= low) return low;
      const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
      uint64_t value = 0;
      for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
      return static_cast<int64_t>(static_cast<uint64_t>(low) + (span == ~uint64_t(0) ? value : value % (span + 1)));
    }
  }
}

double Input::Ordinary(double low, double high) {
  const uint16_t step = static_cast<uint16_t>(Byte() << 8 | Byte());
  return low + (high - low) * step / 65535.0;
}

void* Input::Block(size_t bytes, bool filled) {
  // One byte more than asked is never handed out: a zero-length block is
  // still a distinct pointer, and ASan reports a write to it.
  blocks_.emplace_back(new uint8_t[bytes == 0 ? 1 : bytes]());
  uint8_t* block = blocks_.back().get();
  if (filled) {
    for (size_t i = 0; i < bytes && !Done(); ++i) block[i] = Byte();
  }
  return block;
}

size_t Input::Length(size_t largest) {
  size_t length = largest;
  switch (Pick(4)) {
    case 0:
      length = 0;
      break;
    case 1:
      length = 1;
      break;
    case 2:
      length = 2 + Pick(14);
      break;
    default:
      break;
  }
  return length > largest ? largest : length;
}

const char* Input::Text(size_t room, const std::vector<std::string>& own) { return MutableText(room, own); }

char* Input::MutableText(size_t room, const std::vector<std::string>& own) {
  const size_t full = room == 0 ? 0 : room - 1;
  std::string text;
  const size_t choice = Pick(10 + own.size());
  switch (choice) {
    case 0:
      if ((held_ & kHoldNull) == 0) return nullptr;
      break;
    case 1:
      break;
    case 2:
      text = "a1";
      break;
    case 3:
      text = FilledText(kUtf8Char, full);
      break;
    case 4:
      text = FilledText(kGbkChar, full);
      break;
    case 5:
      text = std::string(full, 'W');
      break;
    case 6:  // past the room
      text = FilledText(kUtf8Char, (held_ & kHoldLongTexts) == 0 ? 3 * room + 3 : full);
      break;
    case 7:  // a GBK character cut by the room's end
      text = FilledText(kGbkChar, full > 0 ? full - 1 : 0) + (full > 0 ? "\xd6" : "");
      break;
    case 8:  // a UTF-8 character cut by the room's end
      text = FilledText(kUtf8Char, full > 1 ? full - 2 : 0) + (full > 1 ? "\xe4\xb8" : "");
      break;
    case 9:  // bytes from the input
      for (size_t i = 0, n = Length(full); i < n; ++i) text += static_cast<char>(Byte() | 1);
      break;
    default:
      text = own[choice - 10];
      break;
  }
  char* block = static_cast<char*>(Block(text.size() + 1, false));
  std::memcpy(block, text.c_str(), text.size() + 1);
  return block;
}

void Input::Keep(size_t kind, intptr_t handle) {
  if (kind >= kKinds) return;
  kept_[kind].push_back(handle);
}

void Input::Release(size_t kind, intptr_t handle) {
  if (kind >= kKinds) return;
  auto& kept = kept_[kind];
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == handle) {
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
      released_[kind].push_back(handle);
      return;
    }
  }
}

intptr_t Input::Handle(size_t kind) {
  if (kind < kKinds) {
    const auto& kept = kept_[kind];
    const auto& released = released_[kind];
    switch (Pick(3)) {
      case 0:
        if (!kept.empty()) return kept[Pick(kept.size())];
        break;
      case 1:
        if (!released.empty() && (held_ & kHoldReleased) == 0) return released[Pick(released.size())];
        break;
      default:
        break;
    }
  }
  return static_cast<intptr_t>(Int<int32_t>());
}

intptr_t Input::KeptHandle(size_t kind) {
  if (kind >= kKinds || kept_[kind].empty()) return 0;
  return kept_[kind][Pick(kept_[kind].size())];
}

void Run(Input& in, const Export* table, size_t count, const HeldExport* held, size_t heldCount, size_t maxCalls) {
  for (size_t calls = 0; calls < maxCalls && !in.Done(); ++calls) {
    const Export& chosen = table[in.Pick(count)];
    unsigned classes = chosen.held;
    for (size_t i = 0; i < heldCount; ++i) {
      if (std::strcmp(held[i].name, chosen.name) == 0) classes |= held[i].held;
    }
    if ((classes & kHoldCall) != 0) continue;
    in.Hold(classes);
    chosen.call(in);
    in.EndCall();
  }
  in.Hold(kHoldNothing);
}

}  // namespace callfuzz
