// The flight-ticket service of the value-added services.
#pragma once

#include <stdint.h>

#include "guidenet/qz_common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VAS_API __attribute__((visibility("default")))

typedef struct FlightTicketRequest {
  char departure[12];  // GBK city name
  char arrival[12];    // GBK city name
  char go[10];         // outward date text
  char returnDate[10];
  char airline[2];     // GBK
  char returnFlight;   // '1': with a return flight
  QZCommonParam common;
} FlightTicketRequest;

typedef struct FlightStop {
  char city[13];
  char port[21];
  char time[20];
} FlightStop;

typedef struct FlightFare {
  int32_t amount;
  char* desc;  // owned, empty when the answer has none
  float rate;
  char fareClass[4];
} FlightFare;

enum FlightDirection { FLIGHT_OUTBOUND = 1, FLIGHT_INBOUND = 2 };

typedef struct FlightTicket {
  int32_t direction;
  int32_t fareCount;
  FlightFare* fares;  // by amount, ascending
  char number[7];
  char airline[33];
  char craft[10];
  FlightStop departure;
  FlightStop arrival;
} FlightTicket;

// Room a flight request needs in common.buffer.
#define FLIGHT_REQUEST_MAX 512

// Writes the request into common.buffer; 1, or 0 (nothing written) without
// departure, arrival and go (and the return date when returnFlight is '1').
VAS_API int QZ_FlightTicket_CombStr(FlightTicketRequest request);
// Reads a flight answer: the outbound flights by departure time, then the
// inbound ones likewise. Result codes as the stock answer's.
VAS_API int QZ_FlightTicket_Parse(const char* answer, int length, FlightTicket** flights, int* count, char* message);
VAS_API int QZ_Free_FlightTicket(FlightTicket* flights, int count);

#ifdef __cplusplus
}
#endif
