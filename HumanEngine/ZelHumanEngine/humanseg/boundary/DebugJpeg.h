// Debug image files of the boundary matting and the hair detection.
//
// Images are written only while the property "persist.debug.camera.humanseg"
// reads 1, as JPEG, under the configured root (platform::RootPath), readable
// by the owner alone (0600), never through a symbolic link.
#pragma once

#include <opencv2/core/core_c.h>

#include <string>

namespace humanseg_debug {

bool Enabled();

// Encodes the image and writes it to the system path (mapped into the root);
// false when the image cannot be encoded or the file cannot be written.
bool WriteJpeg(const std::string& systemPath, const CvArr* image);

// The debug pictures both classes draw. Each returns false only when the
// picture cannot be drawn (the caller logs that); a file that cannot be
// written is skipped quietly, as WriteJpeg's result says.
bool WriteGray(const std::string& systemPath, unsigned char* buffer, int width, int height);
bool WriteMaskOverColour(const std::string& systemPath, const IplImage* colour, unsigned char* mask, int width,
                         int height, float colourWeight, float maskWeight);
bool PutText(IplImage* image, const char* text, CvScalar colour);

// A caller-given text made fit to be part of a file's base name: every byte
// other than a letter, digit, '.', '-' or '_' becomes '_'.
std::string SafeNamePart(const char* text);

}  // namespace humanseg_debug
