// Pixel formats and buffer usage bits of the platform's graphics stack.
#pragma once

enum {
  HAL_PIXEL_FORMAT_RGBA_8888 = 1,
  HAL_PIXEL_FORMAT_YCrCb_420_SP = 17,  // NV21
};

enum {
  GRALLOC_USAGE_SW_READ_OFTEN = 0x00000003,
  GRALLOC_USAGE_SW_WRITE_OFTEN = 0x00000030,
  GRALLOC_USAGE_HW_TEXTURE = 0x00000100,
};
