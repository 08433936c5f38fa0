// Software decoding of both images, the resolution check, rotation, the 16:9
// cut and the conversion into working-size YUV 4:4:4 planes.
#include <cutilsplus/Alloc.h>
#include <cvext/BandedCv.h>
#include <cvext/MemImage.h>
#include <duallens/ResolutionTable.h>
#include <ownedimage/OwnedImage.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <cstring>
#include <exception>

#include "convert/ColorConvert.h"
#include "convert/ImageOps.h"
#include "engine/LightDualLens.h"
#include "servicelog/ServiceLog.h"
#include "EngineShared.h"

namespace android {

namespace {

using depthmap::ServiceLog;

constexpr int kColour = 1;
// A main image of any table entry but the first is scaled to this size.
constexpr int kScaledLong = 2688;
// 2688 / 16 * 9 is 1512, so a scaled picture passes the width test and needs no cut. A portrait
// one is 1512 wide, which is no multiple of 16, until the turn makes it 2688 wide.
constexpr int kScaledShort = 1512;
// Rows an image may exceed 16:9 by before it is cut.
constexpr int kCutTolerance = 2;
constexpr int kPlanes = 3;
constexpr int kRgbaBytes = 4;

// Depth and channels are taken from `like` because cvResize needs both images of one type. An
// allocation that throws comes back as null, so callers have a single failure to test.
ImagePtr MakeImage(int width, int height, const IplImage* like) {
  try {
    return ImagePtr(ownedimage::CreateImage(cvSize(width, height), like->depth, like->nChannels));
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The top width x (width / 16 x 9) rows, when the height is off 16:9 by more
// than the tolerance (a wider image is copied whole).
ImagePtr CutTo16By9(ImagePtr image) {
  // The division is exact because the caller has already refused widths that are not multiples of
  // 16. A 4096 x 3072 picture has a target of 2304 and loses its lowest 768 rows.
  const int target = image->width / 16 * 9;
  if (std::abs(image->height - target) <= kCutTolerance) return image;
  ZLOGI(ServiceLog(), "CUTLINE START");
  const int rows = image->height < target ? image->height : target;
  ImagePtr cut = MakeImage(image->width, rows, image.get());
  if (!cut) return nullptr;
  // Rows are copied one at a time because widthStep may include padding and may differ between the
  // two images. The byte count holds for 8-bit channels.
  for (int y = 0; y < rows; ++y)
    std::memcpy(cut->imageData + size_t(y) * cut->widthStep, image->imageData + size_t(y) * image->widthStep,
                size_t(image->width) * image->nChannels);
  return cut;
}

}  // namespace

// The table lists sizes with the long side first, so a portrait picture of 3000 x 4000 is looked
// up as 4000 x 3000. mPortrait must therefore be set before the decode. Only an exact match
// counts, and mResolutionIndex keeps its earlier value when there is none.
bool LightDualLens::findMatchResSet(int width, int height) {
  const int w = mPortrait ? height : width;
  const int h = mPortrait ? width : height;
  for (int i = 0; i < ResolutionNum; ++i) {
    if (ResolutionTable[i][kResolutionWidth] == w && ResolutionTable[i][kResolutionHeight] == h) {
      mResolutionIndex = i;
      ZLOGE(ServiceLog(), "Resolution(Main) is found %d", i);
      return true;
    }
  }
  ZLOGE(ServiceLog(), "Resolution isn't found, unsupport main image");
  return false;
}

// The caller owns the returned image. The sizes are set to zero before decoding, so after a failed
// decode they cannot be mistaken for valid ones. They describe the picture after the turn and the
// cut, unlike the decoded sizes left in src.
IplImage* LightDualLens::decodeImage(tagHybridSourceStr& src, uint16_t* width, uint16_t* height, uint32_t* pixels) {
  if (!src.data) {
    ZLOGE(ServiceLog(), "No source defined");
    return nullptr;
  }
  if (!width || !height) {
    ZLOGE(ServiceLog(), "No valid input parameters");
    return nullptr;
  }
  *width = *height = 0;
  if (pixels) *pixels = 0;
  IplImage* image = decodeToWorkingImage(src);
  if (!image) return nullptr;
  *width = uint16_t(image->width);
  *height = uint16_t(image->height);
  if (pixels) *pixels = uint32_t(image->width) * uint32_t(image->height);
  return image;
}

IplImage* LightDualLens::decodeToWorkingImage(tagHybridSourceStr& src) {
  ImagePtr image(cvLoadImageFromMem(src.data, src.size, kColour));
  if (!image) return nullptr;
  ZLOGE(ServiceLog(), "Decode done! W/H: (%d/%d), Channel(%d), Angle(%d)", image->width, image->height,
        image->nChannels, src.rotationType);
  // Only the main picture asks for this check. The secondary one is decoded on a worker at the
  // same time and must not write the resolution members, which belong to the main picture.
  if (src.checkResolution) {
    mResolutionUnsupported = !findMatchResSet(image->width, image->height);
    if (mResolutionUnsupported) return nullptr;
    if (mResolutionIndex > 0) {
      ImagePtr scaled = mPortrait ? MakeImage(kScaledShort, kScaledLong, image.get())
                                  : MakeImage(kScaledLong, kScaledShort, image.get());
      if (!scaled) {
        ZLOGE(ServiceLog(), "Failed to create scaled image");
        return nullptr;
      }
      cvResize(image.get(), scaled.get(), CV_INTER_LINEAR);
      image = std::move(scaled);
    }
  }
  // Taken after scaling but before the turn: a portrait picture scaled to 1512 x 2688 is recorded
  // so, although a quarter turn then makes it 2688 x 1512.
  src.decodedWidth = image->width;
  src.decodedHeight = image->height;
  if (src.rotationType != 0) {
    ImagePtr rotated(rotate_image(image.get(), src.rotationType));
    if (!rotated) {
      ZLOGE(ServiceLog(), "Failed to rotate image...");
      return nullptr;
    }
    image = std::move(rotated);
  }
  // Tested only after the turn, which may swap the sides; the cut below relies on it for an exact
  // 16:9 height.
  if (image->width % 16 != 0) {
    ZLOGE(ServiceLog(), "Should not be here. Width mod 16 != 0");
    return nullptr;
  }
  return CutTo16By9(std::move(image)).release();
}

// Stretches the image to width x height without regard to its proportions and writes it to *planes
// as three full-size planes, one after the other. The target must hold 3 * width * height bytes
// and is written only if the conversion succeeds. Returns 1 on success and 0 on failure.
int LightDualLens::scaleAndColorTransform(IplImage* image, uint32_t width, uint32_t height, void* spare,
                                          uint8_t** planes) {
  if (!image || !planes || !*planes || width == 0 || height == 0) return 0;
  const size_t pixels = size_t(width) * height;
  MallocPtr<uint8_t> rgba(
      static_cast<uint8_t*>(M_32bitAlignedMalloc(pixels * kRgbaBytes, kAllocFlags, "Scaled Image clip RGB888 data")));
  if (!rgba) {
    ZLOGE(ServiceLog(), "Failed to assign memory for Image clip");
    return 0;
  }
  if (uint32_t(image->width) == width && uint32_t(image->height) == height) {
    copyFromIplImgToRGBA(image, rgba.get());
  } else {
    ImagePtr scaled = MakeImage(int(width), int(height), image);
    if (!scaled) {
      ZLOGE(ServiceLog(), "Failed to create scaled image");
      return 0;
    }
    cvResize(image, scaled.get(), CV_INTER_LINEAR);
    copyFromIplImgToRGBA(scaled.get(), rgba.get());
  }

  M_ImagePlane in{width, height, 0, width * kRgbaBytes, rgba.get()};
  MallocPtr<M_ImagePlane> out(static_cast<M_ImagePlane*>(M_32bitAlignedMalloc(
      kPlanes * sizeof(M_ImagePlane), kAllocFlags, "M4xVSS_internalConvertRGBtoYUV: Output plane YUV")));
  if (!out) {
    ZLOGE(ServiceLog(), "Failed to assign memory for yuvPlane");
    return 0;
  }
  MallocPtr<uint8_t> yuv(static_cast<uint8_t*>(M_32bitAlignedMalloc(kPlanes * pixels, kAllocFlags, "imageClip YUV data")));
  if (!yuv) {
    ZLOGE(ServiceLog(), "Failed to assign memory for yuvPlane[0].pac_data");
    return 0;
  }
  // In 4:4:4 no plane is subsampled, so plane p starts at p * pixels: for 960 x 540 that is 0,
  // 518400 and 1036800.
  for (int p = 0; p < kPlanes; ++p) out.get()[p] = {width, height, 0, width, yuv.get() + p * pixels};
  const int converted = M_RGBA8888toYUV444(&in, out.get(), nullptr);
  if (converted == 0) std::memcpy(*planes, yuv.get(), kPlanes * pixels);
  ZLOGI(ServiceLog(), "Converting from RGB to YUV: 0x%x\n", unsigned(converted));
  // The converter reports success as 0, while this method's callers expect 1.
  return converted == 0 ? 1 : 0;
}

int LightDualLens::M_RGBA8888toYUV444(M_ImagePlane* in, M_ImagePlane* out, void* spare) {
  return depthmap::Rgba8888ToYuv444(in, out);
}

int LightDualLens::M_RGBA8888toYUV420(M_ImagePlane* in, M_ImagePlane* out, void* spare) {
  return depthmap::Rgba8888ToYuv420(in, out);
}

// Decodes the secondary picture into mSubImage and mSubPlanes, on a worker or directly in
// decodeBoth when no thread could be started. It returns nothing: decodeBoth joins the worker and
// then judges by mSubImage and its sizes.
void LightDualLens::threadFuncCase1() {
  prctl(PR_SET_NAME, "DualLensDecode", 0, 0, 0);
  if (!mHybrid) {
    ZLOGE(ServiceLog(), "Failed to decode sub image. Or get its width/height");
    return;
  }
  tagHybridSourceStr source{mHybrid->subData, int32_t(mRotationType), mHybrid->subSize, 0, 0, false};
  // decodeBoth sets this flag when the main picture fails. It is tested here and again before the
  // conversion, so that work no longer needed is skipped.
  if (!mDecodeFailed) {
    mSubImage.reset(decodeImage(source, &mSubWidth, &mSubHeight, nullptr));
  }
  if (mSubImage && mSubWidth != 0 && mSubHeight != 0 && !mDecodeFailed) {
    uint8_t* planes = mSubPlanes.get();
    scaleAndColorTransform(mSubImage.get(), mWidth, mHeight, nullptr, &planes);
    // The extra half turn comes after the planes are filled, so it changes mSubImage alone.
    // decodeBoth treats the main picture the same way, which keeps the two images in step.
    if (mRotationType == kRotate180 || mRotationType == kRotate270) {
      ImagePtr turned(rotate_image(mSubImage.get(), kRotate180));
      if (turned)
        mSubImage = std::move(turned);
      else
        ZLOGE(ServiceLog(), "Failed to rotate image...");
    }
  } else {
    ZLOGE(ServiceLog(), "Failed to decode sub image. Or get its width/height");
  }
}

}  // namespace android
