// The accelerometer's user offsets, "/data/misc/AccOffset.txt": text lines of
// three blank-separated tokens, a key, any word and a float,
//   AO.x = 3
//   AO.y = -2
//   AO.z = 0
// and the BMA250 driver attribute that takes them as one packed word.
#pragma once

#include <stdio.h>

inline constexpr const char* kAccOffsetFile = "/data/misc/AccOffset.txt";
inline constexpr const char* kBoschKValueFile = "/sys/class/zel_g_sensor/g_sensor/set_k_value";

struct _ACCPRMS {
  float AO[3];  // offsets along x, y, z in sensor counts
};

// Reads the next line and, when its key is `key`, its value: 1 on success.
// A line of fewer than three tokens deletes the offset file; a key mismatch or
// a value that is no int-sized number only fails.
int LoadFloat(FILE* fp, const char* key, float* out);
// Reads "<prefix>.x", ".y" and ".z" from three successive lines into out[0..2].
int LoadFvec(FILE* fp, const char* prefix, float* out);
// Reads the whole offset file: 1 on success, 0 when it is missing or bad.
int LoadParametersAcc(_ACCPRMS* prms);

// The word the driver takes: 0x67, then the negated x, y and z offsets as one
// byte each, from the top.
int AccOffsetWord(const _ACCPRMS& prms);
// Writes the word as signed decimal text to the driver: 0 or a negative error.
int set_bma250_bosch_k_value(int word);
