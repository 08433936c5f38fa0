// Tracks: recording GPS points into track files, loading up to 20 tracks
// into slots, their file information, replay and the track lines of a view.
//
// Track names become file names in the track folder: a name without ".dat",
// ".Dat" or ".DAT" gets ".dat" appended. Names with a path separator or "..",
// and names that do not fit the 200-byte name field or a 260-byte path, are
// refused.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "navi/mek_loc_records.h"
#include "navi/mek_user_records.h"
#include "navi/mek_view_records.h"
#include "ownedpath/ownedpath.h"
#include "user/track_file.h"

namespace user {

// A track point of a loaded slot.
struct TrackPoint {
  int32_t x = 0;
  int32_t y = 0;
  double heading = 0;
};

struct TrackSlot {
  bool used = false;
  // Which load put the track here: a slot is reused by later loads, and a
  // module that keeps a slot number compares this to know it still holds
  // the track it took (0 for an empty slot).
  uint64_t load = 0;
  std::string name;  // file name, with its extension
  uint16_t colorIndex = 0;
  std::vector<TrackPoint> points;
};

// The file name a track name addresses, or "" when it is refused.
std::string TrackFileName(const char* name);
// True for a point inside the range tracks accept (1e-6 degree).
bool InTrackRange(int32_t x, int32_t y);

class Tracks {
 public:
  static constexpr int kMaxSlots = 20;

  // trackFolder is userFolder + "trc" + separator, where the files are read.
  void Start(const std::string& userFolder, const std::string& trackFolder);
  void Stop();

  // The recording step for a point and the two words stored with it; the
  // recording switch and spacing class come from the module parameters.
  int Record(const tagMEKGPSPOINT& point, int32_t word1, int32_t word2);
  // Recording switched off: the buffered points go to the file at once.
  void StopRecording();
  void SetDefaultColors(uint16_t recording, uint16_t completed);
  int SetMaxLoaded(int32_t count);
  int maxLoaded() const { return maxLoaded_; }

  int GetInfo(const char* name, tagMEKTRACKINFO* out);
  int SetShow(const char* name, int32_t flag);
  int SetColorIndex(const char* name, int32_t color);
  int Rename(const char* name, const char* newName);
  int Load(const char* name, tagMEKTRACKPOS* out);
  int Replay(tagMEKTRACKPOS* out);
  // Back to the first point of the current track; 0 (not loaded) when no
  // track is current.
  int EndReplay();
  int Unload(const char* name);
  int IsLoaded(const char* name) const;
  int GetObjects(tagMEKTRACKOBJECT** out, const tagMEKMAPOBJECT* mapObject);

  // The slot replay and track navigation use, or null.
  const TrackSlot* CurrentSlot() const;
  int currentSlot() const { return current_; }
  const TrackSlot& slot(int index) const { return slots_[index]; }
  // The slot while it still holds the track of that load, else null.
  const TrackSlot* LoadedSlot(int index, uint64_t load) const;
  size_t replayPosition() const { return replayPosition_; }
  // Name of the file being recorded ("" when none).
  const std::string& recordingFile() const { return recordingName_; }
  size_t bufferedPoints() const { return batch_.size(); }

 private:
  // Reads a named track file, converting the older layout; on damage the
  // file is emptied and false returned. A "V 2.00" file of more than 2000
  // points is refused (last error 0x8000023) and left as it is.
  bool ReadChecked(const std::string& fileName, TrackFile* track, bool* exists);
  // ReadChecked for a caller's name; a file that does not exist (or a
  // refused name) sets the file-open error.
  bool ReadNamed(const char* name, std::string* file, TrackFile* track);
  bool WriteTrack(const std::string& fileName, const TrackFile& track);
  bool FlushBatch();
  void StartNewFile();
  int Slot(const std::string& fileName) const;
  void FreeObjects();

  ownedpath::Place TrackPlace(const std::string& fileName) const;

  std::string userFolder_;
  std::string folder_;
  // Recording.
  std::string recordingName_;
  TrackInfoBlock recordingInfo_;
  bool fileOpen_ = false;
  std::vector<TrackPointBytes> batch_;
  TrackPointFields last_;
  bool hasLast_ = false;
  std::vector<std::pair<int32_t, int32_t>> running_;
  std::vector<std::pair<int32_t, int32_t>> completed_;
  bool restart_ = false;
  uint16_t recordingColor_ = 0;
  uint16_t completedColor_ = 0;
  // Loaded tracks.
  TrackSlot slots_[kMaxSlots];
  int maxLoaded_ = 5;
  int cursor_ = 0;
  int current_ = -1;
  uint64_t loads_ = 0;  // loads made; numbers TrackSlot::load
  size_t replayPosition_ = 0;
  // Track objects of the last view request.
  std::vector<tagMEKTRACKOBJECT> objects_;
  std::vector<std::vector<int32_t>> objectPoints_;
};

}  // namespace user
