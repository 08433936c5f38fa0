// The middleware's demo files (layouts stated in the reader,
// navigation/middleware/guide/src/demo_files.h): "routedemo.ini" journeys
// and "modeldemo.ini" model categories as text, names and codes written as
// given.
#pragma once

#include <string>
#include <vector>

namespace mapwriter {

struct DemoJourneyText {
  std::string name;  // up to three languages joined by "::"
  int scaleLevel = 0, elevation = 0, mapMode = 0, calcOption = 0;
  std::string pointNames[7];  // start, waypoints 1-5, destination
  std::string pointCodes[7];  // position codes; empty: the point is not set
};

struct DemoModelText {
  std::string name, code;
  int scaleLevel = 0, elevation = 0, radius = 0;
};

struct DemoCategoryText {
  std::string name;
  std::vector<DemoModelText> models;
};

std::string RouteDemoText(const std::vector<DemoJourneyText>& journeys);
std::string ModelDemoText(const std::vector<DemoCategoryText>& categories);

}  // namespace mapwriter
