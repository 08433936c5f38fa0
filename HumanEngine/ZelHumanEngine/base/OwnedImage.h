// The library's IplImages: their owner, and the making and cloning of one
// without the header OpenCV loses when the pixels cannot be had
// (common/ownedimage).
#pragma once

#include "ownedimage/OwnedImage.h"

namespace hpimage {

using ownedimage::CloneImage;
using ownedimage::CreateImage;
using ownedimage::ImageRelease;
using ownedimage::OwnedImage;

}  // namespace hpimage
