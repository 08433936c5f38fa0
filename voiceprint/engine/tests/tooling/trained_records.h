// The trained records the generator keeps in the source tree
// (voiceprint/engine/resources/): the background mixture record and the
// pass-phrase model record, each in its own file.
#pragma once

#include <string>

#include "resource_trainer.h"

namespace voxtest {

constexpr char kBackgroundRecordFile[] = "background_mixture.rec";
constexpr char kPhraseRecordFile[] = "phrase_model.rec";

bool ReadTrainedRecords(const std::string& folder, TrainedModels* out);
bool WriteTrainedRecords(const std::string& folder, const TrainedModels& models);

}  // namespace voxtest
