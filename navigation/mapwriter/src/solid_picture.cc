/*
 * Builds a picture with one 16-bit colour and an alpha of 31 throughout, so both arrays hold width
 * * height entries.
 */
#include "mapwriter/solid_picture.h"

#include <cstddef>

namespace mapwriter {

PackPicture SolidPicture(uint32_t id, int32_t width, int32_t height, uint16_t colour) {
  PackPicture picture;
  picture.id = id;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(size_t(width) * size_t(height), colour);
  picture.alpha.assign(size_t(width) * size_t(height), 31);
  return picture;
}

}  // namespace mapwriter
