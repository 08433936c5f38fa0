// The probe GPS buffer: up to 60 matched positions of the car recorded while
// probe collection is on (parameter 0x4000), and the thinned selection of
// them the host encodes and uploads.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"
#include "guidemid/midprobe_services.h"

// One recorded position; y comes before x.
struct MidProbeGpsItem {
  int32_t y;  // 1e-6 degree, the matched position
  int32_t x;
  uint8_t hour, minute, second;
  int32_t direction;  // degrees counter-clockwise from east
  int32_t speed;      // km/h
  int32_t valid;      // 1
};

inline constexpr int32_t kMidProbeItems = 60;
// The most items a selection writes; the host's buffer holds at least these.
inline constexpr int32_t kMidProbeSelectionMax = 9;

extern "C" {

// Records the car's matched position: 0; 9 without the buffer or with
// collection off, 13 when 60 items are held, 3 without a position, 8 when
// the position and direction are those of the last item.
GUIDEMID_API int QZMID_AddPCDGPSInfo(void);
// Empties the buffer; 0.
GUIDEMID_API int QZMID_CleanPcdGpsBuf(void);
// Writes the selection into items (room for kMidProbeSelectionMax items
// whatever the capacity: capacity only chooses how many groups of a full
// buffer are written, and whether its last item is), its number into count
// and 0 into word, and empties the buffer: 0. 9 without the buffer; 1 for a
// null pointer or flag 0.
GUIDEMID_API int QZMID_GetComboStrUpload(MidProbeGpsItem* items, int capacity, int* count, int flag, int unused,
                                         int* word);

// Start-up (the buffer allocated when collection is already on) and
// clean-up (the buffer freed).
void MidProbe_Init(void);
void MidProbe_Cleanup(void);

}  // extern "C"
