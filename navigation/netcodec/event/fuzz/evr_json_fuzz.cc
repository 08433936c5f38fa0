// The traffic event answers from outside bytes: the raw HTTP answer's body
// is found and both answer parsers read it, and the input itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "guidenet/evr_event.h"
#include "guidenet/qznet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  g_ilevelOfDetail = size > 0 ? data[0] % (EVR_MAX_LEVEL + 4) : 0;
  char* body = nullptr;
  int length = 0;
  const char* json = text.c_str();
  if (EVR_GetJsonString(json, &body, &length) == 1) json = body;
  EvrEventList list{};
  if (EVR_GetTraffic_Event_Parse(json, 1, &list) == 1) EVR_FreeGetTraffic(&list);
  EvrReportResult report{};
  EVR_UserTrafficUpload_Parse(json, 1, &report);
  qznet_free(body);
  return 0;
}
