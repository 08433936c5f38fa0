// The synthetic city with its route network and guidance data written, and
// routes planned over it through the route module's entry.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "comm/last_error.h"
#include "guide/route_object.h"
#include "mapengine/mapengine_route.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/city_view_objects.h"
#include "mapwriter/data_root.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/route_network.h"
#include "mapwriter/synthetic_city.h"
#include "mektest/recorder.h"
#include "modules/route.h"

namespace guidetest {

constexpr uint16_t kBias = 6;  // the data version's first number
constexpr int kPlanKindParam = 21;

inline int32_t Deg(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1000000)); }

struct RouteFree {
  void operator()(tagMEKROUTE* r) const { GUIDE_FreeRoute(r); }
};
using RoutePtr = std::unique_ptr<tagMEKROUTE, RouteFree>;

class CityRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    mektest::Reset();
    if (spokes_ != Spokes::kNone) AddSpokes();
    mapwriter::WriteRouteNetwork(root_, plan_, kBias);
    const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
    guide_ = mapwriter::NetworkGuideRoads(maps_, plan_, &names);
    mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
    ASSERT_EQ(ROUTE_Init(root_.path().c_str(), kBias), 1);
  }
  void TearDown() override { ROUTE_Release(); }

  // The city's road (list A) between two points (either order), in degrees.
  const mapwriter::CityRoad& Road(double x1, double y1, double x2, double y2) const {
    const mapwriter::Point a{Deg(x1), Deg(y1)}, b{Deg(x2), Deg(y2)};
    auto near = [](mapwriter::Point p, mapwriter::Point q) { return std::abs(p.x - q.x) <= 8 && std::abs(p.y - q.y) <= 8; };
    for (const mapwriter::CityRoad& r : maps_.roads) {
      if (r.listA && ((near(r.points.front(), a) && near(r.points.back(), b)) ||
                      (near(r.points.front(), b) && near(r.points.back(), a)))) {
        return r;
      }
    }
    throw std::logic_error("no road between the points");
  }
  // A journey record on a two-point road, the share `along` of the way from
  // its first point, (dx, dy) off it.
  static tagMEKBINDROAD On(const mapwriter::CityRoad& road, int travel, double along, int32_t dx = 0, int32_t dy = 0) {
    const mapwriter::Point a = road.points.front(), b = road.points.back();
    tagMEKBINDROAD r{};
    r.meshNo = road.mesh;
    r.roadId = road.roadId;
    r.sideFlag = travel;
    r.chinaRoadId = road.countryId;
    r.x = a.x + static_cast<int32_t>(std::lround((b.x - a.x) * along)) + dx;
    r.y = a.y + static_cast<int32_t>(std::lround((b.y - a.y) * along)) + dy;
    double metres = 0;
    for (size_t i = 1; i < road.points.size(); ++i) {
      metres += std::hypot((road.points[i].x - road.points[i - 1].x) * 0.0852077,
                           (road.points[i].y - road.points[i - 1].y) * 0.1111536);
    }
    r.alongDistance = static_cast<int32_t>(metres * along);
    return r;
  }
  // A planned route object (null when the plan gave none).
  RoutePtr Plan(int kind, std::vector<tagMEKBINDROAD> journey) {
    ROUTE_SetParam(kPlanKindParam, kind);
    tagMEKROUTEREQUEST request{};
    request.journeyCount = static_cast<int32_t>(journey.size());
    request.journey = journey.data();
    const intptr_t r = MEK_GetRoutePlan(&request);
    EXPECT_GT(r, 0) << "kind " << kind << ", last error " << std::hex << COMM_GetLastError();
    return RoutePtr(r > 0 ? reinterpret_cast<tagMEKROUTE*>(r) : nullptr);
  }
  // The roads of a route as the network would send them (shapes and names
  // borrowed from the route), into roads; the record between its first and
  // last journey records.
  static tagMEKNETROUTE NetRouteOf(const tagMEKROUTE& route, std::vector<tagMEKNETROUTEPOINT>* roads) {
    roads->resize(static_cast<size_t>(route.pointCount));
    for (size_t i = 0; i < roads->size(); ++i) {
      const tagMEKGUIDEPOINT& p = route.points[i];
      (*roads)[i] = {static_cast<uint8_t>(p.roadClass), p.maneuver, p.nameBytes, 0, p.length, p.shapeCount, 0, p.shape,
                     p.name};
    }
    tagMEKNETROUTE net{};
    net.pointCount = route.pointCount;
    net.journeyCount = 2;
    net.journey[0] = route.journey[0];
    net.journey[1] = route.journey[6];
    net.points = roads->data();
    return net;
  }
  // The writer's record of a guide road (changed in place before the
  // guidance data is written again).
  const mapwriter::GuideRoadRecord& Guide(int32_t road) const {
    for (const mapwriter::GuideRoadRecord& g : guide_) {
      if (g.guideRoad == static_cast<uint32_t>(road)) return g;
    }
    throw std::logic_error("no guide record");
  }
  mapwriter::GuideRoadRecord& Guide(int32_t road) {
    return const_cast<mapwriter::GuideRoadRecord&>(static_cast<const CityRoutes*>(this)->Guide(road));
  }
  // The guide record of a straight two-point road given four vertices: its
  // ends and the points a third and two thirds of the way; *vertices takes
  // them. The guidance data is not written again.
  void SplitInThirds(const mapwriter::CityRoad& road, std::vector<mapwriter::Point>* vertices) {
    for (mapwriter::GuideRoadRecord& g : guide_) {
      if (g.guideRoad != static_cast<uint32_t>(road.countryId)) continue;
      ASSERT_EQ(g.shape.size(), 2u);
      const mapwriter::Point a = g.shape.front(), b = g.shape.back();
      const auto along = [&](int thirds) {
        return mapwriter::Point{a.x + thirds * (b.x - a.x) / 3, a.y + thirds * (b.y - a.y) / 3};
      };
      g.shape = {a, along(1), along(2), b};
      *vertices = g.shape;
    }
  }
  // Rewrites the guidance data: every link from `from` into `into` gets
  // `code` and, when one is given, the exit text (its extra data, the names'
  // dictionary indexes).
  void RewriteLinks(const mapwriter::CityRoad& from, const mapwriter::CityRoad& into, uint8_t code,
                    const std::optional<std::string>& exit = std::nullopt) {
    std::vector<uint8_t> bytes;
    if (exit.has_value()) {
      const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
      for (uint16_t i : names.Encode(*exit)) bytes.insert(bytes.end(), {uint8_t(i), uint8_t(i >> 8)});
    }
    for (mapwriter::GuideRoadRecord& g : guide_) {
      if (g.guideRoad != static_cast<uint32_t>(from.countryId)) continue;
      for (mapwriter::GuideLinkRecord& l : g.links) {
        if (l.nextRoad != static_cast<uint32_t>(into.countryId)) continue;
        l.code = code;
        if (exit.has_value()) l.extra = std::make_pair(uint8_t{1}, bytes);
      }
    }
    mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
  }
  // The code the writer stored for leaving `road` with `travel` into `next`.
  int WriterCode(int32_t road, int travel, int32_t next) const {
    for (const mapwriter::GuideLinkRecord& l : Guide(road).links) {
      if (l.nextRoad == static_cast<uint32_t>(next) && l.travel == travel) return l.code;
    }
    return 0;
  }

  // The roundabout (centre 116.43 E, 39.955 N) is reached only by its spokes:
  // none in the plain city; the view objects' east, north and west ones; and
  // a fourth from its south point to the south-east, which makes two
  // exits on one side for a car entering from the north or from that spoke.
  enum class Spokes { kNone, kThree, kFour };
  // Ring point k (0 east, 1 north, 2 west, 3 south); the ring is driven
  // counter-clockwise, arc k running from point k to point k + 1.
  static mapwriter::Point Ring(int k) {
    constexpr int32_t kRadius = 3000;
    const int32_t dx[4] = {kRadius, 0, -kRadius, 0}, dy[4] = {0, kRadius, 0, -kRadius};
    return {Deg(116.43) + dx[k % 4], Deg(39.955) + dy[k % 4]};
  }
  const mapwriter::CityRoad& Arc(int k) const {
    const mapwriter::Point a = Ring(k), b = Ring(k + 1);
    return Road(a.x / 1e6, a.y / 1e6, b.x / 1e6, b.y / 1e6);
  }
  // The spoke leaving ring point k (its first point lies on the ring).
  const mapwriter::CityRoad& Spoke(int k) const {
    const mapwriter::Point at = Ring(k);
    for (const mapwriter::CityRoad& r : maps_.roads) {
      if (r.listA && r.form != 4 && std::abs(r.points.front().x - at.x) <= 8 && std::abs(r.points.front().y - at.y) <= 8) {
        return r;
      }
    }
    throw std::logic_error("no spoke there");
  }
  // Journey records on a spoke, the share `fromRing` of the way out: driving
  // towards the ring, and away from it.
  static tagMEKBINDROAD Towards(const mapwriter::CityRoad& spoke, double fromRing) { return On(spoke, 1, fromRing); }
  static tagMEKBINDROAD Away(const mapwriter::CityRoad& spoke, double fromRing) { return On(spoke, 0, fromRing); }

  Spokes spokes_ = Spokes::kNone;  // set before SetUp
  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  mapwriter::RouteNetworkPlan plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
  std::vector<mapwriter::GuideRoadRecord> guide_;
  mapwriter::DataRoot root_;

 private:
  void AddSpokes() {
    std::vector<mapwriter::CityRoad> spokes = mapwriter::MakeCityViewObjects().spokes;
    mapwriter::AddCitySpokes(maps_, &spokes);
    if (spokes_ == Spokes::kFour) {
      mapwriter::CityRoad southEast;
      southEast.countryId = 6001;
      southEast.points = {Ring(3), {Deg(116.436), Deg(39.946)}};
      mapwriter::AddCityRoad(maps_, southEast, false, mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet()));
    }
    plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
  }
};

}  // namespace guidetest
