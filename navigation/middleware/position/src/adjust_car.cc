// Placing the car at a point by hand: the map, positioning, guidance and the
// view take it, the safety searches and the prompts run there, and the main
// map is brought back to it.
#include "exportguard/export_guard.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midsafe_services.h"
#include "guidemid/midutil.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_fix_services.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_loc.h"
#include "navi/mek_loc_records.h"

namespace {

constexpr int32_t kHeadingScale = 100;  // degrees to 1/100 degree
constexpr int32_t kMoveToPoint = 1;
constexpr int32_t kMoveToCar = 2;

}  // namespace

int QZMID_AdjustCar(int x, int y, int heading) try {
  tagMEKLOCINFO location{};
  location.x = x;
  location.y = y;
  location.heading = heading;
  const tagMEKGPSPOINT noFix{};
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  MEK_MAP_SetLocInfo(&location, main);
  MidView_StoreCarPosition(&location);
  const tagMEKCARPOS car{x, y, static_cast<int32_t>(static_cast<int64_t>(heading) * kHeadingScale), 0};
  MEK_LOC_SetCarPos(&car);
  MEK_GUIDE_SetLocInfo(&location, &noFix);
  MidSafe_SearchAhead(0, nullptr);
  MidSafe_CheckUserPoints();
  MidSafe_PlayAlertSound();
  MidTmcPrompt_Announce();
  MEK_MoveMap(nullptr, kMoveToPoint, x, y);
  MEK_MoveMap(nullptr, kMoveToCar, 0, 0);
  const int result = QZMID_SetShowPOIName(0);
  MidView_SetObjectSlot(nullptr, kMidViewFollowsCar);
  return result;
} EXPORT_GUARD(-1)
