// Track files from outside: the reader must refuse damage without reading
// past the bytes, and what it accepts must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "user/track_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  user::TrackFile track;
  const user::TrackFileState state = user::ParseTrackFile(file, &track);
  if (state == user::TrackFileState::kDamaged) return 0;
  if (track.points.size() > user::kMaxTrackPoints) __builtin_trap();
  const std::vector<uint8_t> written = user::BuildTrackFile(track);
  user::TrackFile again;
  if (user::ParseTrackFile(written, &again) != user::TrackFileState::kGood) __builtin_trap();
  if (again.points != track.points || again.info.name != track.info.name ||
      again.info.colorIndex != track.info.colorIndex || user::BuildTrackFile(again) != written) {
    __builtin_trap();
  }
  return 0;
}
