// The traffic decoders on any bytes: the HTTP data answer as it comes (the
// CRC is sealed over the input first so most cases reach the messages), and
// the same bytes as one UDP packet. A decode either fails and keeps no
// arrays, or keeps records whose fields fit their bit widths.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "guidenet/rt_traffic.h"
#include "rt_encoder.h"

namespace {

void CheckRecords(const TrafficContent* records, int count, bool events) {
  for (int i = 0; i < count; ++i) {
    const TrafficContent& r = records[i];
    if (r.extent < 0 || r.extent > 31 || r.duration > 7 || r.event_code > 0x7FF || r.location > 0xFFFF) std::abort();
    if ((r.detail != nullptr) != events) std::abort();
  }
}

void CheckOutcome(int ok) {
  if (!ok && (g_pstTrafficContent != nullptr || g_pstEventContent != nullptr)) std::abort();
  CheckRecords(g_pstTrafficContent, g_nFlowCount, false);
  CheckRecords(g_pstEventContent, g_nEventCount, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> answer(data, data + size);
  if (answer.size() > 9) rttest::SealDataAnswer(&answer);
  CheckOutcome(RT_HttpRoadInfo_Parse(answer.data(), static_cast<uint32_t>(answer.size())));
  RT_HttpParse_Release();

  RT_UdpDataGroup_DeleteAll();
  if (RT_UdpDataGroup_Input(data, static_cast<int>(size)) != 0) CheckOutcome(RT_UdpRoadInfo_Parse());
  RT_UdpParse_Release();
  return 0;
}
