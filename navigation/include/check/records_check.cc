// Compiles every shared navigation record header on its own, so each one
// carries its own includes and its layout assertions are checked by every build.
#include "navi/bridge_records.h"
#include "navi/bus_records.h"
#include "navi/draw_records.h"
#include "navi/mek_records.h"
#include "navi/traffic_records.h"
#include "navi/view_record.h"
