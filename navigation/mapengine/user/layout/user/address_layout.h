// Address files "address<n>.addr", one per favourite category, read and
// written by the user data module and written in every layout by the map
// data writer. Little-endian. Layout "V 6.10":
//
//   0     112  header: version text at 4, capacity C at 104 (int32), 1 at 108
//   112    20  category name ("OFTEN_..."), zero-filled
//   132     2  live entry count
//   134    2C  slot index list: position k (0 = oldest) names the slot of the
//              k-th oldest entry
//   134+2C     slots of 632 bytes (only as many as were written)
//   end     4  byte sum of everything before it
//
// A slot: bytes 0-419 of tagMEKFAVORITE (i32 x, y, kind, the kept fields
// at 12-35, name 128, address 128, texts of 64 and 64), 420 category word,
// 424 tag text (200), 624 tag flag (u16), 626 the saved date and time (6
// bytes).
//
// Older layouts are read once and rewritten as "V 6.10": "V 1.00" to
// "V 4.00" (612-byte slots: x, y, kind, words 20 and 24, the four texts, 4
// bytes not read, tag, tag flag, 2 bytes not read; "V 1.00" and "V 2.00"
// without the sum), "V 5.00" (616: x, y, kind, words 20, 24, 28, halves 32
// and 34, name and address of 120 bytes, the two short texts, word 12,
// bytes 16 and 17, half 18, category word, tag, tag flag, saved), "V 6.00"
// (632, or 628 without the category word). Their slots start at 134 + 2 x
// the header capacity; a header capacity of 0 means no index list and slots
// back to back. The header capacity, never the category's capacity of the
// day, places the slots and sizes "V 6.00" ones.
#pragma once

#include <cstddef>
#include <cstdint>

namespace addresslayout {

constexpr size_t kCapacityAt = 104;
constexpr size_t kCategoryNameAt = 112, kCategoryNameBytes = 20;
constexpr size_t kIndexAt = 134;
constexpr size_t kIndexEntryBytes = 2;

// Slot fields.
constexpr size_t kPositionBytes = 12;    // i32 x, y, kind
constexpr size_t kKeptFieldsBytes = 24;  // bytes 12-35 of the record
constexpr size_t kNameBytes = 128, kAddressBytes = 128, kText3Bytes = 64, kText4Bytes = 64;
constexpr size_t kCategoryWordBytes = 4;
constexpr size_t kTagBytes = 200, kTagFlagBytes = 2, kSavedBytes = 6;
constexpr size_t kV500LeadWordsBytes = 16;  // words 20, 24, 28, halves 32, 34
constexpr size_t kV500TextBytes = 120;      // name and address
constexpr size_t kV500TailWordsBytes = 8;   // word 12, bytes 16, 17, half 18
constexpr size_t kOldWordsBytes = 8;        // "V 1.00" to "V 4.00": words 20, 24
constexpr size_t kOldGapBytes = 4, kOldTailBytes = 2;

constexpr size_t kTextsBytes = kNameBytes + kAddressBytes + kText3Bytes + kText4Bytes;
constexpr size_t kSlotTail = kTagBytes + kTagFlagBytes + kSavedBytes;
constexpr size_t kSlotBytes = kPositionBytes + kKeptFieldsBytes + kTextsBytes + kCategoryWordBytes + kSlotTail;
constexpr size_t kNarrowV600SlotBytes = kSlotBytes - kCategoryWordBytes;
constexpr size_t kV500SlotBytes = kPositionBytes + kV500LeadWordsBytes + 2 * kV500TextBytes + kText3Bytes +
                                  kText4Bytes + kV500TailWordsBytes + kCategoryWordBytes + kSlotTail;
constexpr size_t kOldSlotBytes =
    kPositionBytes + kOldWordsBytes + kTextsBytes + kOldGapBytes + kTagBytes + kTagFlagBytes + kOldTailBytes;
static_assert(kSlotBytes == 632 && kNarrowV600SlotBytes == 628 && kV500SlotBytes == 616 && kOldSlotBytes == 612,
              "the slot sizes the version texts name");

}  // namespace addresslayout
