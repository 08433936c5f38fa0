/*
 * Removes the overlap where a path changes search level. JoinLevelSeams finds each seam and erases
 * the second step when MergeSteps returns true; otherwise both stay, the second perhaps shortened.
 * A step covers link ids from its own up to that plus its attribute, and ids fall along the drive
 * when travel is 1.
 */
#include "route/path_seams.h"

namespace route {
namespace {

void SetRange(tagMEKPATHNODE* n, uint32_t first, uint32_t last) {
  n->link = (n->link & 0xF) | first << 4;
  n->attribute = static_cast<uint16_t>(last - first);
}

}  // namespace

bool MergeSteps(tagMEKPATHNODE* p, tagMEKPATHNODE* q) {
  const uint32_t pf = NodeLinkId(*p), pl = pf + p->attribute;
  const uint32_t qf = NodeLinkId(*q), ql = qf + q->attribute;
  const bool sameStep = pf == qf && p->attribute == q->attribute;
  if (NodeLevel(*p) < NodeLevel(*q)) {
    if (NodeTravel(*p) == 1) {
      if (pf == qf) return true;
      if (qf < pf && pf <= ql) SetRange(q, qf, pf - 1);
      return false;
    }
    if (sameStep || ql == pl) return true;
    // With p 10-12 and q 10-15, q becomes 13-15.
    if (qf <= pl && pl < ql) SetRange(q, pl + 1, ql);
    return false;
  }
  if (NodeTravel(*p) == 1) {
    if (pf == qf) return true;
    if (pf < qf && qf <= pl) {
      SetRange(p, qf, pl);
      return true;
    }
    return false;
  }
  if (sameStep || ql == pl) return true;
  if (pf <= ql && ql < pl) {
    // With p 10-20 and q 12-15, p ends at 15 and q goes.
    SetRange(p, pf, ql);
    return true;
  }
  return false;
}

void JoinLevelSeams(std::vector<tagMEKPATHNODE>* path) {
  std::vector<tagMEKPATHNODE>& nodes = *path;
  auto mergeAt = [&](size_t i) {
    if (MergeSteps(&nodes[i], &nodes[i + 1])) nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  };
  for (size_t i = 0; i + 1 < nodes.size(); ++i) {
    if (NodeLevel(nodes[i]) == NodeLevel(nodes[i + 1])) continue;
    // The later seam goes first, because merging at i may erase the step it needs.
    if (i + 2 < nodes.size() && NodeLevel(nodes[i + 2]) != NodeLevel(nodes[i + 1])) mergeAt(i + 1);
    if (i + 1 < nodes.size()) mergeAt(i);
  }
}

}  // namespace route
