/*
 * Records GPS points to track files, loads tracks for display and replay, and turns them into
 * screen objects. Record filters the points and gathers them in batch_ and running_; FlushBatch
 * adds a batch by reading the file, appending and writing it whole again. Load copies a file's
 * points into a slot, and current_ with replayPosition_ tells which slot is replayed and how far.
 * Tracks are read through ReadChecked, which also converts the old layout and empties damaged
 * files. GetObjects draws from running_, completed_ and the slots together.
 */
#include "user/tracks.h"

#include <cstring>

#include "clamp/clamp.h"
#include "comm/gbk.h"
#include "comm/geometry.h"
#include "comm/last_error.h"
#include "modules/view.h"
#include "user/errors.h"
#include "user/params.h"
#include "user/user_files.h"

namespace user {
namespace {

constexpr int32_t kTrackMinX = 70000000;
constexpr int32_t kTrackMaxX = 140000000;
constexpr int32_t kTrackMinY = 15000000;
constexpr int32_t kTrackMaxY = 60000000;
constexpr size_t kBatchPoints = 12;
// A gap of more hours than this starts a new file.
constexpr int kMaxHourGap = 2;
// Spacing in metres of the recording classes 0-2 (others take class 1).
constexpr int kSpacingMetres[] = {5, 20, 50};
constexpr int kDefaultSpacingMetres = 20;
// Below this scale level the view shows no tracks.
constexpr int kMinTrackScaleLevel = 3;
constexpr int kMaxClipParts = 20;
constexpr const char* kExtensions[] = {".dat", ".Dat", ".DAT"};
constexpr const char* kDefaultExtension = ".dat";

// Kind 0 also marks every single-point object, whatever track it shows.
enum ObjectKind : uint8_t { kRecordedLine = 0, kSinglePoint = 0, kLoadedLine = 1, kReplayedLine = 2 };

// Looks anywhere in the name, for these three spellings alone: "a.dAt" counts as having none, and
// TrackFileName makes it "a.dAt.dat".
bool HasExtension(const std::string& name) {
  for (const char* ext : kExtensions) {
    if (name.find(ext) != std::string::npos) return true;
  }
  return false;
}

// Cuts an extension at the very end of the name only: "trip.dat" gives "trip".
std::string WithoutExtension(const std::string& name) {
  for (const char* ext : kExtensions) {
    const size_t at = name.rfind(ext);
    if (at != std::string::npos && at + std::strlen(ext) == name.size()) return name.substr(0, at);
  }
  return name;
}

// The record as the file keeps it: the GPS point's bytes as they lie in memory, then the two words
// in little-endian order.
TrackPointBytes PointRecord(const tagMEKGPSPOINT& point, int32_t word1, int32_t word2) {
  static_assert(sizeof point == kGpsPointBytes, "a GPS point is 56 bytes");
  TrackPointBytes record{};
  std::memcpy(record.data(), &point, kGpsPointBytes);
  bytes::Writer words;
  words.i32le(word1);
  words.i32le(word2);
  std::memcpy(record.data() + kGpsPointBytes, words.data().data(), words.size());
  return record;
}

// Copies text into a zero-terminated field, cut to fit.
void CopyText(const std::string& text, char* field, size_t size) {
  // size must be at least 1. The terminator costs a byte: a text of 20 bytes in a field of 20
  // keeps 19.
  const size_t length = text.size() < size ? text.size() : size - 1;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

void FillPosition(const TrackPoint& p, tagMEKTRACKPOS* out) {
  *out = tagMEKTRACKPOS{};
  out->x = p.x;
  out->y = p.y;
  // The file's heading is any double: NaN gives 0, a value past the int
  // range is held at its end.
  out->heading = clamp::Truncate<int32_t>(p.heading);
}

// A name without a separator or "..": the separators are looked for in
// whole GBK characters, as the second byte of a double-byte character may be
// 0x5C ('\\', the trail of many common characters) and is no separator.
bool PlainTrackName(const std::string& name) {
  if (name.find("..") != std::string::npos) return false;
  for (size_t at = 0; at < name.size();) {
    const size_t width = GbkCharBytes(name.data(), name.size(), at);
    if (width == 1 && (name[at] == '/' || name[at] == '\\')) return false;
    at += width;
  }
  return true;
}

}  // namespace

// Gives an empty string for a name that is null, empty, too long or holds a path; callers take
// that as a refusal. The added extension counts towards the length.
std::string TrackFileName(const char* name) {
  if (name == nullptr || *name == '\0') return "";
  std::string file(name);
  if (!PlainTrackName(file)) return "";
  if (!HasExtension(file)) file += kDefaultExtension;
  return file.size() < kTrackNameBytes ? file : "";
}

// The bounds themselves belong to the range.
bool InTrackRange(int32_t x, int32_t y) {
  return x >= kTrackMinX && x <= kTrackMaxX && y >= kTrackMinY && y <= kTrackMaxY;
}

void Tracks::Start(const std::string& userFolder, const std::string& trackFolder) {
  Stop();
  userFolder_ = userFolder;
  folder_ = trackFolder;
  // Room for a full recording at once, so running_ need not grow while points come in.
  running_.reserve(kMaxTrackPoints);
}

// Points still waiting in batch_ are dropped here, so StopRecording has to run first if they are
// to reach the file.
void Tracks::Stop() { *this = Tracks(); }

ownedpath::Place Tracks::TrackPlace(const std::string& fileName) const {
  return {userFolder_, "trc/" + fileName};
}

// True means that *track is filled and the file has the current layout. *exists tells a missing
// file or a refused name from a file that is there but cannot be used.
bool Tracks::ReadChecked(const std::string& fileName, TrackFile* track, bool* exists) {
  std::string path;
  *exists = false;
  // Just the success of JoinPath counts here, not the path; the file is reached through
  // TrackPlace.
  if (fileName.empty() || !JoinPath(folder_, fileName, &path) || !FileExists(TrackPlace(fileName))) return false;
  *exists = true;
  std::vector<uint8_t> file;
  const bool whole = ReadWholeFile(TrackPlace(fileName), kMaxTrackFileBytes, &file);
  // An emptied track fails here without being written again.
  if (whole && file.empty()) return false;
  // When the file could not be read whole, its beginning still shows the point count, which
  // decides between keeping and emptying it.
  if (!whole && !ownedpath::ReadStart(TrackPlace(fileName), kTrackPointsOffset, &file)) file.clear();
  if (CountsMoreThanMaxPoints(file)) {
    // Longer than any track this module writes, in either layout: refused,
    // and kept.
    COMM_SetLastError(kErrTrackPointCount);
    return false;
  }
  switch (!whole ? TrackFileState::kDamaged : ParseTrackFile(file, track)) {
    case TrackFileState::kGood: return true;
    // The first reading rewrites the file in the current layout; if that fails, the read fails as
    // well.
    case TrackFileState::kOldLayout: return WriteTrack(fileName, *track);
    case TrackFileState::kDamaged: break;
  }
  SaveFile(TrackPlace(fileName), {});  // a damaged track is emptied, so that later loads fail cleanly
  return false;
}

bool Tracks::WriteTrack(const std::string& fileName, const TrackFile& track) {
  std::string path;
  if (JoinPath(folder_, fileName, &path) && SaveFile(TrackPlace(fileName), BuildTrackFile(track))) return true;
  COMM_SetLastError(kErrFileOpen);
  return false;
}

// Answers 1 also for a point left out because recording is off or the spacing is too small; 0 is
// for coordinates out of range.
int Tracks::Record(const tagMEKGPSPOINT& point, int32_t word1, int32_t word2) {
  const TrackPointBytes record = PointRecord(point, word1, word2);
  const TrackPointFields p = ReadPointFields(record);
  if (!InTrackRange(p.x, p.y)) {
    COMM_SetLastError(kErrBadCoordinate);
    return 0;
  }
  const Params& params = ModuleParams();
  if ((params.flags & kFlagRecording) == 0) {
    batch_.clear();
    fileOpen_ = false;
    return 1;
  }
  // Set by StopRecording. Clearing here and not there keeps the finished recording drawable until
  // the next one brings its first point.
  if (restart_) {
    restart_ = false;
    completed_.clear();
    running_.clear();
  }
  const int spacingClass = params.spacingClass;
  const int spacing = spacingClass >= 0 && spacingClass <= 2 ? kSpacingMetres[spacingClass] : kDefaultSpacingMetres;
  // Measured from the last point kept, so slow driving adds up: at 8 metres an update and a
  // spacing of 20, the points at 8 and 16 are left out and the one at 24 is kept.
  if (hasLast_ && COMM_CalcDistance(last_.x, last_.y, p.x, p.y) <= spacing) return 1;

  const bool knownDate = hasLast_ && (last_.year != 0 || last_.month != 0);
  // Whole hours are compared: after 10:59 a point at 12:59 continues the file, and one at 13:00
  // starts a new one.
  if (knownDate && (p.year != last_.year || p.month != last_.month || p.day != last_.day ||
                    p.hour > last_.hour + kMaxHourGap)) {
    // Must come before StartNewFile, while the name and the info still belong to the old file.
    FlushBatch();
    completed_.clear();
    StartNewFile();
  }
  batch_.push_back(record);
  running_.emplace_back(p.x, p.y);
  // A full track is closed and stays on display as completed_. The flush writes what is left over:
  // 2000 points are 166 batches of 12 and 8 more.
  if (running_.size() >= kMaxTrackPoints) {
    FlushBatch();
    completed_ = running_;
    StartNewFile();
  } else if (running_.size() == 1) {
    recordingInfo_.startTime = PointTimeText(p);
    recordingInfo_.firstX = p.x;
    recordingInfo_.firstY = p.y;
  }
  if (batch_.size() >= kBatchPoints) FlushBatch();
  last_ = p;
  hasLast_ = true;
  return 1;
}

void Tracks::StartNewFile() {
  fileOpen_ = false;
  recordingName_.clear();
  recordingInfo_ = TrackInfoBlock{};
  running_.clear();
}

// Appends batch_ to the recording's file and brings its end data up to date, naming the file when
// none is open. batch_ is empty afterwards whatever the outcome.
bool Tracks::FlushBatch() {
  if (batch_.empty()) return true;
  if (!fileOpen_) {
    // Named after the batch's first point, such as "240507090300.dat".
    recordingName_ = PointTimeText(ReadPointFields(batch_.front())) + kDefaultExtension;
    recordingInfo_.name = recordingName_;
    recordingInfo_.colorIndex = recordingColor_;
    recordingInfo_.shown = 0;
    fileOpen_ = true;
  }
  // A file of the same name (a recording restarted within its second) is
  // appended to, never overwritten.
  TrackFile track;
  bool exists = false;
  if (!ReadChecked(recordingName_, &track, &exists)) {
    // A file longer than 2000 points is refused and kept: the batch is lost
    // rather than the file (a damaged file was emptied, a missing one is new).
    std::vector<uint8_t> kept;
    // One byte is enough to tell a file with content from a missing or emptied one.
    if (ownedpath::ReadStart(TrackPlace(recordingName_), 1, &kept) && !kept.empty()) {
      batch_.clear();
      COMM_SetLastError(kErrFileOpen);
      return false;
    }
    track.points.clear();
  }
  for (const TrackPointBytes& p : batch_) {
    if (track.points.size() >= kMaxTrackPoints) break;
    track.points.push_back(p);
  }
  batch_.clear();
  // There is a last point here: batch_ held at least one, and it was added unless the file was
  // already full.
  const TrackPointFields last = ReadPointFields(track.points.back());
  track.info = recordingInfo_;
  track.info.endTime = PointTimeText(last);
  track.info.lastX = last.x;
  track.info.lastY = last.y;
  return WriteTrack(recordingName_, track);
}

// Writes the part batch first; with fileOpen_ cleared, the next flush names a new file.
void Tracks::StopRecording() {
  FlushBatch();
  restart_ = true;
  fileOpen_ = false;
}

// A file takes the recording colour when it is opened, so a change reaches the next file, but the
// drawn lines at once.
void Tracks::SetDefaultColors(uint16_t recording, uint16_t completed) {
  recordingColor_ = recording;
  completedColor_ = completed;
}

// A lower limit unloads nothing: tracks in higher slots stay loaded and can be found, while new
// ones go below the limit. With 0 no further track can be loaded. The cursor must stay below the
// limit, as Load uses it as an index.
int Tracks::SetMaxLoaded(int32_t count) {
  if (count < 0 || count > kMaxSlots) return 0;
  maxLoaded_ = count;
  if (cursor_ >= maxLoaded_) cursor_ = 0;
  return 1;
}

// Sets the file error only when there is no such file; for one that is there, the error is left to
// ReadChecked.
bool Tracks::ReadNamed(const char* name, std::string* file, TrackFile* track) {
  *file = TrackFileName(name);
  bool exists = false;
  if (ReadChecked(*file, track, &exists)) return true;
  if (!exists) COMM_SetLastError(kErrFileOpen);
  return false;
}

int Tracks::GetInfo(const char* name, tagMEKTRACKINFO* out) {
  std::string file;
  TrackFile track;
  if (out == nullptr) {
    COMM_SetLastError(kErrFileOpen);
    return 0;
  }
  if (!ReadNamed(name, &file, &track)) return 0;
  *out = tagMEKTRACKINFO{};
  const TrackInfoBlock& info = track.info;
  CopyText(info.name, out->name, sizeof out->name);
  CopyText(info.startTime, out->startTime, sizeof out->startTime);
  CopyText(info.endTime, out->endTime, sizeof out->endTime);
  out->firstX = info.firstX;
  out->firstY = info.firstY;
  out->lastX = info.lastX;
  out->lastY = info.lastY;
  out->colorIndex = info.colorIndex;
  out->shown = info.shown;
  return 1;
}

int Tracks::SetShow(const char* name, int32_t flag) {
  std::string file;
  TrackFile track;
  if ((flag != 0 && flag != 1) || !ReadNamed(name, &file, &track)) return 0;
  track.info.shown = static_cast<uint16_t>(flag);
  return WriteTrack(file, track) ? 1 : 0;
}

int Tracks::SetColorIndex(const char* name, int32_t color) {
  std::string file;
  TrackFile track;
  if (!ReadNamed(name, &file, &track)) return 0;
  track.info.colorIndex = static_cast<uint16_t>(color);
  if (!WriteTrack(file, track)) return 0;
  // The loaded copies follow once the file is written, so a failed write leaves them as they were.
  for (TrackSlot& s : slots_) {
    if (s.used && s.name == file) s.colorIndex = track.info.colorIndex;
  }
  return 1;
}

// Does not move the file: it must already lie under the new name. The name stored inside it is
// rewritten, and a slot loaded under the old name takes the new one.
int Tracks::Rename(const char* name, const char* newName) {
  if (name == nullptr || newName == nullptr) return 0;
  const std::string from = TrackFileName(name);
  const std::string to = TrackFileName(newName);
  TrackFile track;
  bool exists = false;
  if (from.empty() || to.empty() || from == to || !ReadChecked(to, &track, &exists)) {
    COMM_SetLastError(kErrFileOpen);
    return 0;
  }
  track.info.name = WithoutExtension(to);
  if (!WriteTrack(to, track)) return 0;
  for (TrackSlot& s : slots_) {
    if (s.used && s.name == from) s.name = to;
  }
  return 1;
}

int Tracks::Slot(const std::string& fileName) const {
  for (int i = 0; i < kMaxSlots; ++i) {
    if (slots_[i].used && slots_[i].name == fileName) return i;
  }
  return -1;
}

// Loads a track or finds it already loaded, makes it current and rewinds the replay. 1 means that
// the slot holds as many points as the file; *out is zeroed first and gets the first point.
int Tracks::Load(const char* name, tagMEKTRACKPOS* out) {
  if (out != nullptr) *out = tagMEKTRACKPOS{};
  const std::string file = TrackFileName(name);
  TrackFile track;
  bool exists = false;
  if (file.empty() || !ReadChecked(file, &track, &exists)) return 0;
  if (track.points.empty()) {
    COMM_SetLastError(kErrTrackPointCount);
    return 0;
  }
  const std::string stored = track.info.name;
  // The stored name may come with or without extension. One that does not fit the file is written
  // anew, and a failure of that write does not stop the load.
  if ((HasExtension(stored) ? stored : stored + kDefaultExtension) != file) {
    track.info.name = WithoutExtension(file);
    WriteTrack(file, track);
  }
  int index = Slot(file);
  if (index < 0) {
    int nextCursor = cursor_;
    // A free slot is taken first; otherwise the cursor goes round: with a limit of 3 and the
    // cursor at 2, slot 2 is reused and the cursor moves to 0.
    for (int i = 0; i < maxLoaded_ && index < 0; ++i) {
      if (!slots_[i].used) index = i;
    }
    if (index < 0) {
      if (maxLoaded_ == 0) return 0;
      index = cursor_;
      nextCursor = (cursor_ + 1) % maxLoaded_;
    }
    // Built apart and put in place whole: memory running out on the way
    // leaves every slot (the one to be reused too) and the cursor as they were.
    TrackSlot slot;
    slot.used = true;
    // A new number for each load lets LoadedSlot notice that a slot was filled again.
    slot.load = ++loads_;
    slot.name = file;
    slot.colorIndex = track.info.colorIndex;
    for (const TrackPointBytes& bytes : track.points) {
      const TrackPointFields f = ReadPointFields(bytes);
      // The track is cut at the first point out of range. The part before it stays loaded and
      // current, though the answer becomes 0.
      if (!InTrackRange(f.x, f.y)) break;
      slot.points.push_back(TrackPoint{f.x, f.y, f.heading});
    }
    slots_[index] = std::move(slot);
    cursor_ = nextCursor;
  }
  current_ = index;
  replayPosition_ = 0;
  const TrackSlot& slot = slots_[index];
  if (slot.points.empty()) return 0;
  if (out != nullptr) FillPosition(slot.points.front(), out);
  return slot.points.size() == track.points.size() ? 1 : 0;
}

// Null once the track was unloaded or its slot holds another load; a load number of 0 stands for
// no track.
const TrackSlot* Tracks::LoadedSlot(int index, uint64_t load) const {
  if (index < 0 || index >= kMaxSlots || load == 0) return nullptr;
  const TrackSlot& s = slots_[index];
  return s.used && s.load == load ? &s : nullptr;
}

const TrackSlot* Tracks::CurrentSlot() const {
  return current_ >= 0 && slots_[current_].used ? &slots_[current_] : nullptr;
}

// replayPosition_ counts the points given out so far, which is also where GetObjects splits the
// line. Past the last point the answer stays 0 until a rewind.
int Tracks::Replay(tagMEKTRACKPOS* out) {
  const TrackSlot* slot = CurrentSlot();
  if (slot == nullptr || replayPosition_ >= slot->points.size()) return 0;
  const TrackPoint& p = slot->points[replayPosition_];
  if (!InTrackRange(p.x, p.y)) return 0;
  ++replayPosition_;
  if (out != nullptr) FillPosition(p, out);
  return 1;
}

int Tracks::EndReplay() {
  if (CurrentSlot() == nullptr) {
    COMM_SetLastError(kErrTrackNotLoaded);
    return 0;
  }
  replayPosition_ = 0;
  return 1;
}

int Tracks::Unload(const char* name) {
  if (name == nullptr) {
    for (TrackSlot& s : slots_) s = TrackSlot{};
    current_ = -1;
    return 1;
  }
  const int index = Slot(TrackFileName(name));
  if (index < 0) {
    COMM_SetLastError(kErrTrackNotLoaded);
    return 0;
  }
  slots_[index] = TrackSlot{};
  if (current_ == index) current_ = -1;
  return 1;
}

int Tracks::IsLoaded(const char* name) const {
  const std::string file = TrackFileName(name);
  return !file.empty() && Slot(file) >= 0 ? 1 : 0;
}

void Tracks::FreeObjects() {
  objects_.clear();
  objectPoints_.clear();
}

namespace {

// Collects the view's pieces of polylines as track objects; each object's
// screen points are copied out of the view's shared buffer.
class ObjectBuilder {
 public:
  ObjectBuilder(const tagMEKMAPOBJECT* mapObject, std::vector<tagMEKTRACKOBJECT>* objects,
                std::vector<std::vector<int32_t>>* points)
      : map_(mapObject), objects_(objects), points_(points) {}

  // A lone point makes no line and becomes a point object. The clipped parts lie one after another
  // in the view's buffer with two values a point, so a part of 4 points moves next on by 8.
  void Line(const std::vector<int32_t>& xy, uint8_t kind, uint16_t color) {
    const int count = static_cast<int>(xy.size() / 2);
    if (count == 1) return Point(xy[0], xy[1], color);
    int32_t* screen = nullptr;
    int32_t partCounts[kMaxClipParts] = {};
    const int parts = VIEW_ClipPolyline(xy.data(), count, &screen, partCounts, map_);
    const int32_t* next = screen;
    for (int i = 0; i < parts && i < kMaxClipParts && next != nullptr; ++i) {
      Add(std::vector<int32_t>(next, next + 2 * partCounts[i]), kind, color);
      next += 2 * partCounts[i];
    }
  }
  void Point(int32_t x, int32_t y, uint16_t color) {
    int32_t screen[2] = {};
    if (VIEW_WorldToScreen(x, y, screen, map_, 0) == 1) Add({screen[0], screen[1]}, kSinglePoint, color);
  }

 private:
  void Add(std::vector<int32_t> screen, uint8_t kind, uint16_t color) {
    // Both lists grow together, so index i of one belongs to index i of the other; the null is
    // replaced once GetObjects has collected them all.
    objects_->push_back(tagMEKTRACKOBJECT{kind, color, static_cast<int32_t>(screen.size() / 2), nullptr});
    points_->push_back(std::move(screen));
  }

  const tagMEKMAPOBJECT* map_;
  std::vector<tagMEKTRACKOBJECT>* objects_;
  std::vector<std::vector<int32_t>>* points_;
};

std::vector<int32_t> Flatten(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  std::vector<int32_t> xy;
  for (const auto& p : pairs) xy.insert(xy.end(), {p.first, p.second});
  return xy;
}

std::vector<int32_t> Flatten(const std::vector<TrackPoint>& points, size_t from, size_t to) {
  std::vector<int32_t> xy;
  for (size_t i = from; i < to; ++i) xy.insert(xy.end(), {points[i].x, points[i].y});
  return xy;
}

}  // namespace

// The objects and their points belong to this class and hold until the next rebuild. When drawing
// is off or the scale level is too low, *out is left as it was.
int Tracks::GetObjects(tagMEKTRACKOBJECT** out, const tagMEKMAPOBJECT* mapObject) {
  if (out == nullptr || mapObject == nullptr || VIEW_GetScaleLevel(mapObject) < kMinTrackScaleLevel ||
      (ModuleParams().flags & kFlagDrawTracks) == 0) {
    return 0;
  }
  FreeObjects();
  ObjectBuilder build(mapObject, &objects_, &objectPoints_);
  if (!running_.empty()) build.Line(Flatten(running_), kRecordedLine, recordingColor_);
  if (!completed_.empty()) build.Line(Flatten(completed_), kLoadedLine, completedColor_);
  for (int i = 0; i < kMaxSlots; ++i) {
    const TrackSlot& s = slots_[i];
    if (!s.used || s.points.empty()) continue;
    const size_t n = s.points.size();
    const size_t replayed = i == current_ ? replayPosition_ : 0;
    if (replayed > 0) build.Line(Flatten(s.points, 0, replayed < n ? replayed : n), kReplayedLine, s.colorIndex);
    if (replayed >= n) continue;
    // Of 10 points with 7 replayed, points 7 to 9 are drawn as a line; with 8 replayed, point 8
    // alone is drawn as a single point.
    if (n - replayed > 2 || replayed == 0) {
      build.Line(Flatten(s.points, replayed, n), kLoadedLine, s.colorIndex);
    } else {
      build.Point(s.points[replayed].x, s.points[replayed].y, s.colorIndex);
    }
  }
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i].points = objectPoints_[i].data();
  *out = objects_.data();
  return static_cast<int>(objects_.size());
}

}  // namespace user
