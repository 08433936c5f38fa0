// Pictures of the named indexes, flat tables, junctions and POI gates, the
// palette step and the existence checks.
#include <algorithm>
#include <cstring>

#include "bytes/bytes.h"
#include "comm/guarded.h"
#include "comm/paths.h"
#include "icon/icon_state.h"
#include "modules/icon.h"
#include "modules/map.h"

namespace icon {
namespace {

// Junction numbers from here up belong to the user's junction set only.
constexpr int32_t kUserJunctions = 1000000;
// Picture head words in front of the BMP.
constexpr uint32_t kNoPalette = 0;
constexpr uint32_t kWithPalette = 1;
constexpr size_t kPlainHead = 4;
// Three u32 words: the head value, the day palette number and the night palette number.
constexpr size_t kPaletteHead = 12;
// BMP: u32 pixel data offset at 10, colour table from 54.
constexpr size_t kBmpPixelOffset = 10;
// A 14-byte BMP file header and a 40-byte info header come before the colours.
constexpr size_t kBmpColourTable = 54;
// POI payload: one byte, u32 length, the picture.
constexpr size_t kPoiPayloadHead = 5;
constexpr size_t kMarkCacheSize = 40;
constexpr uint32_t kUserIconParam = 87;

const char* IndexFile(int32_t kind) {
  switch (kind) {
    case kJunction: return "crossidx.dat";
    case kSignpost: return "rfspidx.dat";
    case kPoiPicture: return "poiidx.dat";
    default: return nullptr;  // not reached: only the three indexed kinds are looked up
  }
}

}  // namespace

// Null marks a kind without a flat table, which PictureOfKind uses to refuse unknown kinds.
// Callers that do not test for null must pass a listed kind.
const char* FlatFile(int32_t kind) {
  switch (kind) {
    case kLand8Colour: return "land8bmpcolor.dat";
    case kLand8Mono: return "land8bmpmono.dat";
    case kLand16Colour: return "land16bmpcolor.dat";
    case kLand16Mono: return "land16bmpmono.dat";
    case kWarn32: return "warn32.dat";
    case kWarn64: return "warn64.dat";
    case kMark3D: return "3dmark32.dat";
    default: return nullptr;
  }
}

// Warning pictures count from 0, the others from 1; -1 for no record.
int32_t FlatRecordNumber(int32_t kind, int32_t index) {
  // Warning picture 0 and land picture 1 are both record 0 of their tables; ReadFlatRecord refuses
  // the -1.
  if (kind == kWarn32 || kind == kWarn64) return index;
  return index > 0 ? index - 1 : -1;
}

namespace {

// A null file means the index is missing, which lets the callers try a single-picture file. An
// open file with an unreadable header means the index is damaged, and there is no such second try.
struct OpenIndex {
  std::unique_ptr<DataFile> file;
  NamedIndex header;
};

// False covers both a missing and a damaged index; callers look at out->file to tell them apart.
bool OpenNamedIndex(const IconState& s, int32_t kind, OpenIndex* out) {
  out->file = DataFile::Open(SetPath(s, "idx", IndexFile(kind)));
  return out->file && ReadNamedIndex(*out->file, &out->header);
}

// Resolves the number through the index to a folder and file name within the resource set. On
// success source->position is where the picture's data starts in the returned file.
std::unique_ptr<DataFile> OpenPictureData(const IconState& s, const OpenIndex& index, int32_t number,
                                          DayNight mode, PictureSource* source) {
  std::string folder, name;
  if (!ReadPictureSource(*index.file, index.header, number, mode, s.resourceSet, source) ||
      !ReadPictureName(*index.file, index.header, source->nameNumber, &folder, &name))
    return nullptr;
  return DataFile::Open(SetPath(s, folder.c_str(), name.c_str()));
}

bool ReadIndexedPicture(const IconState& s, const OpenIndex& index, int32_t number, DayNight mode,
                        std::vector<uint8_t>* out) {
  PictureSource source;
  std::unique_ptr<DataFile> data = OpenPictureData(s, index, number, mode, &source);
  return data && ReadFramedPicture(*data, source.position, out);
}

// A downloaded single-picture file of a kind (code: the kind, or the
// junction lookup's value) with its head; null when absent or damaged.
std::unique_ptr<DataFile> OpenSinglePicture(const IconState& s, int32_t kind, int32_t code, int32_t index,
                                            JunctionHead* head) {
  std::unique_ptr<DataFile> file = DataFile::Open(SinglePicturePath(s, kind, code, index));
  if (!file || !ReadSinglePictureHead(*file, kind, head)) return nullptr;
  return file;
}

bool ReadSinglePicture(const IconState& s, int32_t kind, int32_t index, std::vector<uint8_t>* out) {
  JunctionHead head;
  // The kind doubles as the code in the file name.
  std::unique_ptr<DataFile> file = OpenSinglePicture(s, kind, kind, index, &head);
  return file && ReadJunctionPicture(*file, head, out);
}

// Tells the callers which source answered, because they treat them differently:
// ICON_GetCrossPicBuf returns 2 for the user set, the class comes from the index, and
// JunctionExists accepts the index and the user set.
enum class Found { kNone, kIndex, kUserSet, kSingleFile };

// The user's junction set: the record (junction, sub-number) and, when asked,
// its picture.
bool UserJunction(const IconState& s, int32_t junction, int32_t subNumber, std::vector<uint8_t>* picture) {
  std::string path;
  if (!COMM_BuildPath(&path, s.root.c_str(), {"dbdata", "china", "usercross.dat"})) return false;
  std::unique_ptr<DataFile> file = DataFile::Open(path);
  int64_t position = 0;
  // Without a picture buffer the record alone decides; with one the stored picture must unpack
  // too.
  return file && FindUserJunction(*file, junction, subNumber, &position) &&
         (picture == nullptr || ReadFramedPicture(*file, position, picture));
}

// A junction from the user set, else from the junction index with its head
// (arrow points, class), or without the index from its single-picture file;
// the picture too when asked. The index is opened in
// both cases (its palettes serve user pictures as well).
Found LookUpJunction(const IconState& s, int32_t value, int32_t junction, int32_t subNumber, DayNight mode,
                     OpenIndex* index, JunctionHead* head, std::vector<uint8_t>* picture) {
  // 1,000,000 itself and negative numbers have no source: the index serves the numbers below it,
  // and above it there is just the user set.
  if (junction == kUserJunctions || junction < 0) return Found::kNone;
  // Opened before the user set is asked, because PaletteStep takes palettes for user pictures from
  // this index. A failure does not yet end the lookup, since the user set may still answer.
  const bool indexed = OpenNamedIndex(s, kJunction, index);
  // A user record hides an index junction of the same number. If its picture was asked for and
  // cannot be read, the lookup goes on to the index.
  if (UserJunction(s, junction, subNumber, picture)) return Found::kUserSet;
  if (junction > kUserJunctions || value != 0) return Found::kNone;
  if (index->file == nullptr) {
    // No junction index: a downloaded picture of the junction, read as a
    // point list only when it has points.
    JunctionHead single;
    std::unique_ptr<DataFile> file = OpenSinglePicture(s, kJunction, value, junction, &single);
    const bool read =
        file && (picture != nullptr ? ReadJunctionPicture(*file, single, picture) : !single.arrow.empty());
    if (!read) return Found::kNone;
    *head = std::move(single);
    return Found::kSingleFile;
  }
  // The index file is there but its header is damaged; a downloaded picture is not tried in this
  // case.
  if (!indexed) return Found::kNone;
  PictureSource source;
  std::unique_ptr<DataFile> data = OpenPictureData(s, *index, junction, mode, &source);
  return data && ReadJunctionHead(*data, source.position, head) &&
                 (picture == nullptr || ReadJunctionPicture(*data, *head, picture))
             ? Found::kIndex
             : Found::kNone;
}

// The part of a buffer that is handed out. Stripping heads moves these bounds and not the bytes,
// so a pointer into the middle of the stored vector is normal.
struct Span {
  size_t begin = 0;
  size_t size = 0;
};

// Strips the picture head and, with a palette head in day or night mode,
// copies the mode's palette over the BMP's colour table (never past the
// table: a longer palette is cut at the pixel data).
bool PaletteStep(IconState& s, const OpenIndex& index, std::vector<uint8_t>& buffer, Span* span) {
  bytes::Reader in(buffer.data() + span->begin, span->size);
  uint32_t head = 0, dayPalette = 0, nightPalette = 0;
  if (!in.u32le(&head)) return false;
  if (head == kNoPalette) {
    span->begin += kPlainHead;
    span->size -= kPlainHead;
    // Changes the state, not just this picture: the mode stays kNone for later calls that read it,
    // until ICON_GetBMPBuf sets it again.
    s.mode = DayNight::kNone;
    return true;
  }
  if (head != kWithPalette || !in.u32le(&dayPalette) || !in.u32le(&nightPalette)) return false;
  span->begin += kPaletteHead;
  span->size -= kPaletteHead;
  // Without a day or night mode the BMP keeps the colours it was stored with, and no index is
  // needed.
  if (s.mode == DayNight::kNone) return true;
  // A picture from a single-picture file comes without an index, so its palette numbers cannot be
  // resolved and it is refused in day and night mode.
  if (index.file == nullptr) return false;
  std::vector<uint8_t> colours;
  // An unreadable night palette falls back to the day palette; if that fails too the picture is
  // refused.
  const bool night = s.mode == DayNight::kNight &&
                     ReadPalette(*index.file, index.header, int32_t(nightPalette), &colours);
  if (!night && !ReadPalette(*index.file, index.header, int32_t(dayPalette), &colours)) return false;
  uint8_t* bmp = buffer.data() + span->begin;
  bytes::Reader bmpHead(bmp, span->size);
  uint32_t pixelOffset = 0;
  if (!bmpHead.skip(kBmpPixelOffset) || !bmpHead.u32le(&pixelOffset)) return false;
  // With pixels at 1078 the table has 1078 - 54 = 1024 bytes, or 256 colours, and a palette of
  // 2048 bytes is cut to 1024. The span size bounds a damaged pixel offset.
  const size_t tableEnd = std::min<size_t>(pixelOffset, span->size);
  if (tableEnd <= kBmpColourTable) return false;
  std::memcpy(bmp + kBmpColourTable, colours.data(), std::min(colours.size(), tableEnd - kBmpColourTable));
  return true;
}

// Keeps the buffer in the slot of its kind, so the pointer holds until the next picture of that
// kind or the end of the state. The kind is used as an array index and must be one that has a
// slot.
int HandOut(IconState& s, int32_t kind, std::vector<uint8_t> buffer, Span span, uint32_t* size,
            const uint8_t** data) {
  s.pictures[size_t(kind)] = std::move(buffer);
  *data = s.pictures[size_t(kind)].data() + span.begin;
  *size = uint32_t(span.size);
  return 1;
}

int JunctionPicture(IconState& s, int32_t junction, int32_t subNumber, uint32_t* size, const uint8_t** data) {
  OpenIndex index;
  JunctionHead head;
  std::vector<uint8_t> picture;
  // In night mode a miss is followed by a second lookup with the day fields. s.mode remains
  // kNight, so PaletteStep still tries the night palette on the day picture.
  if (LookUpJunction(s, 0, junction, subNumber, s.mode, &index, &head, &picture) == Found::kNone &&
      !(s.mode == DayNight::kNight &&
        LookUpJunction(s, 0, junction, subNumber, DayNight::kDay, &index, &head, &picture) != Found::kNone))
    return 0;
  Span span{0, picture.size()};
  if (!PaletteStep(s, index, picture, &span)) return 0;
  return HandOut(s, kJunction, std::move(picture), span, size, data);
}

int IndexedPicture(IconState& s, int32_t kind, int32_t number, uint32_t* size, const uint8_t** data) {
  OpenIndex index;
  std::vector<uint8_t> picture;
  const bool indexed = OpenNamedIndex(s, kind, &index);
  // The single-picture file stands in for a missing index file; with a damaged index, or a number
  // the index lacks, the call fails.
  const bool read = index.file == nullptr ? ReadSinglePicture(s, kind, number, &picture)
                                          : indexed && ReadIndexedPicture(s, index, number, s.mode, &picture);
  if (!read) return 0;
  Span span{0, picture.size()};
  // POI pictures are wrapped once more: a length of 200 puts the picture in bytes 5 to 204. This
  // has to come off before PaletteStep, which expects the picture head at the start of the span.
  if (kind == kPoiPicture) {
    bytes::Reader in(picture.data(), picture.size());
    uint32_t length = 0;
    if (!in.skip(1) || !in.u32le(&length) || length > in.remaining()) return 0;
    span = {kPoiPayloadHead, length};
  }
  if (!PaletteStep(s, index, picture, &span)) return 0;
  return HandOut(s, kind, std::move(picture), span, size, data);
}

bool ReadFlat(const IconState& s, int32_t kind, int32_t index, std::vector<uint8_t>* picture) {
  std::unique_ptr<DataFile> file = DataFile::Open(SharedPath(s, FlatFile(kind)));
  // The single-picture file is named by the caller's index, not by the record number. 3D marks
  // have no such file.
  if (file == nullptr) return kind != kMark3D && ReadSinglePicture(s, kind, index, picture);
  FlatRecord record;
  return ReadFlatRecord(*file, FlatRecordNumber(kind, index), &record) && ReadFlatPicture(*file, record, picture);
}

// 3D marks stay in a cache of 40; a new mark with the cache full replaces the
// entry of the rotating victim counter.
int MarkPicture(IconState& s, int32_t number, uint32_t* size, const uint8_t** data) {
  // A hit costs no file access and leaves the victim counter alone, so replacement goes by slot
  // order and not by last use.
  for (const MarkEntry& e : s.marks) {
    if (e.number == number) {
      *data = e.picture.data();
      *size = uint32_t(e.picture.size());
      return 1;
    }
  }
  std::vector<uint8_t> picture;
  // Read before a slot is chosen, so a failed read leaves the cache and the counter as they were.
  if (!ReadFlat(s, kMark3D, number, &picture)) return 0;
  size_t slot = s.marks.size();
  if (slot == kMarkCacheSize) {
    // The picture in this slot is replaced, so a pointer handed out for the old mark ends here.
    slot = s.markVictim;
    // Wraps from slot 39 to slot 0.
    s.markVictim = (s.markVictim + 1) % kMarkCacheSize;
  } else {
    s.marks.emplace_back();
  }
  s.marks[slot] = {number, std::move(picture)};
  *data = s.marks[slot].picture.data();
  *size = uint32_t(s.marks[slot].picture.size());
  return 1;
}

int UserIcon(IconState& s, int32_t number, uint32_t* size, const uint8_t** data) {
  // User icons are served while this map parameter is 1; otherwise the file is not even opened.
  if (MAP_GetParam(kUserIconParam) != 1) return 0;
  std::unique_ptr<DataFile> file = DataFile::Open(SharedPath(s, "usericon.dat"));
  std::vector<uint8_t> picture;
  if (!file || !ReadUserIcon(*file, number, &picture)) return 0;
  // The unpacked bytes go out whole: user icons carry no picture head and skip the palette step.
  const Span span{0, picture.size()};
  return HandOut(s, kUserIcon, std::move(picture), span, size, data);
}

// Values other than 0 and 1 mean no palette, which leaves the stored colours in place.
DayNight ModeOf(int32_t dayNight) {
  return dayNight == 0 ? DayNight::kDay : dayNight == 1 ? DayNight::kNight : DayNight::kNone;
}

}  // namespace

// Works with s.mode as it stands. ICON_GetBMPBuf sets it first, while the network path uses the
// mode left by earlier calls. The sub-number matters for junctions alone.
int PictureOfKind(IconState& s, int32_t kind, int32_t index, int32_t subNumber, uint32_t* size,
                  const uint8_t** data) {
  switch (kind) {
    case kJunction: return JunctionPicture(s, index, subNumber, size, data);
    case kSignpost:
    case kPoiPicture: return IndexedPicture(s, kind, index, size, data);
    case kMark3D: return MarkPicture(s, index, size, data);
    case kLogo: return LogoPicture(s, index, size, data);
    case kUserIcon: return UserIcon(s, index, size, data);
    default: break;
  }
  std::vector<uint8_t> picture;
  // The null test must come first, since ReadFlat passes the file name on without checking it.
  if (FlatFile(kind) == nullptr || !ReadFlat(s, kind, index, &picture)) return 0;
  const Span span{0, picture.size()};
  return HandOut(s, kind, std::move(picture), span, size, data);
}

namespace {

// Numbers from 1,000,000 up are never checked, not even in the user set.
bool JunctionExists(const IconState& s, int32_t junction, int32_t subNumber, DayNight mode,
                    int32_t* junctionClass) {
  constexpr int32_t kHighestChecked = 999999;
  OpenIndex index;
  JunctionHead head;
  if (junction > kHighestChecked) return false;
  // No picture is asked for, so the user record or the index head is enough and a damaged stream
  // goes unnoticed.
  const Found found = LookUpJunction(s, 0, junction, subNumber, mode, &index, &head, nullptr);
  // A user junction has no class, so the caller's value is left as it was.
  if (found == Found::kIndex && junctionClass != nullptr) *junctionClass = head.junctionClass;
  return found == Found::kIndex || found == Found::kUserSet;
}

bool IndexedExists(const IconState& s, int32_t kind, int32_t number) {
  OpenIndex index;
  PictureSource source;
  JunctionHead single;
  const bool indexed = OpenNamedIndex(s, kind, &index);
  // Without an index a single-picture file with a readable head of the right kind is enough; its
  // stream is not unpacked.
  if (index.file == nullptr) return OpenSinglePicture(s, kind, kind, number, &single) != nullptr;
  if (!indexed) return false;
  std::unique_ptr<DataFile> data = OpenPictureData(s, index, number, s.mode, &source);
  return data && HasFramedPicture(*data, source.position);
}

// Tests the record and its sizes but not the stream, so a picture that exists here can still fail
// to unpack.
bool FlatExists(const IconState& s, int32_t kind, int32_t index) {
  std::unique_ptr<DataFile> file = DataFile::Open(SharedPath(s, FlatFile(kind)));
  JunctionHead single;
  if (file == nullptr) return OpenSinglePicture(s, kind, kind, index, &single) != nullptr;
  FlatRecord record;
  return ReadFlatRecord(*file, FlatRecordNumber(kind, index), &record);
}

}  // namespace
}  // namespace icon

using icon::DayNight;
using icon::IconState;

int ICON_GetBMPBuf(int32_t kind, int32_t index, int32_t subNumber, int32_t dayNight, uint32_t* size, const uint8_t** data) {
  if (size == nullptr || data == nullptr) return 0;
  *size = 0;
  *data = nullptr;
  IconState* s = icon::State();
  if (s == nullptr) return 0;
  // The mode outlives this call: ICON_GetCrossPicBuf, ICON_CheckPicture and ICON_GetPoiGatePic
  // read it to choose between day and night data.
  s->mode = icon::ModeOf(dayNight);
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return icon::PictureOfKind(*s, kind, index, subNumber, size, data); });
}

// *count is input as well: -1 asks for the picture, which is kept in the junction slot, and other
// values ask for the arrow points. Returns 1 for the index or a single-picture file, 2 for the
// user set, which sets neither count nor points, and 0 for no junction.
int ICON_GetCrossPicBuf(int32_t value, int32_t junction, int32_t subNumber, int32_t* count,
                        const tagMEKCROSSPOINT** points) {
  IconState* s = icon::State();
  if (s == nullptr || count == nullptr) return 0;
  const bool wantPicture = *count == -1;
  if (!wantPicture && points == nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    icon::OpenIndex index;
    icon::JunctionHead head;
    std::vector<uint8_t> picture;
    const icon::Found found =
        icon::LookUpJunction(*s, value, junction, subNumber, s->mode, &index, &head, wantPicture ? &picture : nullptr);
    if (found == icon::Found::kNone) return 0;
    if (found == icon::Found::kUserSet) {
      // Stored as unpacked, with its picture head still in front and no palette applied.
      if (wantPicture) s->pictures[icon::kJunction] = std::move(picture);
      return 2;
    }
    if (wantPicture) {
      s->pictures[icon::kJunction] = std::move(picture);
      return 1;
    }
    // Moved into the state so that the points outlive the call; the next request for points
    // replaces them.
    s->arrow = std::move(head.arrow);
    *count = int32_t(s->arrow.size());
    *points = s->arrow.empty() ? nullptr : s->arrow.data();
    return 1;
  });
}

int ICON_CheckPicture(int32_t kind, int32_t index, int32_t subNumber, int32_t* junctionClass) {
  const IconState* s = icon::State();
  if (s == nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    // Repeats the night check with the day data, as JunctionPicture does when it reads.
    if (kind == icon::kJunction)
      return int(icon::JunctionExists(*s, index, subNumber, s->mode, junctionClass) ||
                 (s->mode == DayNight::kNight &&
                  icon::JunctionExists(*s, index, subNumber, DayNight::kDay, junctionClass)));
    if (kind == icon::kSignpost || kind == icon::kPoiPicture) return int(icon::IndexedExists(*s, kind, index));
    // Relies on the flat kinds being numbered without gaps from kLand8Colour to kWarn64. 3D marks,
    // logos and user icons fall through to 0.
    if (kind >= icon::kLand8Colour && kind <= icon::kWarn64) return int(icon::FlatExists(*s, kind, index));
    return 0;
  });
}

// Gives the caller a copy of its own, to be returned through ICON_FreePicBuf. The bytes still have
// the POI payload head and picture head in front, and no palette is applied. A missing index
// fails, without a look for a single-picture file.
int ICON_GetPoiGatePic(int32_t number, uint8_t** picture, uint32_t* size) {
  const IconState* s = icon::State();
  if (s == nullptr || picture == nullptr || size == nullptr || number < 1) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    icon::OpenIndex index;
    std::vector<uint8_t> bytes;
    if (!icon::OpenNamedIndex(*s, icon::kPoiPicture, &index) ||
        !icon::ReadIndexedPicture(*s, index, number, s->mode, &bytes))
      return 0;
    // Allocated as an array to match the delete[] in ICON_FreePicBuf; the unique_ptr owns it until
    // the caller takes over.
    auto owned = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(owned.get(), bytes.data(), bytes.size());
    *size = uint32_t(bytes.size());
    *picture = owned.release();
    return 1;
  });
}

// Takes buffers from ICON_GetPoiGatePic; pointers from ICON_GetBMPBuf belong to the module and
// must not come here. The caller's pointer is cleared, so a second call with it returns 0.
int ICON_FreePicBuf(uint8_t** picture) {
  if (picture == nullptr || *picture == nullptr) return 0;
  delete[] *picture;
  *picture = nullptr;
  return 1;
}
