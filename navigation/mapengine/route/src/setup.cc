// Search set-up: locate both ends, settle the cases where both lie on one
// link or node, and seed the two queues.

#include "comm/last_error.h"
#include "route/errors.h"
#include "route/search.h"

namespace route {
namespace {

constexpr uint32_t kNotGiven = 0xFFFF;
constexpr uint64_t kTooCloseMetres = 20, kTenthsPerMetre = 10;
constexpr uint32_t kNarrowWrongTravel = 50000;  // starting against the requested travel on a narrow link
constexpr int kNarrowWidth = 3;

int Degrees(int halfSteps) { return (halfSteps * 2) % 360; }

// A node end's node, or a junction end's junction record (positions from 1).
bool HasEndPoint(const RouteMesh& m, const SearchEnd& end) {
  if (end.kind == SearchEnd::kOnJunction) return end.node >= 1 && end.node <= m.junctions.size();
  return m.HasNode(end.node);
}

// Whether a node is the end's node, or one of its junction's nodes.
bool IsEndNode(const RouteMesh& m, const SearchEnd& end, uint32_t node) {
  if (end.kind != SearchEnd::kOnJunction) return node == end.node;
  const Node& n = m.NodeAt(node);
  return n.junction && n.second + 1 == end.node;
}

// An end's distance along its link from the link's from node, 0.1 m: the
// journey point's distance along the road turned round when the road's first
// point is the to node. Not capped at the link's length otherwise.
uint64_t TenthsFromFromNode(const Link& link, const SearchEnd& end) {
  const uint64_t along = uint64_t{static_cast<uint32_t>(end.alongMetres < 0 ? 0 : end.alongMetres)} * 10u;
  if (!end.alongFromToNode) return along;
  return along >= link.length ? 0 : link.length - along;
}

tagMEKPATHNODE DirectNode(const Link& link, uint8_t travel) {
  tagMEKPATHNODE n{};
  n.link = travel | link.id << 4;
  n.attribute = link.value;
  return n;
}

}  // namespace

// An end link in an extension: its extension is loaded; a start may not lie
// beyond the far-link range (on a shortcut).
bool RouteSearch::LoadEndExtension(uint16_t meshIndex, uint32_t link, bool start) {
  RouteMesh& m = Mesh(meshIndex);
  const uint32_t k = m.ExtensionOf(link);
  if (k == 0) return true;
  if (start && link >= uint64_t{m.farFirst} + m.farCount) return false;
  return files_->LoadExtension(&m, k);
}

bool RouteSearch::LocateStart(const SearchEnd& start, EndInfo* info) {
  if (!FindOrLoadMesh(level_, start.mesh, &info->meshIndex, false, kForward)) {
    COMM_SetLastError(kErrStartMesh);
    resultCode_ = kCannotStart;
    return false;
  }
  const RouteMesh& m = Mesh(info->meshIndex);
  if (start.kind == SearchEnd::kOnNode || start.kind == SearchEnd::kOnJunction) {
    if (!HasEndPoint(m, start)) {
      COMM_SetLastError(kErrStartMesh);
      return false;
    }
    info->node = start.node;
    return true;
  }
  if (start.kind != SearchEnd::kOnLink || !m.HasLink(start.link) || !LoadEndExtension(info->meshIndex, start.link, true)) {
    COMM_SetLastError(kErrStartMesh);
    return false;
  }
  const Link& link = m.LinkAt(start.link);
  if (!link.Passable() || (link.OneWay() && start.travel == 1)) {
    COMM_SetLastError(kErrStartMesh);
    return false;
  }
  if (start.travel == 1) {
    info->node = link.fromNode;
    info->heading = Degrees(link.headingFrom + 90);
  } else {
    info->node = link.toNode;
    info->heading = Degrees(link.headingTo);
  }
  info->routeNumber = link.routeNumber;
  return true;
}

bool RouteSearch::LocateEnd(const SearchEnd& end, EndInfo* info) {
  if (!FindOrLoadMesh(level_, end.mesh, &info->meshIndex, false, kBackward)) {
    COMM_SetLastError(kErrEndMesh);
    return false;
  }
  const RouteMesh& m = Mesh(info->meshIndex);
  // Positions count from 1 (position p is entry p - 1), so a position equal
  // to the link or node count names the last one and is accepted; only one
  // beyond the count is out of range.
  if ((end.kind == SearchEnd::kOnLink && end.link != kNotGiven && !m.HasLink(end.link)) ||
      (end.kind != SearchEnd::kOnLink && end.node != kNotGiven && !HasEndPoint(m, end))) {
    COMM_SetLastError(kErrEndPosition);
    return false;
  }
  if (end.kind == SearchEnd::kOnNode || end.kind == SearchEnd::kOnJunction) {
    if (!HasEndPoint(m, end)) {
      COMM_SetLastError(kErrEndSeed);
      return false;
    }
    info->node = end.node;
    return true;
  }
  if (end.kind != SearchEnd::kOnLink || !m.HasLink(end.link) || !LoadEndExtension(info->meshIndex, end.link, false)) {
    COMM_SetLastError(kErrEndSeed);
    return false;
  }
  const Link& link = m.LinkAt(end.link);
  if (!link.Passable() || (link.OneWay() && end.travel == 1)) {
    COMM_SetLastError(kErrEndSeed);
    return false;
  }
  if (end.travel == 1) {
    info->node = link.toNode;
    info->heading = Degrees(link.headingTo + 90);
  } else {
    info->node = link.fromNode;
    info->heading = Degrees(link.headingFrom);
  }
  info->routeNumber = link.routeNumber;
  return true;
}

// Both ends in one mesh: a direct path on one link, a one-link path to a
// node at its end, or nothing (the search proceeds). -1: the set-up fails.
int RouteSearch::SameMeshPath(uint16_t meshIndex, const SearchEnd& start, const SearchEnd& end, SearchResult* out) {
  const RouteMesh& m = Mesh(meshIndex);
  // A path found here is answered before any link is seeded: the link it
  // drives adds its used-avoid flags itself, as a searched path's links do.
  auto drive = [&](uint32_t position) { LinkCost(request_.costs, LinkRef{&m, position}, level_, &out->usedAvoid); };
  if (start.kind == SearchEnd::kOnLink && end.kind == SearchEnd::kOnLink && start.link == end.link) {
    const Link& link = m.LinkAt(start.link);
    const uint64_t startAlong = TenthsFromFromNode(link, start), endAlong = TenthsFromFromNode(link, end);
    const uint64_t apart = startAlong > endAlong ? startAlong - endAlong : endAlong - startAlong;
    if (apart <= kTooCloseMetres * kTenthsPerMetre) {
      COMM_SetLastError(kErrTooClose);
      resultCode_ = kTooClose;
      return -1;
    }
    const bool backwards = startAlong >= endAlong;
    if (link.OneWay() && backwards) return 0;
    const uint8_t travel = backwards ? 1 : 0;
    if (start.travel != 2 && start.travel != travel) {
      out->path.push_back(DirectNode(link, static_cast<uint8_t>(start.travel)));
    }
    out->path.push_back(DirectNode(link, travel));
    drive(start.link);
    return 1;
  }
  const bool startOnLink = start.kind == SearchEnd::kOnLink;
  if (startOnLink != (end.kind == SearchEnd::kOnLink)) {
    const SearchEnd& onLink = startOnLink ? start : end;
    const SearchEnd& onNode = startOnLink ? end : start;
    const Link& link = m.LinkAt(onLink.link);
    const uint8_t travel = onLink.travel == 1 ? 1 : 0;
    // The node the link's travel reaches (from the start) or leaves (to the end).
    const uint32_t reached = startOnLink ? (travel == 0 ? link.toNode : link.fromNode)
                                         : (travel == 0 ? link.fromNode : link.toNode);
    if (IsEndNode(m, onNode, reached)) {
      out->path.push_back(DirectNode(link, travel));
      drive(onLink.link);
      return 1;
    }
    return 0;
  }
  if (start.kind != SearchEnd::kOnLink && start.kind == end.kind && start.node == end.node) return -1;
  return 0;
}

size_t RouteSearch::SeedEndpoint(const SearchEnd& end, const EndInfo& info, Side side, uint8_t travel) {
  RouteMesh& m = Mesh(info.meshIndex);
  SearchElement e;
  e.side = side;
  e.meshIndex = info.meshIndex;
  if (end.kind == SearchEnd::kOnJunction) {
    // A junction end expands its junction record, with no element of its own.
    return ExpandJunction(e, info.meshIndex, 0, info.node - 1, info.heading, level_);
  }
  if (end.kind != SearchEnd::kOnLink) {
    // A node end expands the node itself, with no element of its own.
    return ExpandNode(e, info.meshIndex, info.node, info.heading, level_);
  }
  const Link& link = m.LinkAt(end.link);
  const LinkRef ref{&m, end.link};
  // Travel 0 moves toward the to node; the start expands the node it moves
  // to, the end the node its travel comes from.
  const bool towardTo = (side == kForward) == (travel == 0);
  const uint32_t expand = towardTo ? link.toNode : link.fromNode;
  const uint64_t along = TenthsFromFromNode(link, end);
  // A point beyond the link's length counts at its far node: no part is
  // longer than its link, toward either node.
  const uint32_t inside = along > link.length ? link.length : static_cast<uint32_t>(along);
  const uint32_t part = towardTo ? (along > link.length ? link.length : link.length - inside) : inside;
  e.travel = travel;
  e.link = end.link;
  e.node = expand;
  e.cost = static_cast<uint32_t>(part * SeedFactor(request_.costs, ref, level_));
  if (side == kForward && end.travel != 2 && end.travel != travel && link.Width() < kNarrowWidth) {
    e.cost += kNarrowWrongTravel;
  }
  e.length = part;
  e.ownPart = part;
  LinkCost(request_.costs, ref, level_, &e.flags);
  // The seeded link is driven whatever path is found, even one found before
  // the search runs (FindStartMeet): its flags count as used from here.
  seededFlags_ |= e.flags;
  if (!SettleSeed(&e)) return 0;
  if (seeds_.size() < 32) seeds_.push_back({link.id, end.link});
  return ExpandNode(e, info.meshIndex, expand, info.heading, level_);
}

bool RouteSearch::FindStartMeet(const SearchEnd& end, const EndInfo& info, SearchResult* out) {
  // The seeded successors of the start: one that already lies on the end
  // link (or reaches the end node) with a cost below a barred turn's is the
  // path.
  std::vector<SearchElement*> held;
  bool found = false;
  while (SearchElement* e = queues_[kForward].Pop()) {
    held.push_back(e);
    if (found || e->meshIndex != info.meshIndex || e->cost >= kBarredTurn) continue;
    const RouteMesh& m = Mesh(e->meshIndex);
    bool reaches = false;
    if (end.kind == SearchEnd::kOnLink) {
      const Link& link = m.LinkAt(end.link);
      const uint8_t wanted = end.travel == 1 ? 1 : 0;
      reaches = e->link == end.link && (link.TwoWay() || e->travel == wanted);
    } else {
      reaches = IsEndNode(m, end, e->node);
    }
    if (!reaches) continue;
    AppendChain(e->path, out);
    out->path.push_back(DirectNode(m.LinkAt(e->link), e->travel & 1));
    out->usedAvoid |= e->flags;  // the end link, driven too
    found = true;
  }
  for (SearchElement* e : held) {
    if (!queues_[kForward].Insert(e)) elements_.Put(e);
  }
  return found;
}

int RouteSearch::Setup(const SearchEnd& start, const SearchEnd& end, SearchResult* out) {
  EndInfo from, to;
  seededFlags_ = 0;
  if (!LocateStart(start, &from)) return 0;
  startRoute_ = from.routeNumber;
  if (!LocateEnd(end, &to)) return 0;
  endRoute_ = to.routeNumber;
  if (from.meshIndex == to.meshIndex) {
    const int direct = SameMeshPath(from.meshIndex, start, end, out);
    if (direct != 0) return direct > 0 ? 1 : 0;
  }
  const uint8_t startTravel = start.kind == SearchEnd::kOnLink && start.travel == 1 ? 1 : 0;
  if (SeedEndpoint(start, from, kForward, startTravel) == 0) {
    COMM_SetLastError(kErrStartSeed);
    if (resultCode_ == kNeighbourLoad) resultCode_ = kCannotStart;
    return 0;
  }
  if (FindStartMeet(end, to, out)) {
    out->usedAvoid |= seededFlags_;
    return 1;
  }
  out->path.clear();
  if ((request_.option & 1) && request_.legTenths > kRekeyDistance && start.kind == SearchEnd::kOnLink) {
    // Re-route: the first queued element on the start link pays extra, so
    // that turning back is weighed against going on.
    SearchElement* first = nullptr;
    std::vector<SearchElement*> held;
    while (SearchElement* e = queues_[kForward].Pop()) held.push_back(e);
    for (SearchElement* e : held) {
      if (first == nullptr && e->link == start.link && e->meshIndex == from.meshIndex) {
        first = e;
        e->cost += static_cast<uint32_t>(request_.costs.rerouteUnit) * 10;
      }
      if (!queues_[kForward].Insert(e)) elements_.Put(e);
    }
  }
  const uint8_t endTravel = end.kind == SearchEnd::kOnLink && end.travel == 1 ? 1 : 0;
  size_t seeded = SeedEndpoint(end, to, kBackward, endTravel);
  if (start.kind == SearchEnd::kOnLink && end.kind == SearchEnd::kOnLink && Mesh(to.meshIndex).LinkAt(end.link).TwoWay()) {
    EndInfo other = to;
    const Link& link = Mesh(to.meshIndex).LinkAt(end.link);
    other.node = endTravel == 1 ? link.fromNode : link.toNode;
    other.heading = endTravel == 1 ? Degrees(link.headingFrom) : Degrees(link.headingTo + 90);
    seeded += SeedEndpoint(end, other, kBackward, endTravel ^ 1);
  }
  if (seeded == 0) {
    COMM_SetLastError(start.kind == SearchEnd::kOnLink ? kErrEndSeed : kErrStartSeed);
    return 0;
  }
  return 1;
}

}  // namespace route
