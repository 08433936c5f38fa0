// The caller's records of the main/front merge.
#pragma once

// A placement rectangle: left, top, right, bottom. Entry 0 of the caller's
// array is the rectangle of the main photo (full pixels) that receives the
// front person, read and rewritten by the merge; entry 1, when there is one,
// receives the selected front face in front working pixels, or four -1.
struct front_coordi {
  int left;
  int top;
  int right;
  int bottom;
};

// Six words on the device; pointers are native here.
struct human_merge_input_data_t {
  int rotation;         // in: device rotation, 0, 90, 180 or 270 degrees
  float* pGSensor;      // in: three floats, the g-sensor reading (may be null)
  int* pFrontFaceRect;  // in: left, top, width, height of the face hint in the
                        //     mirrored front photo (may be null: face 0)
  unsigned char* pResult;  // in: receives the merge result blob
  int maskLen;          // out: length of the blob's mask part
  int resultLen;        // in: capacity of pResult in bytes;
                        // out: length of the blob up to its mask part
};
