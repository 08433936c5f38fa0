// allextern.pdt of an area folder: gates, memberships, relation groups and
// inside lists of its cities (layout in the POI module's
// layout/poi/extern_layout.h).
#include "bytes/bytes.h"
#include "mapwriter/poi_data.h"
#include "poi/extern_layout.h"

namespace mapwriter {
namespace {

// Entry size in bytes, from a layout given in 32-bit words. PutDirectory fills the first three
// words of an entry, and further words would stay zero.
constexpr size_t kDirectoryEntryBytes = 4 * externlayout::kDirectoryWords;

// Each member takes a fixed 8 bytes (4 + 2 + 1 and a zero pad), and no count is written here: a
// reader gets it from the directory entry pointing at the list.
void PutMembers(bytes::Writer& out, const std::vector<PoiMember>& members) {
  for (const PoiMember& m : members) {
    out.i32le(m.poi);
    out.i16le(m.value16);
    out.u8(m.value8);
    out.u8(0);
  }
}

// A directory of (key, count, offset) entries whose lists follow it; list(i)
// writes entry i's list and returns its count.
template <typename PutList>
void PutDirectory(bytes::Writer& out, const std::vector<std::pair<int32_t, int32_t>>& keys, PutList putList) {
  // Space for all entries is reserved first, because a list's offset is known only once the lists
  // before it are written. The count stored comes from keys, so callers must keep it equal to what
  // putList writes.
  const size_t directory = out.size();
  out.zeros(kDirectoryEntryBytes * keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const size_t at = directory + kDirectoryEntryBytes * i;
    out.patch_u32le(at, static_cast<uint32_t>(keys[i].first));
    out.patch_u32le(at + 4, static_cast<uint32_t>(keys[i].second));
    // Taken before putList runs, so it points at the list's first byte, counted from the start of
    // the whole output.
    out.patch_u32le(at + 8, static_cast<uint32_t>(out.size()));
    putList(i);
  }
}

// Reserves the head, then appends four sections and patches their offsets and counts into it. Each
// section is a plain list followed directly by its directory, so the directory starts at section +
// count * 8 for gates and relations, and at section + count * 4 for memberships and inside lists.
void PutExternal(bytes::Writer& out, const PoiExternal& e) {
  const size_t head = out.size();
  out.zeros(4 * externlayout::kHeadWords);
  const auto patch = [&](size_t word, size_t value) { out.patch_u32le(head + 4 * word, static_cast<uint32_t>(value)); };
  std::vector<std::pair<int32_t, int32_t>> keys;

  patch(externlayout::kGateSectionWord, out.size());
  patch(externlayout::kGateCountWord, e.gates.size());
  keys.clear();
  for (const PoiGate& g : e.gates) {
    out.i32le(g.poi);
    out.i32le(static_cast<int32_t>(g.points.size()));
    keys.emplace_back(g.poi, static_cast<int32_t>(g.points.size()));
  }
  PutDirectory(out, keys, [&](size_t i) {
    // The picture word precedes the points and is not part of the count: a gate with 2 points
    // takes 4 + 2 * 8 = 20 bytes.
    out.i32le(e.gates[i].picture);
    for (const auto& [x, y] : e.gates[i].points) {
      out.i32le(x);
      out.i32le(y);
    }
  });

  patch(externlayout::kMembershipSectionWord, out.size());
  patch(externlayout::kMembershipCountWord, e.memberships.size());
  keys.clear();
  for (const PoiMembership& m : e.memberships) {
    out.i32le(m.areaPoi);
    keys.emplace_back(m.areaPoi, static_cast<int32_t>(m.members.size()));
  }
  PutDirectory(out, keys, [&](size_t i) { PutMembers(out, e.memberships[i].members); });

  patch(externlayout::kRelationCountWord, e.relations.size());
  patch(externlayout::kRelationSectionWord, out.size());
  keys.clear();
  for (const PoiRelation& r : e.relations) {
    out.i32le(r.head);
    out.i32le(static_cast<int32_t>(r.members.size()));
    keys.emplace_back(r.head, static_cast<int32_t>(r.members.size()));
  }
  PutDirectory(out, keys, [&](size_t i) {
    for (const auto& [poi, code] : e.relations[i].members) {
      out.i32le(poi);
      out.i32le(code);
    }
  });

  patch(externlayout::kInsideSectionWord, out.size());
  patch(externlayout::kInsideCountWord, e.insides.size());
  keys.clear();
  for (const PoiInsideList& l : e.insides) {
    out.i32le(l.areaPoi);
    // Here the directory key is the list's word, while the plain list above carries areaPoi;
    // memberships use areaPoi in both places.
    keys.emplace_back(l.word, static_cast<int32_t>(l.members.size()));
  }
  PutDirectory(out, keys, [&](size_t i) { PutMembers(out, e.insides[i].members); });
}

}  // namespace

// When given, heads ends up parallel to set.areas, not to the areas written: skipped areas keep 0.
// With a non-empty header no written block can start at 0.
std::vector<uint8_t> BuildPoiExternFile(const PoiDataSet& set, const std::vector<uint8_t>& header,
                                        const std::string& folder, std::vector<int32_t>* heads) {
  bytes::Writer out;
  out.bytes(header.data(), header.size());
  if (heads) heads->assign(set.areas.size(), 0);
  for (size_t i = 0; i < set.areas.size(); ++i) {
    const PoiArea& a = set.areas[i];
    if (a.external.empty() || !PoiAreaInFolder(set, a, folder)) continue;
    if (heads) (*heads)[i] = static_cast<int32_t>(out.size());
    PutExternal(out, a.external);
  }
  return out.data();
}

}  // namespace mapwriter
