/*
 * Loads model resources as views of their payload and picks one pass phrase's models out of them.
 * LoadModelResource opens the background and the phrase resource in turn, EvpResMngrInit joins
 * both views in a manager and reads the background's mixture table, and EvpResMngrAdaptH1 then
 * fills in the models of the requested phrase. The results land in one descriptor inside the
 * manager, which EvpGetResource hands out by address. The block tables point straight into the
 * views, so the views must outlive the manager's use.
 */
#include "voxprint/model_resource.h"

#include <cstring>

#include "bytes/bytes.h"
#include "voxprint/resource.h"

const char G_FA_VTLN_RES_NAME[9] = "vxUBMRes";
const char G_BE_TEST_RES_NAME[9] = "vxHMMRes";

namespace {

constexpr int32_t kOpenForReading = 1;
constexpr int32_t kNoCache = 0;
constexpr uint32_t kViewSkip = 4;  // payload bytes 0..3 carry nothing the engine reads
constexpr uint32_t kRecordSizeWord = 5;  // of a stream model record

// `index` counts 32-bit little-endian words, so index 8 reads bytes 32..35. False when the word
// does not fit in the data.
bool Word(const uint8_t* data, uint32_t size, uint32_t index, uint32_t* out) {
  bytes::Reader r(data, size);
  return r.seek(static_cast<size_t>(index) * 4) && r.u32le(out);
}

// The `count` offsets of a table at `tableOffset`, each checked to leave at
// least `minimum` bytes; `base` is added to every entry.
bool OffsetTable(const uint8_t* data, uint32_t size, uint32_t tableOffset, uint32_t base, int32_t count,
                 uint32_t minimum, EvpModelBlock* out) {
  bytes::Reader r(data, size);
  if (!r.seek(tableOffset)) return false;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t offset = 0;
    if (!r.u32le(&offset)) return false;
    // Added in 64 bits, so a huge offset cannot wrap round and pass the check below.
    const uint64_t at = static_cast<uint64_t>(base) + offset;
    if (at + minimum > size) return false;
    // The table holds no lengths, so a block runs to the end of the data; the record's own size
    // has to come from the record.
    out[i] = EvpModelBlock{data + at, static_cast<size_t>(size - at)};
  }
  return true;
}

bool SameText(const uint8_t* entry, const char* phrase) {
  for (int32_t i = 0; i < kEvpPhraseTextSize; ++i) {
    // Stopping at the first difference keeps the walk from reading past the phrase's terminator:
    // "hello" against "hello there" fails at index 5, where 0 meets a blank.
    if (static_cast<uint8_t>(phrase[i]) != entry[i]) return false;
    if (entry[i] == 0) return true;
  }
  return false;  // an unterminated entry matches nothing
}

template <typename T>
T* AllocTable(VxCommonObject* object, int32_t count) {
  return static_cast<T*>(vxAlloc(object, nullptr, static_cast<int32_t>(sizeof(T)) * count));
}

}  // namespace

int32_t LoadModelResource(VxCommonObject* object, const char* name, EvpResourceView* viewOut) {
  if (!object || !name || !viewOut) return kVxBadArgument;
  *viewOut = EvpResourceView{nullptr, 0, 0};
  VxResourceStream* stream = nullptr;
  const int32_t code = vxStreamOpen(object, name, kVxStreamRead, kOpenForReading, kNoCache, &stream);
  if (code != kVxOk) return code;
  // Without this check the subtraction below would wrap to a huge size.
  if (stream->size < kViewSkip) {
    vxStreamClose(stream);
    return kVxDamaged;
  }
  const uint32_t viewSize = stream->size - kViewSkip;
  EvpResourceView view{nullptr, viewSize, 0};
  bool readOk = true;
  if (stream->imaged && stream->data) {
    // The view points into the image itself and stays in use after the stream is closed; the
    // borrowed mark keeps EvpFreeModelResource from freeing it.
    view.data = stream->data + kViewSkip;
    view.borrowed = kEvpBorrowedView;
  } else {
    // An empty payload still gets one byte, so a null block means that memory ran out.
    uint8_t* block = static_cast<uint8_t*>(vxAlloc(object, nullptr, static_cast<int32_t>(viewSize ? viewSize : 1)));
    if (!block) {
      vxStreamClose(stream);
      return kVxNoMemory;
    }
    view.data = block;
    if (viewSize > 0) {
      // The read may answer with a pointer other than `block`; the bytes are then copied, since
      // the view must own them once the stream is closed.
      const void* got = vxStreamRead(stream, block, kViewSkip, static_cast<int32_t>(viewSize));
      if (!got) readOk = false;
      else if (got != block) std::memcpy(block, got, viewSize);
    }
  }
  vxStreamClose(stream);
  uint32_t version = 0;
  // Word 1 holds the version. A view shorter than 8 bytes fails here too, and the caller's view
  // stays empty.
  if (!readOk || !Word(view.data, view.size, 1, &version) || version != kEvpModelVersion) {
    EvpFreeModelResource(object, &view);
    return kVxDamaged;
  }
  *viewOut = view;
  return kVxOk;
}

// Clears the view after freeing it, so a second call on the same view does nothing.
void EvpFreeModelResource(VxCommonObject* object, EvpResourceView* view) {
  if (!view) return;
  if (view->borrowed != kEvpBorrowedView && view->data) vxFree(object, const_cast<uint8_t*>(view->data));
  *view = EvpResourceView{nullptr, 0, 0};
}

int32_t EvpResMngrInit(EvpResMngr** out, VxCommonObject* object, const EvpResourceView* background,
                       const EvpResourceView* phrase) {
  if (!out || !object || !background || !phrase || !background->data || !phrase->data) return kVxBadArgument;
  *out = nullptr;
  uint32_t streams = 0, tableOffset = 0, rate = 0, type = 0;
  // The stream count is compared unsigned, before the cast, so a value above INT32_MAX is refused
  // instead of turning negative. It must also fit the manager's fixed tables.
  if (!Word(background->data, background->size, 7, &streams) || !Word(background->data, background->size, 8, &tableOffset) ||
      !Word(background->data, background->size, 3, &rate) || !Word(background->data, background->size, 6, &type) ||
      streams < 1 || streams > static_cast<uint32_t>(kEvpResourceMaxStreams))
    return kVxDamaged;
  const int32_t n = static_cast<int32_t>(streams);
  EvpResMngr* m = AllocTable<EvpResMngr>(object, 1);
  if (!m) return kVxNoMemory;
  std::memset(m, 0, sizeof(*m));
  m->object = object;
  m->background = *background;
  m->phrase = *phrase;
  EvpResourceDesc& d = m->desc;
  // The descriptor points at arrays inside the same manager, so a manager must not be copied or
  // moved in memory.
  d.mixtures = m->mixtures;
  d.streamModels = m->streamModels;
  d.channelModels = m->channelModels;
  if (!OffsetTable(background->data, background->size, tableOffset, 0, n, 1, m->mixtures)) {
    EvpResMngrUnit(m);
    return kVxDamaged;
  }
  d.streams = n;
  d.sampleRate = static_cast<int32_t>(rate);
  d.modelType = static_cast<int32_t>(type);
  *out = m;
  return kVxOk;
}

// Finds the phrase's text, follows the record table entry of the same position, and checks the
// record against the background before taking over its models. An unknown phrase gives kVxBadMode;
// words that point outside the view give kVxDamaged.
int32_t EvpResMngrAdaptH1(EvpResMngr* manager, const char* passPhrase, int32_t /*length*/) {
  if (!manager || !passPhrase) return kVxBadArgument;
  const uint8_t* view = manager->phrase.data;
  const uint32_t size = manager->phrase.size;
  uint32_t count = 0, textOffset = 0, recordTable = 0;
  if (!Word(view, size, 2, &count) || !Word(view, size, 4, &textOffset) || !Word(view, size, 8, &recordTable))
    return kVxDamaged;
  bytes::Reader texts(view, size);
  int32_t found = -1;
  // The first match ends the search, so a duplicated phrase uses its earlier entry. A count larger
  // than the texts present runs into the end of the view and is damage.
  for (uint32_t i = 0; i < count && found < 0; ++i) {
    const uint8_t* entry = nullptr;
    if (!texts.seek(textOffset + static_cast<size_t>(i) * kEvpPhraseTextSize) || !texts.bytes(kEvpPhraseTextSize, &entry))
      return kVxDamaged;
    if (SameText(entry, passPhrase)) found = static_cast<int32_t>(i);
  }
  if (found < 0) return kVxBadMode;
  uint32_t recordOffset = 0;
  // With the table at byte 256 and found = 1 this reads word 64 + 1, byte 260. The division would
  // round an unaligned table down, hence the test of the remainder.
  if (!Word(view, size, recordTable / 4 + static_cast<uint32_t>(found), &recordOffset) || recordTable % 4 != 0 ||
      recordOffset > size)
    return kVxDamaged;
  const uint8_t* record = view + recordOffset;
  const uint32_t recordBytes = size - recordOffset;
  uint32_t type = 0, streams = 0, modelTable = 0, channelTable = 0, factors = 0;
  if (!Word(record, recordBytes, 21, &type) || !Word(record, recordBytes, 22, &streams) ||
      !Word(record, recordBytes, 23, &modelTable) || !Word(record, recordBytes, 25, &channelTable) ||
      !Word(record, recordBytes, 27, &factors))
    return kVxDamaged;
  EvpResourceDesc& d = manager->desc;
  // EvpResMngrReset sets the stream count to 0, so after it a record with streams no longer
  // matches until a new manager is made.
  if (static_cast<int32_t>(streams) != d.streams || static_cast<int32_t>(type) != d.modelType) return kVxBadMode;
  // Offsets in the record count from the record; pointers are checked against the whole view.
  if (!OffsetTable(record, recordBytes, modelTable, 0, d.streams, (kRecordSizeWord + 1) * 4, manager->streamModels) ||
      !OffsetTable(record, recordBytes, channelTable, 0, d.streams, 1, manager->channelModels))
    return kVxDamaged;
  uint32_t modelSize = 0;
  for (int32_t k = 0; k < d.streams; ++k) {
    uint32_t size_k = 0;
    const EvpModelBlock& model = d.streamModels[k];
    // The result needs no test: OffsetTable demanded (5 + 1) * 4 = 24 bytes per block, enough for
    // word 5.
    Word(model.data, static_cast<uint32_t>(model.size), kRecordSizeWord, &size_k);
    if (size_k == 0 || size_k > model.size) return kVxDamaged;
    if (k == 0) modelSize = size_k;
    else if (size_k != modelSize) return kVxBadMode;  // speaker models give every stream one slot size
  }
  // Written after the last check, so a failed selection leaves both values as they were.
  d.streamModelSize = modelSize;
  d.channelFactors = static_cast<int32_t>(factors);
  return kVxOk;
}

// The descriptor belongs to the manager: later selections show through the same pointer, and it
// ends with EvpResMngrUnit.
int32_t EvpGetResource(EvpResMngr* manager, EvpResourceDesc** out) {
  if (!manager || !out) return kVxBadArgument;
  *out = &manager->desc;
  return kVxOk;
}

void EvpResMngrReset(EvpResMngr* manager) {
  if (!manager) return;
  manager->desc.streams = 0;
  manager->desc.channelFactors = 0;
}

// Frees the manager alone; the views it was made from stay with the caller, who releases them with
// EvpFreeModelResource.
void EvpResMngrUnit(EvpResMngr* manager) {
  if (!manager) return;
  VxCommonObject* object = manager->object;
  vxFree(object, manager);
}
