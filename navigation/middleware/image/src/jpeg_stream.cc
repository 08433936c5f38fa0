// The stream side of the baseline JPEG decoder: the marker walk, the frame
// header, quantisation, Huffman and restart segments, and the scans.
//
// Markers are FF xx (fill bytes FF before the code are skipped); segment
// lengths and values are big-endian. Only SOF0 frames are taken: 8-bit
// samples, at most five components with identifiers 0..5, quantisation
// tables 0..3 of 8-bit entries, Huffman tables 0 and 1. Inside entropy-coded
// data FF 00 is the data byte FF; an FF followed by another byte is a marker.
// Damaged entropy-coded data is skipped to the next marker; restart markers
// reset the DC predictions. Every read is bounded by the data.
#include <algorithm>
#include <cstring>
#include <memory>

#include "bytes/bytes.h"
#include "guidemid/midimage.h"
#include "guidemid/midsys.h"
#include "jpeg_state.h"

namespace midjpeg {

int32_t CodeTree::NewNode() {
  nodes.push_back(Node{{0, 0}, false, 0});
  return static_cast<int32_t>(nodes.size() - 1);
}

// The leftmost free place at the depth: the canonical codes of T.81 Annex C
// when symbols come by increasing code length.
bool CodeTree::InsertBelow(int32_t node, int depth, uint8_t symbol) {
  if (depth == 1) {
    for (int side = 0; side < 2; ++side) {
      if (nodes[static_cast<size_t>(node)].child[side] == 0) {
        const int32_t leaf = NewNode();
        nodes[static_cast<size_t>(leaf)].leaf = true;
        nodes[static_cast<size_t>(leaf)].symbol = symbol;
        nodes[static_cast<size_t>(node)].child[side] = leaf;
        return true;
      }
    }
    return false;
  }
  for (int side = 0; side < 2; ++side) {
    int32_t child = nodes[static_cast<size_t>(node)].child[side];
    if (child == 0) {
      child = NewNode();
      nodes[static_cast<size_t>(node)].child[side] = child;
      return InsertBelow(child, depth - 1, symbol);
    }
    if (!nodes[static_cast<size_t>(child)].leaf && InsertBelow(child, depth - 1, symbol)) return true;
  }
  return false;
}

namespace {

constexpr uint8_t kZigzag[kBlockSize] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
constexpr int kMaxCategory = 16;
// Planes of at most 4096 x 4096 samples: the map's pictures are far smaller,
// and a frame header alone must not make the decoder clear gigabytes.
constexpr uint64_t kMaxPlaneSamples = uint64_t{4096} * 4096;
constexpr uint8_t kMarkerPrefix = 0xFF;
enum Marker : uint8_t {
  kTem = 0x01, kSof0 = 0xC0, kSof3 = 0xC3, kDht = 0xC4, kSof5 = 0xC5, kSofLast = 0xCF,
  kRst0 = 0xD0, kRst7 = 0xD7, kEoi = 0xD9, kSos = 0xDA, kDqt = 0xDB, kDri = 0xDD,
};

uint32_t CeilDiv(uint32_t a, uint32_t b) { return (a + b - 1) / b; }

bool ReadSegment(bytes::Reader& in, bytes::Reader* segment) {
  uint16_t length = 0;
  return in.u16be(&length) && length >= 2 && in.sub(length - 2u, segment);
}

// Cleared planes: whole components, or one MCU row of them by rows.
void AllotPlanes(State& s) {
  for (const Component& c : s.components) {
    if (c.plane < 0) continue;
    const uint32_t rows = (s.byRows ? 1 : s.mcuRows) * c.v * 8;
    s.planes[static_cast<size_t>(c.plane)].assign(size_t{s.shapes[static_cast<size_t>(c.plane)].width} * rows, 0);
  }
}

bool ReadFrameHeader(State& s, bytes::Reader& in) {
  bytes::Reader seg(nullptr, 0);
  uint8_t precision = 0, count = 0;
  uint16_t height = 0, width = 0;
  if (s.haveFrame || !ReadSegment(in, &seg) || !seg.u8(&precision) || !seg.u16be(&height) || !seg.u16be(&width) ||
      !seg.u8(&count)) {
    return false;
  }
  if (precision != 8 || MidImg_WithinPixelBudget(width, height) != 1 || count == 0 || count > kMaxComponents) {
    return false;
  }
  s.width = width;
  s.height = height;
  s.componentCount = count;
  for (int i = 0; i < count; ++i) {
    uint8_t id = 0, sampling = 0, table = 0;
    if (!seg.u8(&id) || !seg.u8(&sampling) || !seg.u8(&table)) return false;
    Component& c = s.components[id <= kMaxComponentId ? id : 0];
    if (id > kMaxComponentId || c.plane >= 0 || (sampling >> 4) == 0 || (sampling & 15) == 0 || table >= kQuantTables) {
      return false;
    }
    c = Component{static_cast<uint32_t>(sampling >> 4), static_cast<uint32_t>(sampling & 15), table, i};
    s.maxH = std::max(s.maxH, c.h);
    s.maxV = std::max(s.maxV, c.v);
  }
  s.mcusPerRow = CeilDiv(s.width, 8 * s.maxH);
  s.mcuRows = CeilDiv(s.height, 8 * s.maxV);
  s.paddedWidth = s.mcusPerRow * s.maxH * 8;
  s.paddedHeight = s.mcuRows * s.maxV * 8;
  if (uint64_t{s.paddedWidth} * s.paddedHeight > kMaxPlaneSamples) return false;
  for (const Component& c : s.components) {
    if (c.plane < 0) continue;
    // A sample standing for a fraction of pixels has no replication.
    if (s.maxH % c.h != 0 || s.maxV % c.v != 0) return false;
    const PlaneShape shape{s.mcusPerRow * c.h * 8, s.maxH / c.h, s.maxV / c.v,
                           CeilDiv(CeilDiv(s.width, s.maxH / c.h), 8), CeilDiv(CeilDiv(s.height, s.maxV / c.v), 8)};
    s.shapes[static_cast<size_t>(c.plane)] = shape;
  }
  s.haveFrame = true;
  if (!s.makePicture) AllotPlanes(s);
  return true;
}

// The picture, and the planes for it, once the first scan (or the end of a
// frame without scans) shows whether the frame is converted by rows.
bool BeginPicture(State& s, bool byRows) {
  s.outputBegun = true;
  s.byRows = byRows;
  s.pixels.reset(static_cast<uint16_t*>(MidSys_Malloc(static_cast<int32_t>(size_t{s.width} * s.height * 2))));
  if (s.pixels == nullptr) return false;
  AllotPlanes(s);
  return true;
}

// Converts what the planes hold into the picture at the frame's end.
bool FinishPicture(State& s) {
  if (!s.makePicture) return true;
  if (!s.outputBegun && !BeginPicture(s, true)) return false;
  if (s.byRows) {
    ConvertRowsBefore(s, s.mcuRows);
  } else {
    PackRgb565(s, s.pixels.get());
  }
  return true;
}

bool ReadHuffmanTables(State& s, bytes::Reader& in) {
  bytes::Reader seg(nullptr, 0);
  if (!ReadSegment(in, &seg)) return false;
  while (seg.remaining() > 0) {
    uint8_t classAndTable = 0;
    uint8_t counts[16];
    if (!seg.u8(&classAndTable) || !seg.copy(counts, sizeof counts)) return false;
    const int table = classAndTable & 15;
    if (table >= kHuffmanTables) return false;
    CodeTree& tree = (classAndTable & 0x10) != 0 ? s.acTrees[static_cast<size_t>(table)] : s.dcTrees[static_cast<size_t>(table)];
    for (int length = 1; length <= 16; ++length) {
      for (int k = 0; k < counts[length - 1]; ++k) {
        uint8_t symbol = 0;
        if (!seg.u8(&symbol)) return false;
        tree.Insert(length, symbol);  // a full tree drops the code
      }
    }
  }
  return true;
}

bool ReadQuantTables(State& s, bytes::Reader& in) {
  bytes::Reader seg(nullptr, 0);
  if (!ReadSegment(in, &seg)) return false;
  while (seg.remaining() > 0) {
    uint8_t precisionAndTable = 0;
    if (!seg.u8(&precisionAndTable) || (precisionAndTable >> 4) != 0 || (precisionAndTable & 15) >= kQuantTables) {
      return false;
    }
    for (int32_t& entry : s.quantTables[precisionAndTable & 15]) {
      uint8_t value = 0;
      if (!seg.u8(&value)) return false;
      entry = value;
    }
  }
  return true;
}

bool ReadRestartInterval(State& s, bytes::Reader& in) {
  uint16_t length = 0, interval = 0;
  if (!in.u16be(&length) || length != 4 || !in.u16be(&interval)) return false;
  s.restartInterval = interval;
  return true;
}

// Entropy-coded data over the whole input, with byte stuffing, read into a
// 64-bit bit buffer. The buffer stops at a marker or the end of the data;
// a read that needs more bits than are left reports which of the two came.
// Every data byte is 8 bits and the data start on a byte boundary, so the
// bits left of the current byte are the buffered bits mod 8.
class EntropyReader {
 public:
  enum Result { kData, kMarker, kEnd };

  EntropyReader(const uint8_t* data, size_t size, size_t start) : data_(data), size_(size), pos_(start) {}

  // Where the bytes not yet in the buffer start.
  size_t pos() const { return pos_; }

  // The next n (1-16) bits, most significant first, without taking them.
  Result Look(int n, uint32_t* bits) {
    if (count_ < n) {
      Fill();
      if (count_ < n) return stop_;
    }
    *bits = static_cast<uint32_t>(buffer_ >> (64 - n));
    return kData;
  }

  void Take(int n) {
    buffer_ <<= n;
    count_ -= n;
  }

  // The next symbol through the lookup and its value bits (category taken
  // from the symbol: all of it for DC, the low four bits for AC), when the
  // buffer holds the 32 bits that a code of up to kLookupBits bits and 16
  // value bits can need. false, with nothing taken, when it holds fewer or
  // the code is longer: the careful path then decodes it.
  bool FastSymbol(const uint16_t* lookup, bool ac, uint8_t* symbol, int32_t* value) {
    if (count_ < kFastBits) {
      Fill();
      if (count_ < kFastBits) return false;
    }
    const uint16_t entry = lookup[buffer_ >> (64 - kLookupBits)];
    if (entry == 0) return false;
    Take(entry >> 8);
    *symbol = static_cast<uint8_t>(entry);
    const int category = ac ? (*symbol & 15) : *symbol;
    if (category == 0 || category > 16) {
      *value = 0;
      return true;
    }
    const auto v = static_cast<int32_t>(buffer_ >> (64 - category));
    Take(category);
    *value = (v >> (category - 1)) != 0 ? v : v - ((1 << category) - 1);
    return true;
  }

  // The next AC coefficient through the coefficient lookup (see
  // CoefficientLookup), taken: its entry, or 0 with nothing taken when the
  // code and value bits are longer than kLookupBits or the buffer holds
  // fewer.
  int32_t FastCoefficient(const int32_t* lookup) {
    if (count_ < kLookupBits) {
      Fill();
      if (count_ < kLookupBits) return 0;
    }
    const int32_t entry = lookup[buffer_ >> (64 - kLookupBits)];
    Take(entry & 0xFF);
    return entry;
  }

  // Symbols of up to kLookupBits bits through the table, longer or invalid
  // ones bit by bit through the tree: a bit with no child drops the rest of
  // its byte and starts again at the root.
  Result DecodeSymbol(const CodeTree& tree, const uint16_t* lookup, uint8_t* symbol) {
    uint32_t bits = 0;
    if (Look(kLookupBits, &bits) == kData) {
      const uint16_t entry = lookup[bits];
      if (entry != 0) {
        Take(entry >> 8);
        *symbol = static_cast<uint8_t>(entry);
        return kData;
      }
    }
    int32_t node = 0;
    for (;;) {
      uint32_t bit = 0;
      const Result result = Look(1, &bit);
      if (result != kData) return result;
      const int32_t child = tree.nodes[static_cast<size_t>(node)].child[bit];
      if (child == 0) {
        Take((count_ & 7) != 0 ? count_ & 7 : 8);  // the rest of the current byte
        node = 0;
        continue;
      }
      Take(1);
      const CodeTree::Node& reached = tree.nodes[static_cast<size_t>(child)];
      if (reached.leaf) {
        *symbol = reached.symbol;
        return kData;
      }
      node = child;
    }
  }

  // s value bits, extended to a signed value.
  Result Receive(int category, int32_t* value) {
    if (category == 0) {
      *value = 0;
      return kData;
    }
    uint32_t bits = 0;
    const Result result = Look(category, &bits);
    if (result != kData) return result;
    Take(category);
    const auto v = static_cast<int32_t>(bits);
    *value = (v >> (category - 1)) != 0 ? v : v - ((1 << category) - 1);
    return kData;
  }

  // Moves to the next marker that is neither stuffing nor fill: its code, or
  // false when the data end first. Buffered bytes are data, never markers,
  // so the search may start after them.
  bool SkipToMarker(uint8_t* code) {
    Clear();
    for (size_t p = pos_; p + 1 < size_; ++p) {
      if (data_[p] == kMarkerPrefix && data_[p + 1] != 0 && data_[p + 1] != kMarkerPrefix) {
        pos_ = p;
        *code = data_[p + 1];
        return true;
      }
    }
    pos_ = size_;
    return false;
  }

  void Resume(size_t pos) {
    pos_ = pos;
    Clear();
  }

  static constexpr int kLookupBits = 10;
  static constexpr int kFastBits = 32;

 private:
  void Clear() {
    buffer_ = 0;
    count_ = 0;
    stop_ = kData;
  }

  // Data bytes into the buffer up to 56 bits or more, stopping at a marker
  // (FF and a code other than 00 after any fill bytes) or at the end of the
  // data. Eight bytes without FF among them go in whole bytes at once.
  void Fill() {
    if (stop_ == kData && count_ <= 56 && size_ - pos_ >= 8) {
      uint64_t word = 0;
      for (int i = 0; i < 8; ++i) word = word << 8 | data_[pos_ + static_cast<size_t>(i)];
      const uint64_t inverted = ~word;
      constexpr uint64_t kLowBits = 0x0101010101010101u;
      if (((inverted - kLowBits) & ~inverted & (kLowBits << 7)) == 0) {  // no byte is FF
        const int whole = (64 - count_) >> 3;
        buffer_ |= (word & (~uint64_t{0} << (64 - 8 * whole))) >> count_;
        count_ += 8 * whole;
        pos_ += static_cast<size_t>(whole);
        return;
      }
    }
    while (count_ <= 56 && stop_ == kData) {
      if (pos_ >= size_) {
        stop_ = kEnd;
        break;
      }
      uint8_t byte = data_[pos_];
      if (byte != kMarkerPrefix) {
        ++pos_;
      } else {
        size_t p = pos_ + 1;
        while (p < size_ && data_[p] == kMarkerPrefix) ++p;
        if (p >= size_) {
          stop_ = kEnd;
          break;
        }
        if (data_[p] != 0) {
          stop_ = kMarker;
          break;
        }
        pos_ = p + 1;
      }
      buffer_ |= static_cast<uint64_t>(byte) << (56 - count_);
      count_ += 8;
    }
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_;
  uint64_t buffer_ = 0;  // bits left-aligned
  int count_ = 0;  // bits in the buffer; count_ mod 8 of them are left of the current byte
  Result stop_ = kData;
};

// Symbol and length of every code of up to kLookupBits bits, indexed by the
// next kLookupBits bits: (length << 8) | symbol, 0 for longer or invalid
// codes (decoded through the tree).
using SymbolLookup = std::array<uint16_t, 1u << EntropyReader::kLookupBits>;

// The entries of every leaf down to kLookupBits below node (reached by
// code of length bits): those whose index starts with the leaf's code.
void FillLookup(const CodeTree& tree, int32_t node, uint32_t code, int length, SymbolLookup* lookup) {
  constexpr int kBits = EntropyReader::kLookupBits;
  if (length == kBits) return;
  for (uint32_t side = 0; side < 2; ++side) {
    const int32_t child = tree.nodes[static_cast<size_t>(node)].child[side];
    if (child == 0) continue;
    const uint32_t childCode = code << 1 | side;
    const CodeTree::Node& reached = tree.nodes[static_cast<size_t>(child)];
    if (!reached.leaf) {
      FillLookup(tree, child, childCode, length + 1, lookup);
      continue;
    }
    const int unused = kBits - (length + 1);
    std::fill(lookup->begin() + (childCode << unused), lookup->begin() + ((childCode + 1) << unused),
              static_cast<uint16_t>((length + 1) << 8 | reached.symbol));
  }
}

void BuildLookup(const CodeTree& tree, SymbolLookup* lookup) {
  lookup->fill(0);
  FillLookup(tree, 0, 0, 0, lookup);
}

// The AC codes of up to kLookupBits bits whose value bits fit in the same
// kLookupBits, indexed by the next kLookupBits bits: (value << 16) |
// (run << 8) | bits taken; 0 for every other code (end of block, sixteen
// zeros, longer codes), which the symbol path then decodes.
using CoefficientLookup = std::array<int32_t, 1u << EntropyReader::kLookupBits>;

void BuildCoefficientLookup(const SymbolLookup& symbols, CoefficientLookup* lookup) {
  constexpr int kBits = EntropyReader::kLookupBits;
  for (uint32_t bits = 0; bits < lookup->size(); ++bits) {
    (*lookup)[bits] = 0;
    const uint16_t entry = symbols[bits];
    const int length = entry >> 8;
    const int run = (entry >> 4) & 15;
    const int category = entry & 15;
    if (length == 0 || category == 0 || length + category > kBits) continue;
    const auto raw = static_cast<int32_t>((bits >> (kBits - length - category)) & ((1u << category) - 1));
    const int32_t value = (raw >> (category - 1)) != 0 ? raw : raw - ((1 << category) - 1);
    (*lookup)[bits] = static_cast<int32_t>(static_cast<uint32_t>(value) << 16 | static_cast<uint32_t>(run << 8 | (length + category)));
  }
}

struct ScanComponent {
  const Component* component;
  uint32_t dcTable;
  uint32_t acTable;
  int32_t prediction;
  uint32_t blocks;
};

struct ScanTables {
  std::array<SymbolLookup, kHuffmanTables> dc;
  std::array<SymbolLookup, kHuffmanTables> ac;
  std::array<CoefficientLookup, kHuffmanTables> acCoefficients;
};

// One block of the component: kData when complete, kMarker or kEnd when
// the data stopped it, kMarker also for a damaged block.
// acPresent tells whether any AC coefficient was stored.
EntropyReader::Result DecodeBlock(const State& s, const ScanTables& tables, EntropyReader& in, ScanComponent& sc,
                                  int16_t* block, bool* acPresent) {
  const std::array<int32_t, kBlockSize>& quant = s.quantTables[sc.component->quantTable];
  // Dequantised into 16 bits as stored: the low 16 bits of the 32-bit product.
  auto put = [&](int k, int32_t value) {
    const uint32_t product = static_cast<uint32_t>(value) * static_cast<uint32_t>(quant[static_cast<size_t>(k)]);
    block[kZigzag[k]] = static_cast<int16_t>(static_cast<uint16_t>(product));
  };
  std::memset(block, 0, sizeof(int16_t) * kBlockSize);
  *acPresent = false;
  uint8_t symbol = 0;
  int32_t difference = 0;
  EntropyReader::Result result = EntropyReader::kData;
  if (!in.FastSymbol(tables.dc[sc.dcTable].data(), false, &symbol, &difference)) {
    result = in.DecodeSymbol(s.dcTrees[sc.dcTable], tables.dc[sc.dcTable].data(), &symbol);
    if (result != EntropyReader::kData) return result;
    if (symbol <= kMaxCategory && in.Receive(symbol, &difference) != EntropyReader::kData) return EntropyReader::kMarker;
  }
  if (symbol > kMaxCategory) return EntropyReader::kMarker;
  sc.prediction = static_cast<int32_t>(static_cast<uint32_t>(sc.prediction) + static_cast<uint32_t>(difference));
  put(0, sc.prediction);
  const int32_t* coefficients = tables.acCoefficients[sc.acTable].data();
  int k = 1;
  while (k <= 63) {
    const int32_t coefficient = in.FastCoefficient(coefficients);
    if (coefficient != 0) {
      k += (coefficient >> 8) & 15;
      if (k > 63) return EntropyReader::kMarker;
      put(k++, coefficient >> 16);
      *acPresent = true;
      continue;
    }
    int32_t value = 0;
    const bool fast = in.FastSymbol(tables.ac[sc.acTable].data(), true, &symbol, &value);
    if (!fast) {
      result = in.DecodeSymbol(s.acTrees[sc.acTable], tables.ac[sc.acTable].data(), &symbol);
      if (result != EntropyReader::kData) return result;
    }
    if (symbol == 0x00) break;
    k += symbol >> 4;
    const int category = symbol & 15;
    if (category == 0) {
      if (symbol == 0xF0) ++k;  // sixteen zeros: fifteen by the run, one here
      continue;
    }
    if (k > 63) return EntropyReader::kMarker;
    if (!fast && in.Receive(category, &value) != EntropyReader::kData) return EntropyReader::kMarker;
    put(k++, value);
    *acPresent = true;
  }
  if (k > kBlockSize) return EntropyReader::kMarker;  // a zero run past the block
  return EntropyReader::kData;
}

// Decodes one scan; on success in is left at the marker that follows it.
bool DecodeScan(State& s, bytes::Reader& in, const uint8_t* data, size_t size) {
  bytes::Reader seg(nullptr, 0);
  uint8_t count = 0;
  if (!s.haveFrame || !ReadSegment(in, &seg) || !seg.u8(&count) || count < 1 || count > 4 || count > s.componentCount) {
    return false;
  }
  ScanComponent scan[4] = {};
  for (int i = 0; i < count; ++i) {
    uint8_t id = 0, tables = 0;
    if (!seg.u8(&id) || !seg.u8(&tables) || id > kMaxComponentId || (tables >> 4) >= kHuffmanTables ||
        (tables & 15) >= kHuffmanTables) {
      return false;
    }
    Component& component = s.components[id];
    if (component.scanned) return false;  // coded twice
    component.scanned = true;
    scan[i] = ScanComponent{&component, static_cast<uint32_t>(tables >> 4), static_cast<uint32_t>(tables & 15), 0, 0};
  }
  if (!seg.skip(3)) return false;
  uint32_t blocksPerMcu = 0;
  for (int i = 0; i < count; ++i) blocksPerMcu += scan[i].component->h * scan[i].component->v;
  if (blocksPerMcu == 0) return false;  // none of its components is in the frame
  if (s.makePicture) {
    // A frame converted by rows has all its components in the picture already.
    if (s.byRows) return false;
    if (!s.outputBegun && !BeginPicture(s, count == static_cast<int>(s.componentCount))) return false;
  }

  auto tables = std::make_unique<ScanTables>();
  for (int t = 0; t < kHuffmanTables; ++t) {
    BuildLookup(s.dcTrees[static_cast<size_t>(t)], &tables->dc[static_cast<size_t>(t)]);
    BuildLookup(s.acTrees[static_cast<size_t>(t)], &tables->ac[static_cast<size_t>(t)]);
    BuildCoefficientLookup(tables->ac[static_cast<size_t>(t)], &tables->acCoefficients[static_cast<size_t>(t)]);
  }
  EntropyReader entropy(data, size, in.pos());
  uint32_t restarts = 0;  // restart markers passed
  for (;;) {
    EntropyReader::Result result = EntropyReader::kData;
    for (int i = 0; i < count && result == EntropyReader::kData; ++i) {
      ScanComponent& sc = scan[i];
      const uint32_t blocks = sc.component->h * sc.component->v;
      for (uint32_t b = 0; b < blocks && result == EntropyReader::kData; ++b) {
        int16_t block[kBlockSize];
        bool acPresent = false;
        result = DecodeBlock(s, *tables, entropy, sc, block, &acPresent);
        if (result != EntropyReader::kData) break;
        uint8_t samples[kBlockSize];
        if (acPresent) {
          IdctBlock(block, samples);
        } else {
          IdctDcBlock(block[0], samples);
        }
        if (count == 1) {
          StoreScanAloneBlock(s, *sc.component, sc.blocks++, samples);
        } else {
          StoreBlock(s, *sc.component, sc.blocks++, samples);
        }
      }
    }
    if (result == EntropyReader::kEnd) return false;
    if (result == EntropyReader::kData) continue;
    uint8_t code = 0;
    if (!entropy.SkipToMarker(&code)) return in.seek(size);
    if (code >= kRst0 && code <= kRst7) {
      // Restart k (counted from 0) is marker RST(k mod 8), and the interval
      // after it starts at MCU (k + 1) x the restart interval: damaged data
      // before it, or up to seven lost markers, leave the blocks after it in
      // place.
      while (restarts % 8 != static_cast<uint32_t>(code - kRst0)) ++restarts;
      ++restarts;
      for (int i = 0; i < count; ++i) {
        ScanComponent& sc = scan[i];
        sc.prediction = 0;
        if (s.restartInterval == 0) continue;
        const uint32_t blocksPerMcu = count == 1 ? 1 : sc.component->h * sc.component->v;
        const uint64_t first = uint64_t{restarts} * s.restartInterval * blocksPerMcu;
        sc.blocks = static_cast<uint32_t>(std::min<uint64_t>(first, UINT32_MAX));
      }
      entropy.Resume(entropy.pos() + 2);
      continue;
    }
    return in.seek(entropy.pos());
  }
}

bool SkipSegment(bytes::Reader& in) {
  bytes::Reader seg(nullptr, 0);
  return ReadSegment(in, &seg);
}

}  // namespace

bool ParseStream(State& s, const uint8_t* data, size_t length) {
  bytes::Reader in(data, length);
  uint8_t soi[2] = {};
  if (!in.copy(soi, 2) || soi[0] != kMarkerPrefix || soi[1] != 0xD8) return false;
  for (;;) {
    uint8_t prefix = 0, code = 0;
    if (!in.u8(&prefix) || prefix != kMarkerPrefix || !in.u8(&code)) return false;
    while (code == kMarkerPrefix) {
      if (!in.u8(&code)) return false;
    }
    bool read = true;
    if (code == kTem || (code >= kRst0 && code <= kRst7)) {
      continue;
    } else if (code == kSof0) {
      read = ReadFrameHeader(s, in);
    } else if ((code > kSof0 && code <= kSof3) || (code >= kSof5 && code <= kSofLast)) {
      return false;
    } else if (code == kDht) {
      read = ReadHuffmanTables(s, in);
    } else if (code == kEoi) {
      return s.haveFrame && FinishPicture(s);
    } else if (code == kSos) {
      read = DecodeScan(s, in, data, length);
    } else if (code == kDqt) {
      read = ReadQuantTables(s, in);
    } else if (code == kDri) {
      read = ReadRestartInterval(s, in);
    } else {
      read = SkipSegment(in);
    }
    if (!read) return false;
  }
}

}  // namespace midjpeg
