// The map-layer answers from outside bytes: every reader takes the input
// (the entity repairs included), and whatever it hands out is released.
#include <cstddef>
#include <cstdint>
#include <string>

#include "guidenet/mly_layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string answer(reinterpret_cast<const char*>(data), size);
  const int length = static_cast<int>(answer.size());
  MLY_Parse_Init();
  char message[QZ_MESSAGE_TEXT_SIZE];
  MlyLayer* layer = nullptr;
  if (MLY_MapLayerSearchParse(answer.c_str(), length, &layer, message) == 1) MLY_RealeaseMayLayerUpdata(layer);
  layer = nullptr;
  if (MLY_MapLayerPoiDetailParse(answer.c_str(), length, &layer, message) == 1) MLY_RealeaseMayLayerUpdata(layer);
  MlyLayer* layers = nullptr;
  int count = 0;
  if (MLY_MapLayerPoiUpdateParse(answer.c_str(), length, &layers, &count, message) == 1) {
    MLY_ReleaseMapLayerPoiUpdate(layers, count);
  }
  MLY_LoginParse(answer.c_str(), length, message);
  int decoded = 0;
  Mly_PublicEntityParse(&answer[0], length, &decoded);
  MLY_Parse_Release();
  return 0;
}
