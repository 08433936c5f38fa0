/*
 * Inflates two marker models from a resource-pack entry into global slots and draws them at the
 * caller's records. Loading checks an item's bounds, clears its slot, then inflates and parses the
 * block; drawing picks a slot by record kind and stops at one that is not loaded. Both markers
 * share one pulse and spin, which drawing advances and clearing resets.
 */
#include "draw3d/destination_models.h"

#include <memory>
#include <new>
#include <vector>

#include "bytes/bytes.h"
#include "draw3d/gl.h"
#include "draw3d/model_slots.h"
#include "draw3d/params.h"
#include "draw3d/respack.h"

namespace draw3d {
namespace {

constexpr int kDestinationSlots = 2;
constexpr size_t kItemCountOffset = 112;
constexpr size_t kItemTableOffset = 128;
constexpr size_t kItemBytes = 12;
constexpr float kMarkerLift = 20.0f;
constexpr float kPulseStep = 0.05f;
constexpr double kPulseMax = 1.4;  // compared in double: the summed steps stop just below it
constexpr float kPulseMin = 1.0f;
constexpr float kSpinStep = 20.0f;

struct DestinationState {
  ModelSlot slots[kDestinationSlots];
  float scale = 1.0f;
  bool growing = true;
  float heading = 0.0f;
};
DestinationState g_destinations;

// The block points into the entry's bytes, so the entry must outlive the item.
struct PackedItem {
  const uint8_t* block;
  uint32_t packed;
  uint32_t unpacked;
};

// Item `i` of the entry; false when the entry has no such item or the item
// lies outside the entry or inflates beyond any model buffer.
bool ReadItem(const std::vector<uint8_t>& entry, int i, PackedItem* item) {
  bytes::Reader r(entry.data(), entry.size());
  int32_t count = 0;
  uint32_t offset = 0;
  if (!r.seek(kItemCountOffset) || !r.i32le(&count) || i >= count) return false;
  if (!r.seek(kItemTableOffset + size_t(i) * kItemBytes) || !r.u32le(&offset) || !r.u32le(&item->unpacked) ||
      !r.u32le(&item->packed))
    return false;
  // The offset is tested first so that the subtraction cannot wrap: in an entry of 1000 bytes,
  // offset 900 leaves room for at most 100 packed bytes.
  if (offset > entry.size() || item->packed > entry.size() - offset || item->unpacked == 0 ||
      item->unpacked > kMaxModelBufferBytes)
    return false;
  item->block = entry.data() + offset;
  return true;
}

// The marker of one item: null when the block does not inflate to exactly
// its unpacked size (the callback's result and length are both checked) or
// its first model does not parse.
std::unique_ptr<ModelGeometry> InflateMarker(UnCompressFunc uncompress, const PackedItem& item, bool* fetched) {
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[item.unpacked]);
  *fetched = buffer != nullptr;
  if (buffer == nullptr) return nullptr;
  // Goes in as the buffer's size and comes back as the length written.
  uint32_t produced = item.unpacked;
  if (uncompress(buffer.get(), &produced, item.block, item.packed) != 0 || produced != item.unpacked) return nullptr;
  return BuildModelGeometry(buffer.get(), item.unpacked, 0);
}

void ClearSlot(ModelSlot* slot) {
  // Must precede the reset, which would otherwise lose the texture names before they are deleted.
  FreeModelGeometry(slot);
  *slot = ModelSlot{};
}

void StepPulse(DestinationState* s) {
  // From 1.0, eight steps end just under 1.4, so a ninth still grows to about 1.45; the next call
  // turns here and goes back to about 1.4.
  if (double(s->scale) >= kPulseMax && s->growing) {
    s->scale -= kPulseStep;
    s->growing = false;
  } else if (s->scale <= kPulseMin && !s->growing) {
    s->scale += kPulseStep;
    s->growing = true;
  } else {
    s->scale += s->growing ? kPulseStep : -kPulseStep;
  }
  s->heading += kSpinStep;
}

}  // namespace

int32_t LoadDestinationModels() {
  std::vector<uint8_t> entry;
  const UnCompressFunc uncompress = Uncompress();
  if (uncompress == nullptr || !GetUnCompressData(kEntryDestinationModels, nullptr, &entry))
    return kDestinationsNotLoaded;
  for (int i = 0; i < kDestinationSlots; ++i) {
    PackedItem item{};
    if (!ReadItem(entry, i, &item)) return kDestinationsNotLoaded;
    ModelSlot& slot = g_destinations.slots[i];
    ClearSlot(&slot);
    bool fetched = false;
    slot.geometry = InflateMarker(uncompress, item, &fetched);
    // Only a failed allocation ends the load here; a block that does not inflate or parse leaves
    // its slot empty and the loop goes on.
    if (!fetched) return kDestinationsNotLoaded;
    slot.inUse = slot.geometry != nullptr ? 1 : 0;
  }
  return 1;
}

int32_t ClearDestinationSlots() {
  for (ModelSlot& slot : g_destinations.slots) ClearSlot(&slot);
  g_destinations.scale = 1.0f;
  g_destinations.growing = true;
  g_destinations.heading = 0.0f;
  return 1;
}

const ModelSlot& DestinationSlot(DestinationSlotId id) { return g_destinations.slots[id]; }

int32_t RenderDestinationModels(const DestinationRecord* records, int32_t count) {
  if (records == nullptr) return 0;
  for (int32_t i = 0; i < count; ++i) {
    const DestinationRecord& record = records[i];
    if (record.Kind == 0) continue;
    ModelSlot& slot = g_destinations.slots[record.Kind == kDestinationKindB ? kDestinationB : kDestinationA];
    if (slot.inUse != 1) return 0;
    slot.position[0] = record.X;
    slot.position[1] = record.Y + kMarkerLift;
    slot.position[2] = record.Z;
    // Steps once per marker, not per call: three drawn records advance the pulse three steps and
    // the heading by 60 degrees, even while GL is off.
    StepPulse(&g_destinations);
    slot.heading = g_destinations.heading;
    slot.scale = g_destinations.scale;
    if (GlReady()) RenderModelSlot(slot);
  }
  return 1;
}

}  // namespace draw3d
