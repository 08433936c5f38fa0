/*
 * Converts between address files and lists of favorite entries. ReadAddressFile checks size,
 * version and, for the current version, the byte sum, then chooses a slot layout and passes the
 * file to ReadWithLayout, which follows the index list and has ReadSlot decode each live slot.
 * Only "V 6.00" may be read under two layouts, the better result being kept. Writing knows just
 * the current layout: BuildAddressFile joins the header from EmptyAddressFile, the index list and
 * the records from AddressSlotBytes, and adds the sum last.
 */
#include "user/address_file.h"

#include <algorithm>
#include <cstring>

#include "bytes/bytes.h"
#include "user/favorites.h"
#include "user/user_files.h"

namespace user {
namespace {

constexpr const char* kAddressVersion = "V 6.10";
constexpr size_t kSavedBytes = addresslayout::kSavedBytes;
// The head readers and writers use sizeof on these fields, so a resized field would shift every
// later byte of a slot; this stops the build instead.
static_assert(sizeof(tagMEKFAVORITE::name) == addresslayout::kNameBytes &&
                  sizeof(tagMEKFAVORITE::address) == addresslayout::kAddressBytes &&
                  sizeof(tagMEKFAVORITE::text3) == addresslayout::kText3Bytes &&
                  sizeof(tagMEKFAVORITE::text4) == addresslayout::kText4Bytes &&
                  sizeof(tagMEKFAVORITE::saved) == addresslayout::kSavedBytes,
              "the record's texts are the slot's");
constexpr size_t kEmptyOldFileBytes = 112;  // "V 1.00" and "V 2.00" without a sum

// How an older layout places the fields of a slot.
enum class SlotLayout { k612, k616, k628, k632 };

// The size serves twice, as the stride from slot to slot and as the bound of ReadSlot's reader, so
// both uses agree.
size_t SlotSize(SlotLayout layout) {
  switch (layout) {
    case SlotLayout::k612: return addresslayout::kOldSlotBytes;
    case SlotLayout::k616: return addresslayout::kV500SlotBytes;
    case SlotLayout::k628: return addresslayout::kNarrowV600SlotBytes;
    case SlotLayout::k632: return addresslayout::kSlotBytes;
  }
  return kAddressSlotBytes;  // every layout is named above
}

// Field by field in file order: four words fill bytes 0-15, two bytes and a half word 16-19, three
// words 20-31, two half words 32-35, and the texts start at 36. ReadFavoriteHead must keep the
// same order.
void PutFavoriteHead(bytes::Writer& out, const tagMEKFAVORITE& f) {
  for (int32_t word : {f.x, f.y, f.kind, f.word12}) out.i32le(word);
  out.u8(f.byte16);
  out.u8(f.byte17);
  out.u16le(f.half18);
  for (int32_t word : {f.word20, f.word24, f.word28}) out.i32le(word);
  out.u16le(f.half32);
  out.u16le(f.half34);
  out.bytes(f.name, sizeof f.name);
  out.bytes(f.address, sizeof f.address);
  out.bytes(f.text3, sizeof f.text3);
  out.bytes(f.text4, sizeof f.text4);
}

// The chain stops at the first short read and leaves the record half filled, which is why ReadSlot
// reads into a local entry.
bool ReadFavoriteHead(bytes::Reader& in, tagMEKFAVORITE* f) {
  return in.i32le(&f->x) && in.i32le(&f->y) && in.i32le(&f->kind) && in.i32le(&f->word12) && in.u8(&f->byte16) &&
         in.u8(&f->byte17) && in.u16le(&f->half18) && in.i32le(&f->word20) && in.i32le(&f->word24) &&
         in.i32le(&f->word28) && in.u16le(&f->half32) && in.u16le(&f->half34) && in.copy(f->name, sizeof f->name) &&
         in.copy(f->address, sizeof f->address) && in.copy(f->text3, sizeof f->text3) &&
         in.copy(f->text4, sizeof f->text4);
}

// Reads a text of size bytes into a larger zero-filled field.
bool ReadNarrowText(bytes::Reader& in, size_t size, char* field, size_t fieldSize) {
  const uint8_t* text = nullptr;
  if (!in.bytes(size, &text)) return false;
  const std::string value = TextField(text, size);
  std::memset(field, 0, fieldSize);
  // At most fieldSize - 1 bytes are copied over the zeroed field, so the text keeps a closing zero
  // even when it is too long.
  std::memcpy(field, value.data(), value.size() < fieldSize ? value.size() : fieldSize - 1);
  return true;
}

bool ReadTag(bytes::Reader& in, FavoriteEntry* e) {
  const uint8_t* tag = nullptr;
  if (!in.bytes(kTagBytes, &tag) || !in.u16le(&e->tagFlag)) return false;
  e->tag = TextField(tag, kTagBytes);
  return true;
}

// Decodes one slot, replacing *out only when every field was read. Layouts that store no category
// in the slot (k612 and k628) take fileCategory, so entries from any layout leave here with one.
bool ReadSlot(const uint8_t* data, SlotLayout layout, uint32_t fileCategory, FavoriteEntry* out) {
  bytes::Reader in(data, SlotSize(layout));
  FavoriteEntry e;
  tagMEKFAVORITE& f = e.record;
  bool ok = false;
  switch (layout) {
    case SlotLayout::k632:
    case SlotLayout::k628:
      // The two layouts differ by the 4-byte category between head and tag alone: 632 - 628 = 4.
      ok = ReadFavoriteHead(in, &f) && (layout == SlotLayout::k628 || in.u32le(&f.category)) && ReadTag(in, &e) &&
           in.copy(f.saved, kSavedBytes);
      if (layout == SlotLayout::k628) f.category = fileCategory;
      break;
    case SlotLayout::k612:
      // This layout has no word12, word28, small fields or saved bytes; they keep the values of a
      // fresh FavoriteEntry.
      ok = in.i32le(&f.x) && in.i32le(&f.y) && in.i32le(&f.kind) && in.i32le(&f.word20) && in.i32le(&f.word24) &&
           in.copy(f.name, sizeof f.name) && in.copy(f.address, sizeof f.address) && in.copy(f.text3, sizeof f.text3) &&
           in.copy(f.text4, sizeof f.text4) && in.skip(addresslayout::kOldGapBytes) && ReadTag(in, &e);
      f.category = fileCategory;
      break;
    case SlotLayout::k616:
      // Here word12 and the small fields after it stand behind the texts, and name and address are
      // narrower than in the record, so the shared head reader cannot be used.
      ok = in.i32le(&f.x) && in.i32le(&f.y) && in.i32le(&f.kind) && in.i32le(&f.word20) && in.i32le(&f.word24) &&
           in.i32le(&f.word28) && in.u16le(&f.half32) && in.u16le(&f.half34) &&
           ReadNarrowText(in, addresslayout::kV500TextBytes, f.name, sizeof f.name) &&
           ReadNarrowText(in, addresslayout::kV500TextBytes, f.address, sizeof f.address) &&
           in.copy(f.text3, sizeof f.text3) && in.copy(f.text4, sizeof f.text4) && in.i32le(&f.word12) &&
           in.u8(&f.byte16) && in.u8(&f.byte17) && in.u16le(&f.half18) && in.u32le(&f.category) && ReadTag(in, &e) &&
           in.copy(f.saved, kSavedBytes);
      break;
  }
  if (ok) *out = std::move(e);
  return ok;
}

// A "V 6.00" file holds 632-byte slots when they fill it exactly after the
// index list of its own header capacity (and the sum), else 628-byte slots.
// That is only the first guess: 158 slots of 628 bytes are 157 of 632
// (likewise 316 and 474), so ReadAddressFile checks the entries as well.
bool OldLayoutOf(const std::string& version, size_t fileSize, uint32_t headerCapacity, SlotLayout* layout) {
  if (version == "V 1.00" || version == "V 2.00" || version == "V 3.00" || version == "V 4.00") {
    *layout = SlotLayout::k612;
  } else if (version == "V 5.00") {
    *layout = SlotLayout::k616;
  } else if (version == "V 6.00") {
    // The size is compared with fixed before subtracting, because the unsigned difference would
    // wrap for a shorter file.
    const size_t fixed = kAddressIndexOffset + addresslayout::kIndexEntryBytes * headerCapacity + kSumBytes;
    *layout = fileSize >= fixed && (fileSize - fixed) % kAddressSlotBytes == 0 ? SlotLayout::k632 : SlotLayout::k628;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Only the answer of OldLayoutOf matters here, not the layout, so size and capacity can be passed
// as zero.
bool KnownAddressVersion(const std::string& version) {
  SlotLayout layout;
  return version == kAddressVersion || OldLayoutOf(version, 0, 0, &layout);
}

// Writes the field order that ReadSlot expects for k632; change the two together.
std::vector<uint8_t> AddressSlotBytes(const FavoriteEntry& e) {
  bytes::Writer out;
  PutFavoriteHead(out, e.record);
  out.u32le(e.record.category);
  PutTextField(out, e.tag, kTagBytes);
  out.u16le(e.tagFlag);
  out.bytes(e.record.saved, kSavedBytes);
  return out.data();
}

// A header and a sum, with no name, index list or slots. The capacity is patched in before
// AppendSum, since the sum must cover it.
std::vector<uint8_t> EmptyAddressFile(uint32_t capacity) {
  bytes::Writer out;
  PutHeader(out, kAddressVersion, 1);
  out.patch_u32le(kAddressCapacityOffset, capacity);
  AppendSum(out);
  return out.data();
}

// Takes the header alone from the empty file, leaving its sum behind, because the sum has to be
// made anew over the full contents. The entries must not outnumber capacity: the reader cuts the
// count down to it.
std::vector<uint8_t> BuildAddressFile(const std::string& categoryName, uint32_t capacity,
                                      const std::vector<FavoriteEntry>& entries) {
  std::vector<uint8_t> empty = EmptyAddressFile(capacity);
  bytes::Writer out;
  out.bytes(empty.data(), kHeaderBytes);
  PutTextField(out, categoryName, kCategoryNameBytes);
  out.u16le(static_cast<uint16_t>(entries.size()));
  // The index list covers the whole capacity, though records follow for the entries alone. With
  // capacity 3 and two entries it is 0, 1, 2 followed by two records, entry k in slot k.
  for (uint32_t slot = 0; slot < capacity; ++slot) out.u16le(static_cast<uint16_t>(slot));
  for (const FavoriteEntry& e : entries) {
    const std::vector<uint8_t> record = AddressSlotBytes(e);
    out.bytes(record.data(), record.size());
  }
  AppendSum(out);
  return out.data();
}

namespace {

// Works on its own copy of result, which arrives with version and capacity set, and hands it over
// only for an empty or good file. A failed attempt therefore leaves *out untouched for the next
// layout.
AddressRead ReadWithLayout(const std::vector<uint8_t>& file, uint32_t category, uint32_t currentCapacity,
                           SlotLayout layout, AddressFile result, AddressFile* out) {
  const bool current = result.version == kAddressVersion;
  const uint32_t capacity = result.capacity;
  const bool oldEmpty = file.size() == kEmptyOldFileBytes &&
                        (result.version == "V 1.00" || result.version == "V 2.00");
  // Emptiness is told by the file size alone, before anything past the header is read.
  if (file.size() == kEmptyAddressFileBytes || oldEmpty) {
    *out = std::move(result);
    return AddressRead::kEmpty;
  }
  // Bounds the index list before memory is taken for it.
  if (capacity > kMaxSlots) return AddressRead::kDamaged;
  bytes::Reader in(file.data(), file.size());
  const uint8_t* name = nullptr;
  uint16_t count = 0;
  if (!in.seek(addresslayout::kCategoryNameAt) || !in.bytes(kCategoryNameBytes, &name) || !in.u16le(&count)) {
    return AddressRead::kDamaged;
  }
  result.categoryName = TextField(name, kCategoryNameBytes);
  result.slots.resize(capacity);
  for (uint16_t& slot : result.slots) {
    if (!in.u16le(&slot)) return AddressRead::kDamaged;
  }
  const size_t slotsStart = kAddressIndexOffset + addresslayout::kIndexEntryBytes * capacity;
  const size_t slotSize = SlotSize(layout);
  // Only the current version has its sum cut off here. Four closing bytes on an older file are too
  // few for a slot and drop out of the division below.
  const size_t dataEnd = file.size() - (current ? kSumBytes : 0);
  const size_t slotsInFile = dataEnd > slotsStart ? (dataEnd - slotsStart) / slotSize : 0;
  size_t live = count;
  const uint32_t limit = current ? currentCapacity : capacity;
  // A current file is also held to the capacity now in force: with count 50, capacity 100 and
  // currentCapacity 30, the first 30 entries are read. An older file is held to its own capacity
  // only.
  if (capacity > 0 && live > limit) live = limit;
  if (capacity > 0 && live > capacity) live = capacity;
  if (capacity == 0 && live > slotsInFile) live = slotsInFile;
  for (size_t k = 0; k < live; ++k) {
    const size_t slot = capacity > 0 ? result.slots[k] : k;
    // One index outside the file or the capacity condemns the whole file rather than skipping the
    // entry.
    if (slot >= slotsInFile || (capacity > 0 && slot >= capacity)) return AddressRead::kDamaged;
    FavoriteEntry e;
    if (!ReadSlot(file.data() + slotsStart + slot * slotSize, layout, category, &e)) return AddressRead::kDamaged;
    result.entries.push_back(std::move(e));
  }
  // Without a capacity there is no index list and slots are read in sequence, so a matching list
  // 0, 1, 2... is made up for the result.
  if (capacity == 0) {
    result.slots.clear();
    for (size_t k = 0; k < live; ++k) result.slots.push_back(static_cast<uint16_t>(k));
  }
  *out = std::move(result);
  return AddressRead::kGood;
}

// Read under the wrong slot size, every slot but the first starts 4 bytes
// per slot off, so its coordinates read other words: the count of entries
// whose coordinates are sound tells the right size.
size_t PlausibleEntries(const AddressFile& file) {
  return size_t(std::count_if(file.entries.begin(), file.entries.end(), [](const FavoriteEntry& e) {
    return ValidFavoriteCoordinates(e.record.x, e.record.y);
  }));
}

}  // namespace

AddressRead ReadAddressFile(const std::vector<uint8_t>& file, uint32_t category, uint32_t currentCapacity,
                            AddressFile* out) {
  AddressFile result;
  result.version = HeaderVersion(file);
  const bool current = result.version == kAddressVersion;
  if (file.size() > kMaxAddressFileBytes || (current && !SumMatches(file))) return AddressRead::kDamaged;
  bytes::Reader in(file.data(), file.size());
  if (!in.seek(kAddressCapacityOffset) || !in.u32le(&result.capacity)) return AddressRead::kDamaged;
  SlotLayout layout = SlotLayout::k632;
  if (!current && !OldLayoutOf(result.version, file.size(), result.capacity, &layout)) return AddressRead::kDamaged;
  if (result.version != "V 6.00") return ReadWithLayout(file, category, currentCapacity, layout, result, out);
  // "V 6.00": the size's guess first, then the other slot size. A layout
  // that reads and whose entries all lie where entries may wins; when
  // neither holds, the one with more such entries (the first on a tie): one
  // unsound entry of the right size must not lose every entry to the wrong
  // size. Its stray entries are dropped on upgrade, the rest kept: a file
  // that reads under either size is never reset.
  const SlotLayout other = layout == SlotLayout::k632 ? SlotLayout::k628 : SlotLayout::k632;
  AddressFile best;
  size_t bestPlausible = 0;
  bool haveGood = false;
  for (const SlotLayout candidate : {layout, other}) {
    AddressFile read;
    const AddressRead r = ReadWithLayout(file, category, currentCapacity, candidate, result, &read);
    // Emptiness does not depend on the slot layout, so the first candidate settles it.
    if (r == AddressRead::kEmpty) {
      *out = std::move(read);
      return r;
    }
    if (r != AddressRead::kGood) continue;
    const size_t plausible = PlausibleEntries(read);
    // A file with no live entries passes here too, 0 being equal to 0, and keeps the first guess.
    if (plausible == read.entries.size()) {
      *out = std::move(read);
      return r;
    }
    // The strict comparison keeps the first guess on a tie. With 1 sound entry of 5 under the
    // guess and 4 of 5 under the other size, the other wins.
    if (!haveGood || plausible > bestPlausible) {
      best = std::move(read);
      bestPlausible = plausible;
      haveGood = true;
    }
  }
  if (!haveGood) return AddressRead::kDamaged;
  *out = std::move(best);
  return AddressRead::kGood;
}

}  // namespace user
