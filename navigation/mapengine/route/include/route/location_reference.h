// The location-reference route: the chain of level-0 route links joining a
// first and a last link, found by a small single-direction search of its
// own (link lengths, plus ten times a junction's pair value, as costs) over
// a cache of four level-0 meshes. It shares only the file formats with the
// planner.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "navi/mek_route_records.h"
#include "route/network.h"
#include "route/route_files.h"

namespace route {

class LocationReferenceRoute {
 public:
  // Opens the root's rouidx.dat; false when it does not open.
  bool Start(const std::string& root, uint16_t bias);
  // The links strictly between (fromMesh, fromWord) and (toMesh, toWord),
  // each word link position | travel << 16, in travel order; their number,
  // *out pointing into the held result (null when none). 0 when the target
  // cannot be reached.
  int32_t Run(int32_t fromMesh, uint32_t fromWord, int32_t toMesh, uint32_t toWord, const tagMEKOLRLINK** out);

 private:
  struct CachedMesh {
    std::unique_ptr<RouteMesh> mesh;
    uint32_t age = 0;
  };
  struct Element {
    int32_t mesh;
    uint32_t link;
    uint8_t travel;
    uint64_t cost;
    int64_t previous;  // index of the element it was reached from, -1 for the first
  };
  RouteMesh* GetMesh(int32_t mesh);
  bool Later(size_t a, size_t b) const;
  void Expand(const Element& e, size_t index);
  void Reach(RouteMesh& m, uint32_t successor, uint32_t atNode, int32_t junction, const Element& e, size_t index);

  RouteFiles files_;
  bool started_ = false;
  std::array<CachedMesh, 4> cache_;
  std::vector<Element> elements_;
  std::vector<size_t> open_;  // indexes into elements_, a heap by cost
  std::vector<tagMEKOLRLINK> result_;
};

}  // namespace route

int ROUTE_OLR_RouteStart();
int32_t ROUTE_OLR_RouteRun(int32_t fromMesh, int32_t fromWord, int32_t toMesh, int32_t toWord,
                           const tagMEKOLRLINK** out);
int ROUTE_OLR_RouteEnd();
