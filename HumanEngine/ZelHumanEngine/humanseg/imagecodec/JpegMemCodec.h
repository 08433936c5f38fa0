// libjpeg-turbo over stdio streams: the JPEG reader and writer of the memory
// image codec, which hands them memory streams.
#pragma once

#include <opencv2/core/core_c.h>
#include <stdio.h>

namespace humanseg {

// True when the data starts like a JPEG.
bool IsJpegSignature(const unsigned char* data, size_t size);

// The image size a JPEG's header announces, read without decoding; false when
// the data is not a JPEG or its header cannot be read.
bool ReadJpegSize(const unsigned char* data, size_t size, int* width, int* height);

// Reads a whole JPEG from `in` into a new 8-bit image, grey or BGR as the
// load flags and the data decide. Null when the header or the data cannot be
// read, including data that ends before the image does, and for a picture
// over the pixel budget (PictureSize.h).
IplImage* ReadJpeg(FILE* in, int iscolor);

// Writes an 8-bit 1-, 3- (BGR) or 4-channel (BGRA, alpha dropped) image as a
// quality-95 JPEG to `out`. False when libjpeg or the stream fails.
bool WriteJpeg(FILE* out, const IplImage* image);

}  // namespace humanseg
