// Model resources and the per-instance resource manager.
//
// A model resource's view is its payload from byte 4 on; all words are 32-bit
// little-endian and offsets count from the view's (or a record's) start.
// Background view ("vxUBMRes"): word 1 version, 3 sample rate, 6 model type,
// 7 streams N, 8 offset of N stream-mixture offsets.
// Pass-phrase view ("vxHMMRes"): word 1 version, 2 phrases P, 4 offset of P
// 64-byte NUL-terminated texts, 8 offset of P phrase-record offsets.
// Phrase record: word 21 model type, 22 streams, 23 offset of N stream-model
// offsets, 25 offset of N channel-model offsets, 27 channel factors.
// Every offset and count is checked against the view before it is followed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "voxprint/common.h"
#include "voxprint/exported.h"
#include "voxprint/resource_desc.h"

constexpr uint32_t kEvpModelVersion = 0x20121231u;
// The names the two resources are opened by, exported.
VX_EXPORTED const char G_FA_VTLN_RES_NAME[9];  // "vxUBMRes": the background model resource
VX_EXPORTED const char G_BE_TEST_RES_NAME[9];  // "vxHMMRes": the pass-phrase model resource
constexpr const char* kEvpBackgroundResName = G_FA_VTLN_RES_NAME;
constexpr const char* kEvpPhraseResName = G_BE_TEST_RES_NAME;
constexpr int32_t kEvpPhraseTextSize = 64;
constexpr int32_t kEvpResourceMaxStreams = 8;  // as many as the front extracts
constexpr int32_t kEvpBorrowedView = -1;

struct EvpResourceView {
  const uint8_t* data;
  uint32_t size;
  int32_t borrowed;  // kEvpBorrowedView: points into the host's image; 0: owned heap block
};

// The descriptor the modules read points into the manager's block tables.
struct EvpResMngr {
  VxCommonObject* object;
  EvpResourceView background;
  EvpResourceView phrase;
  EvpModelBlock mixtures[kEvpResourceMaxStreams];
  EvpModelBlock streamModels[kEvpResourceMaxStreams];
  EvpModelBlock channelModels[kEvpResourceMaxStreams];
  EvpResourceDesc desc;
};

// Loads a model resource through the object's streams. Answers 0, 7, 8 or the
// stream's code; a view of the wrong version answers 8.
int32_t LoadModelResource(VxCommonObject* object, const char* name, EvpResourceView* viewOut);
void EvpFreeModelResource(VxCommonObject* object, EvpResourceView* view);

// 3 on a null argument, 7 on memory, 8 when the background view's stream
// table does not lie inside it.
int32_t EvpResMngrInit(EvpResMngr** out, VxCommonObject* object, const EvpResourceView* background,
                       const EvpResourceView* phrase);
// Selects the pass phrase's models: 3 on a null argument, 6 when the phrase is
// not in the table, its record was built for other resources, or its stream
// models differ in size; 8 when the record points outside the view.
int32_t EvpResMngrAdaptH1(EvpResMngr* manager, const char* passPhrase, int32_t length);
int32_t EvpGetResource(EvpResMngr* manager, EvpResourceDesc** out);
void EvpResMngrReset(EvpResMngr* manager);
void EvpResMngrUnit(EvpResMngr* manager);
