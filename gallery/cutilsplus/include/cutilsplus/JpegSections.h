// What the camera's maker block of a (hybrid) JPEG tells, as readJpegSections
// finds it. One declaration for every library that reads or patches the block.
#pragma once

#include <stdint.h>

struct tagEXIF_Data {
  int32_t vcm;
  int32_t focusAreaX;
  int32_t focusAreaY;
  int32_t focusAreaWidth;
  int32_t focusAreaHeight;
  int32_t timeStampSec;
  int32_t timeStampMsec;
  int32_t focusDistance;
  int32_t calSize;
  uint8_t* calData;  // inside the caller's buffer, not owned
  int32_t condition;
  int32_t conditionOffset;  // from the start of the buffer
  int32_t tag3DOffset;      // from the start of the buffer
  uint32_t tag3D;
  int32_t orientation;  // degrees
  int32_t rotation;
  int32_t OTPcalSize;
  uint8_t* OTPcalData;  // inside the caller's buffer, not owned
  int32_t width;        // EXIF PixelXDimension
  int32_t height;       // EXIF PixelYDimension
};

// Finds the maker block in the first APP1 segment of the JPEG in `buffer` and
// fills the fields whose records and tags it meets; the caller clears `record`
// first. Pointers and offsets refer to `buffer`, which is never written.
// Returns 1 when the block was found and all its records read, else 0.
__attribute__((visibility("default"))) int readJpegSections(uint8_t* buffer, uint32_t length,
                                                            tagEXIF_Data& record);
