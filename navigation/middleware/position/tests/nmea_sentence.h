// An NMEA sentence around a body, its checksum computed here, independently
// of the parser; and one second of a receiver's output (GGA, then RMC) as a
// receiver prints it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string Sentence(const std::string& body) {
  unsigned sum = 0;
  for (const char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// Degrees as NMEA writes them: whole degrees (two digits of latitude, three
// of longitude), then minutes with four decimals.
inline std::string NmeaDegrees(double degrees, int wholeDigits) {
  const int whole = static_cast<int>(degrees);
  char text[32];
  std::snprintf(text, sizeof text, "%0*d%07.4f", wholeDigits, whole, (degrees - whole) * 60.0);
  return text;
}

// The fix of `second` seconds after 04:00:00 UTC on 15 June 2025 at x, y
// (1e-6 degree, east and north), valid, eight satellites; speed in km/h
// (written in knots), course in degrees clockwise from north, written with
// one decimal as receivers do, so due north is "000.0".
inline std::string ReceiverFix(int second, int32_t x, int32_t y, double speedKmh, double course) {
  char time[16];
  std::snprintf(time, sizeof time, "%02d%02d%02d", 4 + second / 3600, second / 60 % 60, second % 60);
  char speed[32];
  std::snprintf(speed, sizeof speed, "%.3f", speedKmh / 1.852);
  char heading[16];
  std::snprintf(heading, sizeof heading, "%05.1f", course);
  const std::string lat = NmeaDegrees(y / 1e6, 2), lon = NmeaDegrees(x / 1e6, 3);
  return Sentence(std::string("GPGGA,") + time + "," + lat + ",N," + lon + ",E,1,08,0.9,45.0,M,,M,,") +
         Sentence(std::string("GPRMC,") + time + ",A," + lat + ",N," + lon + ",E," + speed + "," + heading +
                  ",150625,,,A");
}
