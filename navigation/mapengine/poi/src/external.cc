// Gates, related POIs and area members from a city's section of
// allextern.pdt (layout in layout/poi/extern_layout.h), reached through the
// city's area locator.
#include "poi/external.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "poi/dictionary.h"
#include "poi/extern_layout.h"
#include "poi/poi_state.h"

namespace poi {
namespace {

// The limit is inclusive: a picture of exactly 1023999 bytes is copied, while for a larger one
// only the size is reported.
constexpr uint32_t kMaxGatePicture = 1023999;
// One byte of label count and two 32-bit words. A shorter blob is refused before any of them is
// read.
constexpr size_t kGatePictureHead = 9;
constexpr size_t kGateLabelHead = 6;
// A label's length byte is split: the top bit marks a cut text and the low seven bits give its
// bytes, so 0x86 is six bytes of a cut label.
constexpr uint8_t kLabelCutMark = 0x80;
constexpr uint8_t kLabelLengthMask = 0x7F;

// The head words of a city's external section and where its POIs lie.
struct ExternCity {
  std::array<int32_t, externlayout::kHeadWords> head{};
  AreaLocator locator;
  int32_t city = 0;  // admin code / 100
};

// Locates the city of a code in the area data file (for one file per
// province or city: only the selected city's files are open) and reads its
// external head.
bool ReadAreaExternHead(const PoiIndexState& s, int32_t code, ExternCity* out) {
  // Code 110100 gives p = 11 and c = 1; a code without a city part, such as 110000, gives c = 0
  // and is refused. Testing both file pointers here is what lets the helpers below dereference
  // them without a check.
  const int p = code / 10000, c = code / 100 % 100;
  if (!s.open || p < 1 || c < 1 || !s.areaData || !s.externFile) return false;
  if (s.header.dataLayout >= 2 && s.currentArea / 100 != code / 100) return false;
  const int province = FindProvince(s, p);
  const int city = province < 0 ? -1 : FindChild(s, province, c);
  if (city < 0) return false;
  // FindChild answers a place in the whole area table, but the locator wants the place among the
  // province's own children: a first child at 40 and a city at 43 give slot 3.
  const int citySlot = city - s.admin.areas[static_cast<size_t>(province)].firstChild;
  if (!LocateArea(*s.areaData, s.header.dataLayout, province, citySlot, &out->locator) ||
      out->locator.externHeadOffset <= 0)
    return false;
  std::vector<int32_t> words;
  if (!ReadPostingInts(*s.externFile, static_cast<uint64_t>(out->locator.externHeadOffset), externlayout::kHeadWords,
                       &words))
    return false;
  std::copy(words.begin(), words.end(), out->head.begin());
  out->city = code / 100;
  return true;
}

// n int32 at an offset of the external file; false when the count or the
// offset lies.
bool ReadWords(const PoiIndexState& s, int64_t offset, int64_t n, std::vector<int32_t>* out) {
  // The count is 64 bits wide so that callers can multiply a stored int32 by two or three without
  // overflow. It is checked before the cast to size_t, where a negative count would turn huge. A
  // count of 0 passes.
  if (offset <= 0 || n < 0 || n > int64_t(DataFile::kMaxRead / 4)) return false;
  return ReadPostingInts(*s.externFile, static_cast<uint64_t>(offset), static_cast<size_t>(n), out);
}

// A key with the count and file offset of its list. The unit of the count depends on the section:
// x/y pairs for gates, POI/code pairs for relations, members for areas.
struct DirectoryEntry {
  int32_t key = 0, count = 0, offset = 0;
};

// A negative n gives a negative word count, which ReadWords refuses, so the resize below sees only
// counts whose words were read.
bool ReadDirectory(const PoiIndexState& s, int64_t offset, int32_t n, std::vector<DirectoryEntry>* out) {
  std::vector<int32_t> words;
  if (!ReadWords(s, offset, int64_t(n) * int64_t(externlayout::kDirectoryWords), &words)) return false;
  out->resize(static_cast<size_t>(n));
  for (size_t i = 0; i < out->size(); ++i) (*out)[i] = {words[3 * i], words[3 * i + 1], words[3 * i + 2]};
  return true;
}

struct MemberEntry {
  int32_t poi = 0;
  int16_t value16 = 0;
  uint8_t value8 = 0;
};

// Reads two words for each member, the POI and its packed values. A count above limit is cut to
// it; a count of zero or less answers false with an empty list.
bool ReadMembers(const PoiIndexState& s, const DirectoryEntry& e, size_t limit, std::vector<MemberEntry>* out) {
  out->clear();
  std::vector<int32_t> words;
  const int64_t n = std::min<int64_t>(e.count, int64_t(limit));
  if (e.count <= 0 || !ReadWords(s, e.offset, 2 * n, &words)) return false;
  for (int64_t i = 0; i < n; ++i) {
    // The low 16 bits are signed, the next eight unsigned, and the top eight are dropped:
    // 0x0005FFFE gives value16 = -2 and value8 = 5.
    const uint32_t values = static_cast<uint32_t>(words[static_cast<size_t>(2 * i + 1)]);
    out->push_back({words[static_cast<size_t>(2 * i)], static_cast<int16_t>(values & 0xFFFF),
                    static_cast<uint8_t>(values >> 16 & 0xFF)});
  }
  return true;
}

// The city's POIs as the area data file holds them: head, blocks and flag
// words, read without touching the selected area.
class CityPois {
 public:
  // Blocks and flag words are read once here, so that Fill reads just one name and one record per
  // POI. The head's counts are tested before they size the later reads, and a failure at any step
  // leaves ok_ false, which makes Fill refuse every POI. The area data file must be open, as
  // ReadAreaExternHead has checked.
  CityPois(const PoiIndexState& s, const AreaLocator& locator) : s_(s) {
    const uint64_t head = static_cast<uint64_t>(locator.headOffset);
    ok_ = locator.headOffset > 0 && ReadAreaHead(*s.areaData, head, &head_) && head_.blockCount > 0 &&
          head_.poiCount > 0 && head_.poiCount <= kMaxAreaPois &&
          ReadBlockDescriptors(*s.areaData, head + kAreaHeadBytes, static_cast<size_t>(head_.blockCount), &blocks_) &&
          ReadFlagWords(*s.areaData, static_cast<uint64_t>(head_.recordBase), static_cast<size_t>(head_.poiCount),
                        &flags_);
  }
  // The point and name of a POI; false when the data cannot place it.
  bool Fill(int32_t poi, int32_t* x, int32_t* y, char* name, size_t nameBytes) const {
    if (!ok_ || poi < 0 || poi >= head_.poiCount) return false;
    const BlockDescriptor* b = nullptr;
    for (const BlockDescriptor& d : blocks_)
      if (d.poiCount() > 0 && poi >= d.firstPoi() && int64_t(poi) < int64_t(d.firstPoi()) + d.poiCount()) b = &d;
    if (!b || b->firstPoi() < 0) return false;
    // Names carry no offsets of their own, so a name's start is the sum of the name lengths before
    // it in the block: after two POIs with 3 and 4 numbers it lies 7 numbers, or 14 bytes, past
    // nameOffset.
    int64_t units = 0;
    for (int32_t k = b->firstPoi(); k < poi; ++k) units += PoiFlags(flags_[static_cast<size_t>(k)]).nameLength();
    std::vector<uint16_t> numbers;
    std::vector<PoiRecord> record;
    // The records begin after one 16-bit flag word per POI: with 10 POIs, 20 bytes past
    // recordBase.
    const uint64_t records = static_cast<uint64_t>(head_.recordBase) + 2 * static_cast<uint64_t>(head_.poiCount);
    if (b->nameOffset() < 0 ||
        !ReadNumbers(*s_.areaData, static_cast<uint64_t>(b->nameOffset()) + 2 * static_cast<uint64_t>(units),
                     static_cast<size_t>(PoiFlags(flags_[static_cast<size_t>(poi)]).nameLength()), &numbers) ||
        !ReadPoiRecords(*s_.areaData, records + kPoiRecordBytes * static_cast<uint64_t>(poi), 1, &record) ||
        record.empty())
      return false;
    DecodeRelativePoint(b->baseX(), b->baseY(), record[0].dx, record[0].dy, x, y);
    std::memset(name, 0, nameBytes);
    GetTextByIndex(s_.dict, s_.coding, s_.narrow == 1, numbers.data(), numbers.size(), name, nameBytes);
    return true;
  }

 private:
  // A reference, so the index state must outlive this object.
  const PoiIndexState& s_;
  bool ok_ = false;
  AreaHead head_;
  std::vector<BlockDescriptor> blocks_;
  std::vector<uint16_t> flags_;
};

// Puts the value together byte by byte, low byte first, since words in a blob may be unaligned.
// The shifts are unsigned so that a high top byte cannot overflow a signed int.
int32_t ReadI32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

}  // namespace
}  // namespace poi

// Answers the number of gates and hands out the shared s.gates, which the next call clears even if
// it then finds nothing. Only the points are set here: POI_ParsePoiGatePic adds the labels to the
// same rows, so it must run after this call.
int POI_GetPoiGateInfo(int32_t cityCode, int32_t poi, const tagMEKPOIGATE** table, int32_t* picture) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  if (!sp) return 0;
  PoiIndexState& s = *sp;
  s.gates.fill(tagMEKPOIGATE{});
  ExternCity city;
  if (!ReadAreaExternHead(s, cityCode, &city)) return 0;
  const int32_t section = city.head[externlayout::kGateSectionWord], count = city.head[externlayout::kGateCountWord];
  std::vector<DirectoryEntry> directory;
  // Eight bytes per entry lie ahead of the directory and are skipped: section 1000 with count 5
  // puts it at 1040.
  if (section <= 0 || count <= 0 || !ReadDirectory(s, int64_t(section) + 8 * int64_t(count), count, &directory))
    return 0;
  for (const DirectoryEntry& e : directory) {
    if (e.key != poi) continue;
    std::vector<int32_t> words;
    // The list is one word of picture number, then x and y for each gate: two gates take five
    // words, the second gate being words 3 and 4. Gates beyond the table's size are dropped.
    const int64_t n = std::min<int64_t>(e.count, int64_t(s.gates.size()));
    if (e.count <= 0 || e.offset <= 0 || !ReadWords(s, e.offset, 1 + 2 * n, &words)) return 0;
    for (int64_t k = 0; k < n; ++k) {
      s.gates[static_cast<size_t>(k)].x = words[static_cast<size_t>(1 + 2 * k)];
      s.gates[static_cast<size_t>(k)].y = words[static_cast<size_t>(2 + 2 * k)];
    }
    if (picture) *picture = words[0];
    if (table) *table = s.gates.data();
    return static_cast<int>(n);
  }
  return 0;
}

// Copies the picture out of the blob and decodes the labels into s->gates. *out is cleared before
// anything can throw, so a caller's cleanup finds either no data or the new picture; an earlier
// picture must be freed beforehand. The answer is the label count stated in the blob, even when
// fewer were stored.
int POI_ParsePoiGatePic(const uint8_t* blob, uint32_t size, tagMEKPOIGATEPIC* out) {
  using namespace poi;
  if (!out) return 0;
  *out = tagMEKPOIGATEPIC{};
  PoiIndexState* s = PoiIndex();
  if (!s || !blob || size < kGatePictureHead) return 0;
  const uint8_t labels = blob[0];
  // b counts from byte 5 and so includes the kind word; kind 1 has eight more bytes ahead of the
  // picture. With b = 104 the picture is 100 bytes at 9, or 92 bytes at 17 for kind 1. Both end at
  // 109, where the labels begin.
  const int64_t b = ReadI32(blob + 1), kind = ReadI32(blob + 5);
  const int64_t start = kind == 1 ? 17 : 9, pictureBytes = b - (kind == 1 ? 12 : 4);
  if (pictureBytes >= 1 && pictureBytes <= kMaxGatePicture && start + pictureBytes <= int64_t(size)) {
    // No memory for the picture fails the whole answer rather than
    // handing the gates over without it.
    out->data = new uint8_t[static_cast<size_t>(pictureBytes)];
    std::memcpy(out->data, blob + start, static_cast<size_t>(pictureBytes));
    out->size = static_cast<int32_t>(pictureBytes);
  } else if (pictureBytes > kMaxGatePicture) {
    // A size with null data tells the caller that the picture was over the limit.
    out->size = static_cast<int32_t>(std::min<int64_t>(pictureBytes, INT32_MAX));
  }
  // The labels follow the picture; each must lie inside the blob.
  int64_t at = 5 + b;
  for (size_t row = 0; row < labels && row < s->gates.size(); ++row) {
    // A negative b can put the start before the blob, hence the lower bound. The text needs its
    // own test below because its length is read from this head. The first label that does not fit
    // ends the loop, and those already stored stay.
    if (at < 0 || at + int64_t(kGateLabelHead) > int64_t(size)) break;
    const uint8_t* p = blob + at;
    const size_t textBytes = p[1] & kLabelLengthMask;
    if (at + int64_t(kGateLabelHead + textBytes) > int64_t(size)) break;
    tagMEKPOIGATE& g = s->gates[row];
    g.labelKind = p[0];
    g.labelX = static_cast<int16_t>(p[2] | p[3] << 8);
    g.labelY = static_cast<int16_t>(p[4] | p[5] << 8);
    std::vector<uint16_t> numbers(textBytes / 2);
    for (size_t k = 0; k < numbers.size(); ++k)
      numbers[k] = static_cast<uint16_t>(p[kGateLabelHead + 2 * k] | p[kGateLabelHead + 2 * k + 1] << 8);
    std::memset(g.label, 0, sizeof g.label);
    GetTextByIndex(s->dict, s->coding, s->narrow == 1, numbers.data(), numbers.size(), g.label, sizeof g.label);
    // Four bytes are copied, the dots and the closing zero, so the label still ends in a
    // terminator.
    if (s->coding == Coding::kEnglish && (p[1] & kLabelCutMark)) std::memcpy(g.label + sizeof g.label - 4, "...", 4);
    at += int64_t(kGateLabelHead + textBytes);
  }
  return labels;
}

// Null answers 1 too, and clearing the pointer lets a second call pass. The data must come from
// new[], as in POI_ParsePoiGatePic.
int POI_FreePoiGatePicBuf(tagMEKPOIGATEPIC* picture) {
  if (!picture) return 1;
  delete[] picture->data;
  picture->data = nullptr;
  picture->size = 0;
  return 1;
}

// Answers 1 when the POI is a group's key and 2 when it is a member, in which case the key leads
// the list. In a group with key 40 and members 41 and 42, asking for 40 lists 41 and 42, and
// asking for 41 lists 40 and 42. The list is the shared s.related, which the next call clears.
int POI_GetRelationShipPoi(int32_t cityCode, int32_t poi, int32_t* count, const tagMEKRELATEDPOI** list) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  if (!sp) return 0;
  PoiIndexState& s = *sp;
  s.related.fill(tagMEKRELATEDPOI{});
  ExternCity city;
  if (!ReadAreaExternHead(s, cityCode, &city)) return 0;
  const int32_t groups = city.head[externlayout::kRelationCountWord],
                section = city.head[externlayout::kRelationSectionWord];
  std::vector<DirectoryEntry> directory;
  if (groups <= 0 || section <= 0 || !ReadDirectory(s, int64_t(section) + 8 * int64_t(groups), groups, &directory))
    return 0;
  const auto pairsOf = [&](const DirectoryEntry& e, std::vector<int32_t>* words) {
    return e.count > 0 && ReadWords(s, e.offset, 2 * int64_t(e.count), words);
  };
  std::vector<int32_t> records;
  int result = 0;
  size_t taken = 0;
  std::vector<int32_t> pairs;
  if (directory[0].key == poi) {
    result = 1;
  } else {
    // A group's key is tested before its members: the first key above, each later one at the end
    // of the previous turn. The first hit ends the search, so a POI in several groups gets the
    // earliest.
    for (size_t g = 0; g < directory.size() && result == 0; ++g) {
      if (pairsOf(directory[g], &pairs))
        for (size_t k = 0; k + 1 < pairs.size(); k += 2)
          if (pairs[k + 1] / 100 == city.city && pairs[k] == poi) {
            records.push_back(directory[g].key);
            result = 2;
            taken = g;
            break;
          }
      if (result == 0 && g + 1 < directory.size() && directory[g + 1].key == poi) {
        result = 1;
        taken = g + 1;
      }
    }
  }
  if (result == 0) return 0;
  // The cap is on records, not pairs, because the key stored for answer 2 already fills one place.
  // Members of other cities are left out, since CityPois looks numbers up in this city alone.
  if (pairsOf(directory[taken], &pairs))
    for (size_t k = 0; k + 1 < pairs.size() && records.size() < s.related.size(); k += 2)
      if (pairs[k + 1] / 100 == city.city && pairs[k] >= 0 && pairs[k] != poi) records.push_back(pairs[k]);
  const CityPois pois(s, city.locator);
  for (size_t i = 0; i < records.size(); ++i) {
    tagMEKRELATEDPOI& r = s.related[i];
    r.poiNumber = records[i];
    // One POI that cannot be placed fails the whole answer, leaving count and list unset.
    if (!pois.Fill(records[i], &r.x, &r.y, r.name, sizeof r.name)) return 0;
  }
  if (count) *count = static_cast<int32_t>(records.size());
  if (list) *list = s.related.data();
  return result;
}

// Goes from member to area by reading the areas' member lists in turn until one holds the POI, so
// a miss costs a read of them all. A list that cannot be read is passed over. Only the area and
// the two values are set; point and name stay cleared.
int POI_GetSettAreaPoiInfo(int32_t cityCode, int32_t poi, tagMEKAREAMEMBER* out) {
  using namespace poi;
  if (out) *out = tagMEKAREAMEMBER{};
  PoiIndexState* s = PoiIndex();
  ExternCity city;
  if (!s || !out || !ReadAreaExternHead(*s, cityCode, &city)) return 0;
  const int32_t section = city.head[externlayout::kMembershipSectionWord],
                count = city.head[externlayout::kMembershipCountWord];
  std::vector<DirectoryEntry> directory;
  if (section <= 0 || count <= 0 || !ReadDirectory(*s, int64_t(section) + 4 * int64_t(count), count, &directory))
    return 0;
  std::vector<MemberEntry> members;
  for (const DirectoryEntry& e : directory) {
    if (!ReadMembers(*s, e, SIZE_MAX / externlayout::kMemberBytes, &members)) continue;
    for (const MemberEntry& m : members)
      if (m.poi == poi) {
        out->areaPoi = e.key;
        out->value16 = m.value16;
        out->value8 = m.value8;
        return 1;
      }
  }
  return 0;
}

// Answers the number of members, sorted by POI number, in the shared s.members, which the next
// call clears.
int POI_GetSettAreaInsidePoi(int32_t cityCode, int32_t areaPoi, const tagMEKAREAMEMBER** list) {
  using namespace poi;
  PoiIndexState* sp = PoiIndex();
  if (!sp) return 0;
  PoiIndexState& s = *sp;
  s.members.fill(tagMEKAREAMEMBER{});
  ExternCity city;
  if (!ReadAreaExternHead(s, cityCode, &city)) return 0;
  const int32_t section = city.head[externlayout::kInsideSectionWord],
                count = city.head[externlayout::kInsideCountWord];
  std::vector<int32_t> areas;
  if (section <= 0 || count <= 0 || !ReadWords(s, section, count, &areas)) return 0;
  const auto at = std::find(areas.begin(), areas.end(), areaPoi);
  if (at == areas.end()) return 0;
  const int64_t i = at - areas.begin();
  std::vector<DirectoryEntry> entry;
  std::vector<MemberEntry> members;
  // The area keys come first at four bytes each, then their 12-byte entries in the same order, so
  // the one entry can be read directly: section 1000, count 5 and i = 2 give 1000 + 20 + 24 =
  // 1044.
  if (!ReadDirectory(s, int64_t(section) + 4 * int64_t(count) + 12 * i, 1, &entry) || entry[0].offset <= 0 ||
      !ReadMembers(s, entry[0], s.members.size(), &members))
    return 0;
  // The list was cut to the table's size in file order before this sort, so an overlong one keeps
  // its first members, not its lowest numbers.
  std::stable_sort(members.begin(), members.end(), [](const MemberEntry& a, const MemberEntry& b) { return a.poi < b.poi; });
  const CityPois pois(s, city.locator);
  for (size_t k = 0; k < members.size(); ++k) {
    tagMEKAREAMEMBER& r = s.members[k];
    r.areaPoi = areaPoi;
    r.memberPoi = members[k].poi;
    r.value16 = members[k].value16;
    r.value8 = members[k].value8;
    if (!pois.Fill(members[k].poi, &r.x, &r.y, r.name, sizeof r.name)) return 0;
  }
  if (list) *list = s.members.data();
  return static_cast<int>(members.size());
}
