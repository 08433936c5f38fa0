// The demo files of the resource folder, read as text of lines of at most
// kDemoLineSize - 1 characters (a longer line keeps its start; its rest is
// skipped, never read as a line). Lines that begin with a blank or '#' are
// skipped. Names hold up to three languages separated by "::" (a missing
// second or third takes the first), each kept to kDemoNameSize - 1 bytes.
//
// "routedemo.ini": "[name]" starts a journey; a line with "Options=" gives
// "scalelevel=", "elevation=", "mapmode=" (each up to ',') and
// "calcoption=" (up to ';'); the line with "Start=" and the six after it
// are the seven points, each "<key>=<name>,sp=<position code>;" (a point
// without a code is not set). At most kMaxDemoJourneys journeys: a file
// with more stops reading at the next one and reports kDemoTooMany.
//
// "modeldemo.ini": "[name]" starts a model category; a line with ';' is a
// model of it: "Name=" up to ',', "sp=" up to ',', "scalelevel=",
// "elevation=" (up to ','), "radius=" (up to ';'). At most
// kMaxDemoCategories categories of kMaxDemoModels models: reading stops
// at a further category or model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midguide {

inline constexpr size_t kDemoLineSize = 200;
inline constexpr size_t kDemoNameSize = 64;
inline constexpr size_t kDemoCodeSize = 15;
inline constexpr size_t kDemoModelCodeSize = 16;
inline constexpr size_t kMaxDemoJourneys = 50;
inline constexpr size_t kMaxDemoCategories = 10;
inline constexpr size_t kMaxDemoModels = 6;
inline constexpr int32_t kDemoJourneyPoints = 7;
inline constexpr int32_t kDemoLanguages = 3;
inline constexpr int32_t kDemoTooMany = 13;

struct DemoName {
  char text[kDemoLanguages][kDemoNameSize];
};

struct DemoPoint {
  DemoName name;
  char code[kDemoCodeSize];
};

struct DemoJourney {
  DemoName name;
  int32_t scaleLevel = 0;
  int32_t elevation = 0;
  int32_t mapMode = 0;
  int32_t calcOption = 0;
  DemoPoint points[kDemoJourneyPoints] = {};
};

struct DemoModel {
  DemoName name;
  char code[kDemoModelCodeSize];
  int32_t scaleLevel = 0;
  int32_t elevation = 0;
  int32_t radius = 0;
};

struct DemoCategory {
  DemoName name;
  std::vector<DemoModel> models;
};

// The journeys read; *result 0, or kDemoTooMany when the file held more.
std::vector<DemoJourney> ParseDemoJourneys(const uint8_t* text, size_t size, int32_t* result);
std::vector<DemoCategory> ParseDemoModels(const uint8_t* text, size_t size);

}  // namespace midguide
