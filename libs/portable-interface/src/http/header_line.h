// The header-line grammar of piSplitHttpHeaderLine as offsets into the line,
// for the decoders, which store each header without making texts of it.
#pragma once

namespace nspi {

struct HttpHeaderLineParts {
  unsigned nameStart, nameEnd;    // empty when the line ends before its ':'
  unsigned valueStart, valueEnd;  // trimmed
};

// False for a malformed line; line is not null and size not 0.
bool piFindHttpHeaderLineParts(const unsigned char* line, unsigned size, HttpHeaderLineParts* parts);

}  // namespace nspi
