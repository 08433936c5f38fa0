/*
 * Moves the two trained records between memory and a folder, one file each, as raw bytes whose
 * format is not checked.
 */
#include "trained_records.h"

#include <fstream>
#include <iterator>

namespace voxtest {
namespace {

bool Read(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  *out = std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
  // An unopenable file yields no bytes, so missing and empty files both give false.
  return !out->empty();
}

bool Write(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool ReadTrainedRecords(const std::string& folder, TrainedModels* out) {
  // If the first read fails the second is skipped: backgroundMixture is left empty, phraseModel
  // unchanged.
  return Read(folder + "/" + kBackgroundRecordFile, &out->backgroundMixture) &&
         Read(folder + "/" + kPhraseRecordFile, &out->phraseModel);
}

bool WriteTrainedRecords(const std::string& folder, const TrainedModels& models) {
  return Write(folder + "/" + kBackgroundRecordFile, models.backgroundMixture) &&
         Write(folder + "/" + kPhraseRecordFile, models.phraseModel);
}

}  // namespace voxtest
