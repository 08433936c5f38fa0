// Start-up and clean-up of the search and user-data services.
#include "guidemid/midsearch_lifecycle.h"

#include "guidemid/midarea.h"
#include "guidemid/midbus.h"
#include "guidemid/midcategory.h"
#include "guidemid/middealer.h"
#include "guidemid/midfavorite.h"
#include "guidemid/midpoi_net.h"
#include "guidemid/midpoi_search.h"
#include "guidemid/midtour.h"
#include "guidemid/midugc.h"

void MidSearch_Startup(void) { MidBus_Startup(); }

void MidSearch_Cleanup(void) {
  MidPoi_Cleanup();
  MidPoiNet_Cleanup();
  MidArea_Cleanup();
  MidCategory_Cleanup();
  MidFavorite_Cleanup();
  MidDealer_Cleanup();
  MidTour_Cleanup();
  MidUgc_Cleanup();
  MidBus_Cleanup();
}
