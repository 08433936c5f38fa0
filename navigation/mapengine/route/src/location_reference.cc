/*
 * Finds the cheapest chain of level-0 links between two links with given travel directions and
 * returns the links strictly between them. Run takes the cheapest open element, Expand finds the
 * successors at its far end, through a junction or over a mesh boundary, and Reach queues those
 * that can be entered there. Elements stay in one array and name their predecessor by index, so
 * the chain can be read back from the target. The exported calls keep one instance in the route
 * module: start must succeed before run, and end frees the instance with the last result.
 */
#include "route/location_reference.h"

#include <algorithm>
#include <new>
#include <set>
#include <tuple>

#include "comm/last_error.h"
#include "exportguard/export_guard.h"
#include "mapengine/mapengine_route.h"
#include "route/errors.h"
#include "route/route_module.h"

namespace route {
namespace {

// A link word holds the position in its low 16 bits and the travel in bit 16: 0x10005 is link 5
// driven from its toNode to its fromNode.
constexpr uint32_t kPositionMask = 0xFFFF;
constexpr int kTravelShift = 16;
constexpr uint64_t kPairValueUnit = 10;
constexpr size_t kMaxElements = 1u << 22;  // the search gives up beyond this

using StateKey = std::tuple<int32_t, uint32_t, uint8_t>;  // mesh, link, travel

}  // namespace

bool LocationReferenceRoute::Start(const std::string& root, uint16_t bias) {
  for (CachedMesh& c : cache_) c = CachedMesh{};
  result_.clear();
  started_ = files_.Open(root, bias);
  return started_;
}

// Every slot holding another mesh ages; a mesh not held goes into the oldest
// slot (the first of equal ages).
RouteMesh* LocationReferenceRoute::GetMesh(int32_t mesh) {
  // A hit does not reset the slot's age, it only keeps it from growing. The returned pointer holds
  // until a later call reuses the slot.
  CachedMesh* held = nullptr;
  for (CachedMesh& c : cache_) {
    if (c.mesh && c.mesh->mesh == mesh) {
      held = &c;
    } else {
      ++c.age;
    }
  }
  if (held != nullptr) return held->mesh.get();
  std::vector<RouteMesh> meshes;
  size_t found = 0;
  // A block can bring several meshes; only the one asked for is kept, and its number is checked.
  if (files_.LoadBlock(0, mesh, false, &meshes, &found) == 0 || meshes[found].mesh != mesh) return nullptr;
  CachedMesh* oldest = &cache_[0];
  for (CachedMesh& c : cache_) {
    if (c.age > oldest->age) oldest = &c;
  }
  oldest->mesh = std::make_unique<RouteMesh>(std::move(meshes[found]));
  oldest->age = 0;
  return oldest->mesh.get();
}

// Cheapest first; of equal costs the element made last.
bool LocationReferenceRoute::Later(size_t a, size_t b) const {
  // The standard heap keeps its greatest element in front, so the dearer element must compare as
  // the lesser one for the cheapest to come out first.
  return elements_[a].cost > elements_[b].cost || (elements_[a].cost == elements_[b].cost && a < b);
}

void LocationReferenceRoute::Reach(RouteMesh& m, uint32_t successor, uint32_t atNode, int32_t junction,
                                   const Element& e, size_t index) {
  if (!m.HasLink(successor)) return;
  const uint32_t k = m.ExtensionOf(successor);
  // The extension must be loaded before LinkAt reads a link that lies in it.
  if (k != 0 && !files_.LoadExtension(&m, k)) return;
  const Link& s = m.LinkAt(successor);
  if (!s.Passable()) return;  // as in the planner: a link passable neither way is no successor
  // Without a junction the link must touch this very node; with one, any node of the same junction
  // will do.
  auto at = [&](uint32_t node) {
    if (junction < 0) return node == atNode;
    return m.HasNode(node) && m.NodeAt(node).junction && m.NodeAt(node).second == static_cast<uint32_t>(junction);
  };
  int travel = -1;
  // The from end is tried first, so a link with both ends here is entered in travel 0 only. A
  // one-way link can be entered at its from end alone.
  if (at(s.fromNode)) {
    travel = 0;
  } else if (!s.OneWay() && at(s.toNode)) {
    travel = 1;
  }
  if (travel < 0) return;
  uint64_t value = 0;
  const uint32_t entered = travel == 0 ? s.fromNode : s.toNode;
  // Only a crossing between two different nodes of a junction has a pair value; if a pair is
  // listed twice, the last one counts.
  if (junction >= 0 && entered != atNode && e.mesh == m.mesh) {
    const Junction& j = m.junctions[static_cast<size_t>(junction)];
    for (uint32_t i = 0; i < j.pairCount && j.firstPair + i < m.pairValues.size(); ++i) {
      const PairValue& v = m.pairValues[j.firstPair + i];
      if (v.from == e.link && v.to == successor) value = v.value;
    }
  }
  // When the array is full, new elements are dropped without an error. Run still works through the
  // heap, so a target already queued can be found.
  if (elements_.size() >= kMaxElements) return;
  // From cost 500, a link of length 120 with pair value 3 gives 500 + 120 + 30 = 650.
  elements_.push_back({m.mesh, successor, static_cast<uint8_t>(travel), e.cost + s.length + kPairValueUnit * value,
                       static_cast<int64_t>(index)});
  open_.push_back(elements_.size() - 1);
  std::push_heap(open_.begin(), open_.end(), [this](size_t a, size_t b) { return Later(a, b); });
}

void LocationReferenceRoute::Expand(const Element& e, size_t index) {
  RouteMesh* m = GetMesh(e.mesh);
  if (m == nullptr || !m->HasLink(e.link)) return;
  const Link& own = m->LinkAt(e.link);
  const uint32_t far = e.travel == 0 ? own.toNode : own.fromNode;
  if (!m->HasNode(far)) return;
  const Node node = m->NodeAt(far);
  if (node.boundary) {
    if (node.second >= m->boundaries.size()) return;
    // Copied, because the next GetMesh may reuse the slot that m points to.
    const Boundary b = m->boundaries[node.second];
    RouteMesh* n = GetMesh(b.neighbour);
    if (n == nullptr || !n->HasNode(b.node) || !n->NodeAt(b.node).boundary ||
        n->NodeAt(b.node).second >= n->boundaries.size()) {
      return;
    }
    // Over a boundary just one link leads on, the one named by the neighbour's entry, and no turn
    // lists are read.
    Reach(*n, n->boundaries[n->NodeAt(b.node).second].link, b.node, -1, e, index);
    return;
  }
  uint32_t first = node.second, count = node.successorCount, firstBarred = node.firstBarred,
           barredCount = node.barredCount, firstBan = node.firstBan, banCount = node.banCount;
  int32_t junction = -1;
  // For a junction node, second is the index of the junction and not of a first successor, so all
  // six list values must be replaced.
  if (node.junction) {
    if (node.second >= m->junctions.size()) return;
    const Junction& j = m->junctions[node.second];
    first = j.firstSuccessor;
    count = j.successorCount;
    firstBarred = j.firstBarred;
    barredCount = j.barredCount;
    firstBan = j.firstBan;
    banCount = j.banCount;
    junction = static_cast<int32_t>(node.second);
  }
  auto barred = [&](uint32_t successor) {
    for (uint32_t i = 0; i < barredCount && firstBarred + i < m->barred.size(); ++i) {
      const TurnPair& p = m->barred[firstBarred + i];
      if (p.from == e.link && p.to == successor) return true;
    }
    for (uint32_t i = 0; i < banCount && firstBan + i < m->bans.size(); ++i) {
      // Bans with time windows are passed over; only a ban without any closes the turn.
      const TurnBan& b = m->bans[firstBan + i];
      if (b.from == e.link && b.to == successor && b.windowCount == 0) return true;
    }
    return false;
  };
  for (uint32_t i = 0; i < count && first + i < m->successors.size(); ++i) {
    const uint32_t successor = m->successors[first + i];
    if (successor == e.link || barred(successor)) continue;
    Reach(*m, successor, far, junction, e, index);
  }
}

// Returns the number of links, or 0 when there is no path and also when nothing lies between the
// two ends. The array belongs to this object and is replaced by the next run that reaches its
// target.
int32_t LocationReferenceRoute::Run(int32_t fromMesh, uint32_t fromWord, int32_t toMesh, uint32_t toWord,
                                    const tagMEKOLRLINK** out) {
  *out = nullptr;
  if (!started_) return 0;
  const uint32_t fromLink = fromWord & kPositionMask, toLink = toWord & kPositionMask;
  const auto fromTravel = static_cast<uint8_t>(fromWord >> kTravelShift & 1);
  const auto toTravel = static_cast<uint8_t>(toWord >> kTravelShift & 1);
  RouteMesh* start = GetMesh(fromMesh);
  if (start == nullptr || !start->HasLink(fromLink)) return 0;
  const uint32_t k = start->ExtensionOf(fromLink);
  if (k != 0 && !files_.LoadExtension(start, k)) return 0;
  elements_.clear();
  open_.clear();
  elements_.push_back({fromMesh, fromLink, fromTravel, 0, -1});
  open_.push_back(0);
  std::set<StateKey> settled;
  int64_t target = -1;
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), [this](size_t a, size_t b) { return Later(a, b); });
    const size_t index = open_.back();
    open_.pop_back();
    // A copy, since Reach appends to elements_ and may move the array while Expand still uses e.
    const Element e = elements_[index];
    // Tested on leaving the heap and not on entering it, so the first hit is the cheapest.
    if (e.mesh == toMesh && e.link == toLink && e.travel == toTravel) {
      target = static_cast<int64_t>(index);
      break;
    }
    // A link can be queued several times per travel; the cheapest copy comes out first and later
    // ones are skipped.
    if (!settled.insert({e.mesh, e.link, e.travel}).second) continue;
    Expand(e, index);
  }
  if (target < 0) return 0;
  std::vector<tagMEKOLRLINK> chain;
  // Begins before the target and stops at index 0, the start: for 0, 4, 9 with target 9 only 4 is
  // listed.
  for (int64_t i = elements_[static_cast<size_t>(target)].previous; i > 0; i = elements_[static_cast<size_t>(i)].previous) {
    const Element& e = elements_[static_cast<size_t>(i)];
    chain.push_back({static_cast<uint32_t>(e.mesh), static_cast<uint16_t>(e.link), e.travel});
  }
  std::reverse(chain.begin(), chain.end());
  result_ = std::move(chain);
  if (result_.empty()) return 0;
  *out = result_.data();
  return static_cast<int32_t>(result_.size());
}

}  // namespace route

int ROUTE_OLR_RouteStart() {
  route::RouteModule* m = route::Module();
  if (m == nullptr) return 0;
  try {
    // A second start replaces the running instance, and arrays returned by it are gone.
    m->olr = std::make_unique<route::LocationReferenceRoute>();
    if (!m->olr->Start(m->root, m->dataVersion)) {
      m->olr.reset();
      return 0;
    }
    return 1;
  } catch (const std::bad_alloc&) {
    m->olr.reset();
    COMM_SetLastError(route::kErrMemory);
    return 0;
  }
}

int32_t ROUTE_OLR_RouteRun(int32_t fromMesh, int32_t fromWord, int32_t toMesh, int32_t toWord,
                           const tagMEKOLRLINK** out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  route::RouteModule* m = route::Module();
  if (m == nullptr || !m->olr) return 0;
  try {
    return m->olr->Run(fromMesh, static_cast<uint32_t>(fromWord), toMesh, static_cast<uint32_t>(toWord), out);
  } catch (const std::bad_alloc&) {
    COMM_SetLastError(route::kErrMemory);
    return 0;
  }
}

int ROUTE_OLR_RouteEnd() {
  route::RouteModule* m = route::Module();
  if (m != nullptr) m->olr.reset();
  return 1;
}

// EXPORT_GUARD supplies the handlers of these function try blocks, so it must directly follow the
// closing brace.
int MEK_OLR_RouteStart() try { return ROUTE_OLR_RouteStart(); } EXPORT_GUARD(0)
int32_t MEK_OLR_RouteRun(int32_t fromMesh, int32_t fromWord, int32_t toMesh, int32_t toWord,
                         const tagMEKOLRLINK** out) try {
  return ROUTE_OLR_RouteRun(fromMesh, fromWord, toMesh, toWord, out);
} EXPORT_GUARD(0)
int MEK_OLR_RouteEnd() try { return ROUTE_OLR_RouteEnd(); } EXPORT_GUARD(0)
