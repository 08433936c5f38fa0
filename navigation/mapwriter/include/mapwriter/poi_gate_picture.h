// A POI's gate picture as the icon store keeps it (the layout is stated by the
// POI module's reader, POI_ParsePoiGatePic): the picture bytes and the labels
// it places, each label's text as numbers of the POI dictionary.
#pragma once

#include <cstdint>
#include <vector>

namespace mapwriter {

struct PoiGateLabel {
  uint8_t kind = 0;
  int16_t x = 0, y = 0;
  std::vector<uint16_t> numbers;  // NumberPoiDictionary(set).Encode(text)
};

// kind 1 puts eight reserved bytes before the picture.
std::vector<uint8_t> BuildPoiGatePicture(int32_t kind, const std::vector<uint8_t>& picture,
                                         const std::vector<PoiGateLabel>& labels);

}  // namespace mapwriter
