// Debug pictures of the imaging engines: encoded in memory and written through
// debugfile, so a picture lands only under the configured root, owner-only,
// never through a symbolic link. Nothing here throws.
#pragma once

#include <opencv2/core/core_c.h>

#include <string>

namespace debugimage {

// Encodes `image` in the format `ext` names (".jpg", ".bmp", ...) and writes it
// to the system path; false when it cannot be encoded or written.
bool Write(const std::string& systemPath, const CvArr* image, const char* ext = ".jpg");

// A caller-given text made fit to be part of a file's base name: every byte
// other than a letter, digit, '-' or '_' becomes '_', so no part can name
// a folder or a hidden file.
std::string SafeNamePart(const char* text);

}  // namespace debugimage
