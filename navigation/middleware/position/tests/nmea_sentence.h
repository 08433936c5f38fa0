// An NMEA sentence around a body, its checksum computed here, independently
// of the parser.
#pragma once

#include <cstdio>
#include <string>

inline std::string Sentence(const std::string& body) {
  unsigned sum = 0;
  for (const char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}
