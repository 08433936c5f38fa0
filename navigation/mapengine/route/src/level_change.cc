// The level change: the elements each side hands over to the next level up,
// carried onto the upper links that hold their lower links, and the level-2
// mesh mask made from the upper meshes they name.
#include <algorithm>

#include "route/route_tables.h"
#include "route/search.h"

namespace route {
namespace {

constexpr size_t kMaskMeshesPerSide = 400;  // upper meshes of a side's hand-overs that make the level-2 mask

}  // namespace

void RouteSearch::EmptyQueues() {
  for (SearchQueue& q : queues_) {
    while (SearchElement* e = q.Pop()) elements_.Put(e);
  }
}

// The element on the upper link U that carries a handed-over element on: it
// takes the pieces of U (road ids) beyond the lower link in its direction of
// growth, at their down lengths.
bool RouteSearch::HandOverElement(const HandOver& h, uint16_t meshIndex, SearchElement* out) {
  RouteMesh& m = Mesh(meshIndex);
  // Links in extensions have no down lists; a trimmed mesh holds its first links only.
  if (h.up < 1 || h.up > m.downStarts.size() || !m.HasLink(h.up)) return false;
  const Link& u = m.LinkAt(h.up);
  const SearchElement& lower = h.element;
  if (h.linkId < u.id || uint64_t{h.linkId} - u.id + h.value > u.value) return false;
  if (!u.Passable() || (u.OneWay() && lower.travel == 1)) return false;
  const bool forward = lower.side == kForward;
  const uint32_t k = h.linkId - u.id;
  // Pieces first .. first + count - 1.
  const bool upward = forward == (lower.travel == 0);
  const uint32_t first = upward ? k + h.value + 1u : 0;
  const uint32_t count = upward ? u.value - k - h.value : k;
  uint32_t remainder = 0;
  for (uint32_t i = 0; i < count; ++i) remainder += m.downLengths[m.downStarts[h.up - 1] + first + i];
  SearchElement& e = *out;
  e = SearchElement{};
  e.side = lower.side;
  e.travel = lower.travel;
  e.link = h.up;
  e.meshIndex = meshIndex;
  e.node = forward == (lower.travel == 0) ? u.toNode : u.fromNode;
  e.flags = lower.flags;
  e.cost = lower.cost;
  if (count > 0) e.cost += LinkCostOver(request_.costs, LinkRef{&m, h.up}, level_, remainder, &e.flags);
  e.length = lower.length + remainder;
  e.ownPart = remainder;
  e.path = lower.path;
  return true;
}

// The level-2 mask from the distinct upper meshes of each side's hand-overs.
void RouteSearch::MakeMeshMask() {
  std::vector<int32_t> meshes[2];
  for (int side = 0; side < 2; ++side) {
    for (const HandOver& h : handOvers_[side]) {
      std::vector<int32_t>& list = meshes[side];
      if (list.size() < kMaskMeshesPerSide && std::find(list.begin(), list.end(), h.upperMesh) == list.end()) {
        list.push_back(h.upperMesh);
      }
    }
  }
  ReadMeshMask(files_->Root(), request_.gridColumns, request_.costs.kind, meshes[kForward], meshes[kBackward],
               &meshMask_);
}

void RouteSearch::RaiseLevel(int level) {
  level_ = level;
  if (level == kTopLevel) MakeMeshMask();
  // The joint stop of the new level judges its own steps and starts.
  jointStopOff_ = request_.costs.reroute || (request_.option & 1) != 0;
  maxStep_[0] = maxStep_[1] = maxEndElement_[0] = maxEndElement_[1] = 0;
  discountedFloor_[0] = discountedFloor_[1] = kNoDiscountedLabel;
  for (std::vector<HandOver>& list : handOvers_) {
    // Newest first, as entries were put at the head of a list.
    for (auto h = list.rbegin(); h != list.rend(); ++h) {
      uint16_t index = 0;
      if (!FindOrLoadMesh(level, h->upperMesh, &index, true, h->element.side)) {
        EmptyQueues();
        return;
      }
      SearchElement e;
      if (!HandOverElement(*h, index, &e)) continue;
      const uint8_t other = e.side == kForward ? kBackward : kForward;
      if (Mesh(index).LinkAt(e.link).searchMarks & QueuedBit(other, e.travel)) jointStopOff_ = true;
      maxEndElement_[e.side] = std::max(maxEndElement_[e.side], e.cost);
      if (!Push(e)) return;
    }
  }
}

}  // namespace route
