// The place a record of the user's space or a friend's space carries.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SpacePlace {
  char poi_id[50];
  char name[128];     // GBK
  char address[256];  // GBK
  char tel[128];
  int32_t longitude;  // 1e-6 degree
  int32_t latitude;
  char typecode[20];
  char type[128];  // GBK
  char deep[24];   // only the first character is set
} SpacePlace;

#ifdef __cplusplus
}
#endif
