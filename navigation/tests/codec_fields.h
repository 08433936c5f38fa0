// Every field of every record a codec parse handed out, as one text: what a
// parse answered with memory short is compared with the answer read with
// every block granted. Test tooling.
#pragma once

#include <string>

#include "guidenet/user_archive.h"
#include "guidenet/user_poi.h"
#include "guidenet/vas_flight.h"
#include "guidenet/vas_places.h"

namespace codecfields {

// Each text opens with the record count and "," ("2,|..."), so that a test
// can check its reference by a hand count.
std::string Fields(const ArchSpaceItem* items, int count);
std::string Fields(const ParkingLot* lots, int count);
std::string Fields(const FlightTicket* flights, int count);
// The search's total and lists (places, then roads, then crossings), and the
// suggestions the codec keeps for QZ_GetPoiSuggestion.
std::string Fields(const PoiSearchResult& result);

}  // namespace codecfields
