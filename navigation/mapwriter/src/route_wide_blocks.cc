// The wide form of route network blocks: the narrow content the network
// writer makes, read record by record and written again with 32-bit fields
// and 60-byte mesh headers (the route module's route_block_layout.h).
#include "mapwriter/route_wide_blocks.h"

#include <stdexcept>

#include "bytes/bytes.h"
#include "route/route_block_layout.h"

namespace mapwriter {
namespace {

// Node flags T, turn check, boundary and junction.
constexpr uint32_t kNarrowFlagShift = routelayout::kNarrowNodeFlagShift;
constexpr uint32_t kWideFlagShift = routelayout::kWideNodeFlagShift;
// The low 11 bits of a narrow node's third field, so values up to 2047.
constexpr uint16_t kNarrowFirstBanMask = 0x7FF;

// Reads the narrow content; each read that runs out is a writer fault.
class NarrowIn {
 public:
  explicit NarrowIn(const std::vector<uint8_t>& content) : in_(content.data(), content.size()) {}
  uint8_t u8() { return Take<uint8_t>([&](uint8_t* v) { return in_.u8(v); }); }
  uint16_t u16() { return Take<uint16_t>([&](uint16_t* v) { return in_.u16le(v); }); }
  uint32_t u32() { return Take<uint32_t>([&](uint32_t* v) { return in_.u32le(v); }); }
  std::vector<uint8_t> bytes(size_t n) {
    const uint8_t* p = nullptr;
    if (!in_.bytes(n, &p)) throw std::logic_error("narrow route content cut short");
    // The pointer pair selects the range constructor, so the caller gets its own copy of the
    // bytes.
    return {p, p + n};
  }
  bool done() const { return in_.remaining() == 0; }

 private:
  // Turns the reader's success flag and output pointer into a returned value, or throws, so
  // callers can chain reads without checks.
  template <typename T, typename F>
  T Take(F&& read) {
    T v{};
    if (!read(&v)) throw std::logic_error("narrow route content cut short");
    return v;
  }
  bytes::Reader in_;
};

// Takes the whole narrow record at once, so the input moves on by a full record however few of its
// fields are used.
void WidenBan(NarrowIn& in, bytes::Writer& out) {
  const std::vector<uint8_t> ban = in.bytes(routelayout::kNarrowBanBytes);
  bytes::Reader r(ban.data(), ban.size());
  uint16_t from = 0, to = 0;
  r.u16le(&from);
  r.u16le(&to);
  const uint8_t windows = ban[routelayout::kNarrowWindowCountAt];
  if (windows > routelayout::kMaxWindowsWide) throw std::logic_error("a wide ban holds at most 4 windows");
  // A writer of its own makes size() count from the start of this record, which the padding to
  // fixed offsets relies on.
  bytes::Writer wide;
  wide.u32le(from);
  wide.u32le(to);
  wide.zeros(routelayout::kWideWindowCountAt - wide.size());
  wide.u8(windows);
  wide.zeros(routelayout::kWideWindowsAt - wide.size());
  // Copies all window slots whatever the count, which keeps the record length fixed.
  wide.bytes(ban.data() + routelayout::kNarrowWindowsAt, 2 * routelayout::kMaxWindowsWide);
  out.bytes(wide.data().data(), wide.size());
}

// The narrow third field shares its bits between the flags and the first ban. The flags move up
// into the first wide word, above the counts, and the ban gets a word to itself.
void WidenNode(NarrowIn& in, bytes::Writer& out) {
  const uint16_t counts = in.u16(), second = in.u16(), b = in.u16(), firstBarred = in.u16();
  const uint32_t flags = static_cast<uint32_t>(b >> kNarrowFlagShift);
  out.u32le(counts | flags << kWideFlagShift);
  out.u32le(second);
  out.u32le(b & kNarrowFirstBanMask);
  out.u32le(firstBarred);
}

// Turns 16 bytes into 20: only the three indices grow, and the unused field is read just to keep
// the later ones in step.
void WidenJunction(NarrowIn& in, bytes::Writer& out) {
  out.u8(in.u8());
  out.u8(in.u8());
  out.u16le(in.u16());
  in.u16();  // unused
  for (int i = 0; i < 3; ++i) out.u32le(in.u16());  // first successor, ban, barred
  out.u16le(in.u16());
  out.u16le(in.u16());
}

}  // namespace

// All headers come first, then the records of each mesh in the same order. The content carries no
// record markers, so the counts alone decide where each run of records ends.
std::vector<uint8_t> WidenRouteBlockContent(const std::vector<uint8_t>& narrow) {
  NarrowIn in(narrow);
  const uint16_t meshCount = in.u16();
  struct Header {
    uint32_t mesh;
    uint32_t counts[routelayout::kCountFields];
    uint32_t words[routelayout::kHeaderWords];
  };
  std::vector<Header> headers(meshCount);
  bytes::Writer out;
  out.u16le(meshCount);
  for (Header& h : headers) {
    h.mesh = in.u32();
    for (uint32_t& c : h.counts) c = in.u16();
    for (uint32_t& w : h.words) w = in.u32();
    out.u32le(h.mesh);
    for (uint32_t c : h.counts) out.u32le(c);
    for (uint32_t w : h.words) out.u32le(w);
  }
  // The order of these steps is the order of the records in the narrow content; swapping two would
  // misread everything after them.
  for (const Header& h : headers) {
    auto repeat = [&](routelayout::Count field, auto&& widen) {
      for (uint32_t i = 0; i < h.counts[field]; ++i) widen();
    };
    auto word = [&] { out.u32le(in.u16()); };
    repeat(routelayout::kBarred, [&] {
      word();
      word();
    });
    repeat(routelayout::kBans, [&] { WidenBan(in, out); });
    repeat(routelayout::kSuccessors, word);
    // Both forms take 16 bytes: the two words grow by 4 together, while the last 8 bytes shrink to
    // 4 zeros.
    repeat(routelayout::kBoundaries, [&] {
      word();
      word();
      out.u32le(in.u32());
      in.bytes(8);
      out.zeros(4);
    });
    repeat(routelayout::kNodes, [&] { WidenNode(in, out); });
    repeat(routelayout::kJunctions, [&] { WidenJunction(in, out); });
    // Only the first two fields widen, so 8 bytes become 12.
    repeat(routelayout::kPairValues, [&] {
      word();
      word();
      out.u16le(in.u16());
      out.u16le(in.u16());
    });
    repeat(routelayout::kLinks, [&] {
      word();
      word();
      const std::vector<uint8_t> attributes = in.bytes(routelayout::kLinkAttributeBytes);
      out.bytes(attributes.data(), attributes.size());
    });
    repeat(routelayout::kUps, word);
    repeat(routelayout::kDownStarts, word);
    repeat(routelayout::kDownLengths, [&] { out.u32le(in.u32()); });
  }
  // Content that is too short already throws while reading; this catches the opposite case, bytes
  // that no count accounts for.
  if (!in.done()) throw std::logic_error("narrow route content longer than its counts");
  return out.data();
}

// Bare link records without a count, in the same shape as the links inside a block. It reads to
// the end, so empty input gives empty output and a partial last record throws.
std::vector<uint8_t> WidenRouteLinkRecords(const std::vector<uint8_t>& narrow) {
  NarrowIn in(narrow);
  bytes::Writer out;
  while (!in.done()) {
    out.u32le(in.u16());
    out.u32le(in.u16());
    const std::vector<uint8_t> attributes = in.bytes(routelayout::kLinkAttributeBytes);
    out.bytes(attributes.data(), attributes.size());
  }
  return out.data();
}

}  // namespace mapwriter
