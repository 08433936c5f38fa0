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

// The debug pictures both classes draw. Each returns false only when the
// picture cannot be drawn (the caller logs that); a file that cannot be
// written is skipped quietly.
bool WriteGray(const std::string& systemPath, unsigned char* buffer, int width, int height);
bool WriteMaskOverColour(const std::string& systemPath, const IplImage* colour, unsigned char* mask, int width,
                         int height, float colourWeight, float maskWeight);
bool PutText(IplImage* image, const char* text, CvScalar colour);

}  // namespace humanseg_debug
