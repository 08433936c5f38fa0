// The synthetic city with its highway's facilities (service areas and toll
// stations) in the guidance records, and the highway's measures.
#pragma once

#include <cmath>
#include <cstdint>

#include "mapwriter/guide_highway_facilities.h"

inline constexpr double kHighwayY = 39.838;  // the highway's parallel
inline constexpr double kMetresPerDegree = 111319.49;

// Metres along the meridian between two latitudes.
inline int32_t MetresNorth(double fromY, double toY) {
  return static_cast<int32_t>(std::lround(std::fabs(toY - fromY) * kMetresPerDegree));
}

// Metres along the highway's parallel between two longitudes.
inline int32_t MetresAlongHighway(double fromX, double toX) {
  return static_cast<int32_t>(std::lround(std::fabs(toX - fromX) * kMetresPerDegree * std::cos(kHighwayY * M_PI / 180)));
}

// A city fixture whose guidance records carry the highway's facilities.
template <typename CityFixture>
class WithHighwayFacilities : public CityFixture {
 protected:
  void WriteGuideRecords(const mapwriter::RouteNetworkPlan& plan, const mapwriter::PoiDictionary& names) override {
    mapwriter::WriteNetworkGuideDataWithHighwayFacilities(this->root_, this->maps_, plan, names);
  }
};
