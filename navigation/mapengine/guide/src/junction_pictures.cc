// Junction pictures of guidance points and where a junction view of the
// guided route starts and ends.
#include <algorithm>

#include "guide/guide_data.h"
#include "guide/junction_view.h"
#include "guide/route_object.h"
#include "guide/route_progress.h"
#include "modules/icon.h"

namespace guide {
namespace {

constexpr uint8_t kPicturesChecked = 0x01;  // point flag byte 44 bit 0
constexpr int32_t kJunctionPictureKind = 0;
constexpr int32_t kViewEndMetres = 5;

bool PictureExists(int32_t id, int32_t roadKey) {
  int32_t junctionClass = 0;
  return ICON_CheckPicture(kJunctionPictureKind, id, roadKey, &junctionClass) == 1;
}

}  // namespace

// Road 100 gives key 200 along its direction and 201 in reverse.
int32_t PictureRoadKey(const tagMEKGUIDEPOINT& p) { return int32_t(p.roadNo) << 1 | (p.reverse != 0 ? 1 : 0); }

// The first call asks the icon module and clears the ids it does not have, right in the point. The
// flag makes later calls rely on that result and just test slot 0.
bool HasJunctionPicture(tagMEKGUIDEPOINT* p) {
  int32_t* ids = p->junctionPictures;
  if ((p->pictureChecks & kPicturesChecked) == 0) {
    p->pictureChecks |= kPicturesChecked;
    const int32_t key = PictureRoadKey(*p);
    // In this case slot 0 needs a partner: it survives only if its own picture exists and at least
    // one of slots 1 and 2 does too.
    if (ids[1] < int32_t(kNoPicture)) {
      if (!PictureExists(ids[0], key)) {
        std::fill(ids, ids + 3, 0);
      } else {
        for (int k = 1; k <= 2; ++k) {
          if (!PictureExists(ids[k], key)) ids[k] = 0;
        }
        if (ids[1] == 0 && ids[2] == 0) ids[0] = 0;
      }
    } else if (!PictureExists(ids[0], key)) {
      ids[0] = 0;  // only a picture the module has is shown
    }
  }
  return ids[0] > 0;
}

// r must be a valid point index. The view first ends 5 metres past the junction; if a later point
// is an ordinary road or a waypoint, the end moves to 5 metres past the start of the first such
// point, so connecting roads and roundabouts between stay inside the view.
JunctionView JunctionViewAt(const tagMEKROUTE& route, int32_t r) {
  JunctionView v;
  v.point = r;
  v.start = PointEnd(route.points[r]);
  v.end = AddMetres(v.start, kViewEndMetres);
  for (int32_t i = r + 1; i < route.pointCount; ++i) {
    const tagMEKGUIDEPOINT& p = route.points[i];
    if (!IsConnectingOrRoundabout(p) || IsWaypointCode(p.maneuver)) {
      v.end = AddMetres(p.startDistance, kViewEndMetres);
      break;
    }
  }
  return v;
}

}  // namespace guide
