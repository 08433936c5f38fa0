// Calibration values of the sensor hub as text: one line of blank-separated
// decimal ints, three for the accelerometer (kind 0), 26 for the compass
// (kind 1). The same text goes to the hub's calibrator attributes and to the
// copies kept under /data/misc.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum { CW_CALIBRATOR_ACC = 0, CW_CALIBRATOR_MAG = 1 };
inline constexpr int kCalibratorAccValues = 3;
inline constexpr int kCalibratorMagValues = 26;

// The number of values of a kind.
int CalibratorValueCount(int kind);

// Parses the first line: true when it holds exactly the kind's number of
// ints; otherwise false with every value 0.
bool ParseCalibratorLine(int kind, std::string_view text, int* values);

// The values as one line: blank-separated, then a line end.
std::string FormatCalibratorLine(int kind, const int* values);

// Reads the file (a system path under the root): 0 when its line was read;
// 0 with the values untouched when the file does not open; a negative error
// with every value 0 when the line is short or malformed.
int cw_read_calibrator_file(int kind, const char* path, int* values);
// Writes the values as one line: 0, or -errno / -1 when the file does not open.
int cw_save_calibrator_file(int kind, const char* path, const int* values);

// Writes `text` and a line end to the file (a system path under the root):
// 0, or -errno when the file does not open.
int cw_save_file(const char* path, const char* text);
// Reads the file's first blank-separated word into `out` (`size` bytes with
// its terminating zero): 0; -errno when the file does not open; -EINVAL, with
// `out` empty, when it holds no word or a word longer than `out` can take.
int cw_read_file(const char* path, char* out, size_t size);
