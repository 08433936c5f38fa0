// A hostile host for a library's flat C interface, driven by libFuzzer's
// input: the input picks an export from the target's table, then each of its
// arguments from tables of the values hosts and files really send.
//
//   integers   0, 1, -1, the ends of int32 and int64 and of the narrower
//              types, powers of two and their neighbours, 10^8, or a small
//              value (or one from a range the caller names, such as the
//              map's coordinates)
//   reals      0, -0, NaN, both infinities, +-1e300, +-3e9, the smallest
//              denormals, FLT_MAX, or an ordinary value in the caller's range
//   pointers   null, or a heap block of exactly the size asked (so
//              AddressSanitizer sees a write one element past it), zeroed or
//              filled from the input
//   rooms      a block and its length together: 0, 1, a few, or the largest
//              the export names, the block exactly that long
//   texts      null, empty, short, the given room filled to its last byte with
//              three-byte UTF-8 characters or with GBK ones, longer than the
//              room, a GBK or UTF-8 character cut at the end, or one of the
//              caller's own texts (paths of the test data)
//   handles    one an earlier call answered (kept per kind), one already
//              released, or a boundary integer
//
// Every block the input hands out lives until the export returns. Past the
// end of the input every choice is its first entry (zero, null, empty), so a
// short input is a short call sequence, never a read past the data.
//
// A target can leave value classes out for one export (Export::held, or a
// table of held exports given to Run): a fault another change is mending stays
// out of the way of the fuzzer's other finds until it lands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace callfuzz {

// Value classes a call can be run without.
enum Held : unsigned {
  kHoldNothing = 0,
  kHoldIntEnds = 1u << 0,    // integers at the ends of their type and 10^8-class magnitudes
  kHoldRealEnds = 1u << 1,   // NaN, infinities, 1e300, 3e9, FLT_MAX
  kHoldNull = 1u << 2,       // null pointers where an answer is written
  kHoldLongTexts = 1u << 3,  // texts longer than the room they are given for
  kHoldReleased = 1u << 4,   // handles already released
  kHoldCall = 1u << 5,       // the export is not called at all
};

class Input {
 public:
  Input(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  bool Done() const { return at_ == end_; }
  uint8_t Byte() { return at_ == end_ ? 0 : *at_++; }
  // 0 .. n - 1 (n > 0).
  size_t Pick(size_t n);
  bool Flag() { return (Byte() & 1) != 0; }

  // An integer of type T from the boundary table or a small one (-8 .. 55).
  template <typename T>
  T Int() {
    static_assert(std::is_integral_v<T>, "Int gives integers");
    return static_cast<T>(Integer(kSmallLow, kSmallHigh));
  }
  // The same, with ordinary values drawn from [low, high] instead.
  template <typename T>
  T Int(int64_t low, int64_t high) {
    static_assert(std::is_integral_v<T>, "Int gives integers");
    return static_cast<T>(Integer(low, high));
  }
  // A floating value from the boundary table or an ordinary one in [low, high].
  template <typename T>
  T Real(double low = -1000, double high = 1000) {
    static_assert(std::is_floating_point_v<T>, "Real gives floating values");
    return Floating<T>(low, high);
  }

  // Null (unless held), or a zeroed heap block of count elements.
  template <typename T>
  T* Out(size_t count = 1) {
    return PickNull() ? nullptr : Zeroed<T>(count);
  }
  // A zeroed heap block of count elements (count may be 0).
  template <typename T>
  T* Zeroed(size_t count = 1) {
    return static_cast<T*>(Block(count * sizeof(T), false));
  }
  // A heap block of count elements filled from the input: only for records
  // without pointers.
  template <typename T>
  T* Filled(size_t count = 1) {
    static_assert(std::is_trivially_copyable_v<T>, "Filled records are plain bytes");
    return static_cast<T*>(Block(count * sizeof(T), true));
  }
  // A record by value filled from the input (no pointers in it).
  template <typename T>
  T Value() {
    T value;
    std::memcpy(&value, Filled<T>(), sizeof value);
    return value;
  }
  // Null, or count elements filled from the input.
  template <typename T>
  T* In(size_t count = 1) {
    return PickNull() ? nullptr : Filled<T>(count);
  }

  // A length for a block: 0, 1, a few, or largest.
  size_t Length(size_t largest);
  // A block and its length as one argument pair: the block holds exactly
  // `length` elements (or is null, with any length from the integer table).
  template <typename T>
  struct Room {
    T* data;
    int32_t length;
  };
  template <typename T>
  Room<T> OutRoom(size_t largest) {
    if (PickNull()) return {nullptr, Int<int32_t>()};
    const size_t length = Length(largest);
    return {Zeroed<T>(length), static_cast<int32_t>(length)};
  }
  template <typename T>
  Room<T> InRoom(size_t largest) {
    if (PickNull()) return {nullptr, Int<int32_t>()};
    const size_t length = Length(largest);
    return {Filled<T>(length), static_cast<int32_t>(length)};
  }

  // A NUL-terminated text for a room of `room` bytes (terminator included),
  // or null; `own` adds the caller's texts to the choices.
  const char* Text(size_t room, const std::vector<std::string>& own = {});
  // A writable copy of Text (a call that edits the text it is given).
  char* MutableText(size_t room, const std::vector<std::string>& own = {});

  // Handles of a kind (an index the target chooses, < kKinds).
  static constexpr size_t kKinds = 8;
  void Keep(size_t kind, intptr_t handle);
  void Release(size_t kind, intptr_t handle);
  intptr_t Handle(size_t kind);
  // One handle an earlier call answered and that is not released, or 0 when
  // there is none: for objects a call dereferences, where a made-up address
  // would test the host, not the library.
  intptr_t KeptHandle(size_t kind);
  // Every handle of a kind not released yet (a target's clean-up frees them).
  const std::vector<intptr_t>& Kept(size_t kind) const { return kept_[kind < kKinds ? kind : 0]; }

  // The value classes left out of the next call.
  void Hold(unsigned held) { held_ = held; }
  unsigned held() const { return held_; }
  // Frees the blocks of the call that returned.
  void EndCall() { blocks_.clear(); }

 private:
  static constexpr int64_t kSmallLow = -8, kSmallHigh = 55;
  bool PickNull() { return (held_ & kHoldNull) == 0 && Pick(4) == 0; }
  int64_t Integer(int64_t low, int64_t high);
  double Ordinary(double low, double high);
  template <typename T>
  T Floating(double low, double high) {
    if ((held_ & kHoldRealEnds) == 0 && Flag()) {
      constexpr double kInf = std::numeric_limits<double>::infinity();
      const double ends[] = {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf, 1e300, -1e300, 3e9, -3e9,
                             static_cast<double>(std::numeric_limits<float>::max()), -1e-300,
                             std::numeric_limits<double>::denorm_min(),
                             static_cast<double>(std::numeric_limits<float>::denorm_min()), -0.0, 0.0};
      const double chosen = ends[Pick(sizeof ends / sizeof ends[0])];
      if constexpr (std::is_same_v<T, float>) {
        // A double past float's range is float's infinity, as a host's own
        // conversion would give.
        if (chosen > static_cast<double>(std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
        if (chosen < -static_cast<double>(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::infinity();
      }
      return static_cast<T>(chosen);
    }
    return static_cast<T>(Ordinary(low, high));
  }
  void* Block(size_t bytes, bool filled);

  const uint8_t* at_;
  const uint8_t* end_;
  unsigned held_ = kHoldNothing;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  std::vector<intptr_t> kept_[kKinds];
  std::vector<intptr_t> released_[kKinds];
};

// One export of the table: its name (for held entries and reports), the call
// of it with arguments from the input, and the classes it is run without.
struct Export {
  const char* name;
  void (*call)(Input&);
  unsigned held = kHoldNothing;
};
// An export left without some value classes by name, from the target's table
// of held values.
struct HeldExport {
  const char* name;
  unsigned held;
};

// Calls exports picked by the input until it ends (at most maxCalls).
void Run(Input& in, const Export* table, size_t count, const HeldExport* held = nullptr, size_t heldCount = 0,
         size_t maxCalls = 64);
template <size_t N, size_t H>
void Run(Input& in, const Export (&table)[N], const HeldExport (&held)[H], size_t maxCalls = 64) {
  Run(in, table, N, held, H, maxCalls);
}
// With no exports held back and another cap than 64, name the count:
// Run(in, table, N, nullptr, 0, maxCalls). A cap given here would be taken by
// the overload above as the table's length.
template <size_t N>
void Run(Input& in, const Export (&table)[N]) {
  Run(in, table, N);
}

}  // namespace callfuzz
