// Arbitrary receiver text, split where the first byte says, in either mode.
#include <cstddef>
#include <cstdint>
#include <string>

#include "guidemid/midloc.h"
#include "navi/bridge_records.h"

// Text is parsed in two separate calls so the cut can fall inside a sentence, and both records are
// then read back from whatever state that left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t mode = (data[0] & 1) != 0 ? kMidGpsModeGnss : kMidGpsModeGps;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  // The cut may equal the text length: byte 7 with three characters gives 7 % 4 = 3, an empty
  // second piece.
  const size_t cut = text.empty() ? 0 : data[0] % (text.size() + 1);
  MidLoc_ParseNmea(mode, text.substr(0, cut).c_str());
  MidLoc_ParseNmea(mode, text.substr(cut).c_str());
  tagQSATELLITEINFO view{};
  QZMID_GetSatelliteInfo(&view);
  tagQGPSINFO info{};
  QZMID_GetGpsInfo(&info);
  return 0;
}
