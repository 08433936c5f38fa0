// Writes model resource payloads (the 4 skipped bytes, then the view) in
// their stored layout, for tests and the resource generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "voxprint/model_resource.h"
#include "voxprint/resource.h"
#include "voxprint/text.h"

namespace voxtest {

using Blob = std::vector<uint8_t>;
// 32 words, of which the loader's fields reach up to word 8.
constexpr uint32_t kViewHeaderBytes = 128;
// 32 words, of which the fields written here reach up to word 27.
constexpr uint32_t kPhraseRecordHeaderBytes = 128;

// One phrase as the tests describe it. Setting `streams` apart from the number of models gives a
// record whose count contradicts its tables.
struct PhraseSpec {
  std::string text;
  int32_t modelType = 1;
  std::vector<Blob> streamModels;   // one left-to-right model per stream
  std::vector<Blob> channelModels;  // one per stream
  int32_t channelFactors = 0;
  int32_t streams = -1;  // word 22; -1: the number of stream models
};

inline void Align16(bytes::Writer& w) {
  while (w.size() % 16 != 0) w.u8(0);
}

// Records appended at 16-byte boundaries; their offsets (from `base`) patched
// into a table at `tableAt`.
inline void AppendRecords(bytes::Writer& w, size_t base, size_t tableAt, const std::vector<Blob>& records) {
  // The table must already be reserved, since its entries are patched in place. Padding comes
  // before the offset is taken, so the offset names the record's first byte. Alignment follows the
  // writer's position, not the distance from `base`.
  for (size_t i = 0; i < records.size(); ++i) {
    Align16(w);
    w.patch_u32le(tableAt + 4 * i, static_cast<uint32_t>(w.size() - base));
    w.bytes(records[i].data(), records[i].size());
  }
}

inline Blob BackgroundPayload(const std::vector<Blob>& mixtures, int32_t sampleRate = 16000, int32_t modelType = 1,
                              uint32_t version = kEvpModelVersion) {
  bytes::Writer w;
  w.zeros(4);
  const size_t view = w.size();
  w.zeros(kViewHeaderBytes);
  // Words 1, 3, 6, 7 and 8 of the view: version, sample rate, model type, stream count and table
  // offset, as EvpResMngrInit reads them.
  w.patch_u32le(view + 4, version);
  w.patch_u32le(view + 12, static_cast<uint32_t>(sampleRate));
  w.patch_u32le(view + 24, static_cast<uint32_t>(modelType));
  w.patch_u32le(view + 28, static_cast<uint32_t>(mixtures.size()));
  const size_t table = w.size();
  w.patch_u32le(view + 32, static_cast<uint32_t>(table - view));
  // With two mixtures the table takes payload bytes 132..139; the first record is padded to 144,
  // so its stored offset from the view is 140.
  w.zeros(4 * mixtures.size());
  AppendRecords(w, view, table, mixtures);
  return w.data();
}

// Built as a blob of its own with offsets counted from its start, so the record stays valid
// wherever PhrasePayload places it.
inline Blob PhraseRecord(const PhraseSpec& p) {
  bytes::Writer w;
  w.zeros(kPhraseRecordHeaderBytes);
  const uint32_t n = static_cast<uint32_t>(p.streamModels.size());
  w.patch_u32le(21 * 4, static_cast<uint32_t>(p.modelType));
  w.patch_u32le(22 * 4, p.streams < 0 ? n : static_cast<uint32_t>(p.streams));
  w.patch_u32le(27 * 4, static_cast<uint32_t>(p.channelFactors));
  const size_t modelTable = w.size();
  w.patch_u32le(23 * 4, static_cast<uint32_t>(modelTable));
  // For two streams the model table lies at 128, the channel table at 136 and the first model at
  // 144.
  w.zeros(4 * n);
  const size_t channelTable = w.size();
  w.patch_u32le(25 * 4, static_cast<uint32_t>(channelTable));
  w.zeros(4 * p.channelModels.size());
  AppendRecords(w, 0, modelTable, p.streamModels);
  AppendRecords(w, 0, channelTable, p.channelModels);
  return w.data();
}

inline Blob PhrasePayload(const std::vector<PhraseSpec>& phrases, uint32_t version = kEvpModelVersion) {
  bytes::Writer w;
  w.zeros(4);
  const size_t view = w.size();
  w.zeros(kViewHeaderBytes);
  w.patch_u32le(view + 4, version);
  w.patch_u32le(view + 8, static_cast<uint32_t>(phrases.size()));
  // The texts start right after the header, at offset 128.
  w.patch_u32le(view + 16, static_cast<uint32_t>(w.size() - view));
  for (const PhraseSpec& p : phrases) {
    Blob text(kEvpPhraseTextSize, 0);
    // Stops one short of the field, so a text longer than 63 characters is cut and the terminator
    // is kept.
    for (size_t i = 0; i < p.text.size() && i + 1 < text.size(); ++i) text[i] = static_cast<uint8_t>(p.text[i]);
    w.bytes(text.data(), text.size());
  }
  const size_t table = w.size();
  // 128 + 64 per phrase is a multiple of 4, which EvpResMngrAdaptH1 requires of this table.
  w.patch_u32le(view + 32, static_cast<uint32_t>(table - view));
  w.zeros(4 * phrases.size());
  std::vector<Blob> records;
  for (const PhraseSpec& p : phrases) records.push_back(PhraseRecord(p));
  AppendRecords(w, view, table, records);
  return w.data();
}

// The resource file: header (with the payload's checksum) and payload.
inline Blob ModelResourceFile(const Blob& payload) {
  uint32_t sum = 0, counter = 0;
  // The sum covers the payload alone and must be ready before the header that stores it is
  // written.
  vxCalcResChecksum(payload.data(), static_cast<uint32_t>(payload.size()), &sum, &counter);
  Blob file(kVxResourceHeaderSize);
  vxWriteResourceHeader(file.data(), static_cast<uint32_t>(payload.size()), sum);
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

}  // namespace voxtest
