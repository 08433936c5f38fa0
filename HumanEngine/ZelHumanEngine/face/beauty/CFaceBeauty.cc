/*
 * Holds the state that face filters share for one frame size: lookup tables, debug settings,
 * scratch images, face masks and backup colour planes. The constructor fills the tables, applies
 * the property overrides and sizes the scratch images; a size it refuses leaves those images null.
 * Masks are built and queried by group and slot, and are used only while there is no HSI image.
 * Backup planes are made on demand, and ConvertBackUpHSI2YUV writes their marked pixels back into
 * an NV21 frame and clears them.
 */
#include "face/beauty/CFaceBeauty.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/LogGates.h"
#include "base/Properties.h"
#include "face/beauty/BeautyLog.h"

namespace beauty {

zellog::Gate& FaceProcessLog() {
  static zellog::Gate& gate = hplog::FaceProcess();
  return gate;
}

}  // namespace beauty

namespace {

constexpr int kFullResolutionArea = 307200;  // 640 x 480
// Frames above 8192 x 8192 pixels are refused; sizes stay in int range.
constexpr long long kMaxArea = 8192LL * 8192;

// Makes one block plus a table of row pointers, so rows follow each other without gaps and
// FreeRows can free the block through rows[0]. The contents are not initialised.
template <typename Row>
Row** AllocRows(int width, int height) {
  Row* block = static_cast<Row*>(std::malloc(sizeof(Row) * static_cast<size_t>(width) * height));
  Row** rows = static_cast<Row**>(std::malloc(sizeof(Row*) * static_cast<size_t>(height)));
  if (block == nullptr || rows == nullptr) {
    std::free(block);
    std::free(rows);
    return nullptr;
  }
  for (int y = 0; y < height; ++y) rows[y] = block + static_cast<size_t>(y) * width;
  return rows;
}

template <typename Row>
void FreeRows(Row**& rows) {
  if (rows == nullptr) return;
  std::free(rows[0]);
  std::free(rows);
  rows = nullptr;
}

}  // namespace

CFaceBeauty::CFaceBeauty(int width, int height)
    : m_nWidth(width),
      m_nHeight(height),
      m_fLogit(),
      m_nSigmoid(),
      m_nSigmoidCentre(1956),
      m_nLogit100(),
      m_bHalfFace(false),
      m_pSmoothIntensity(nullptr),
      m_pBackupMask(nullptr),
      m_pBackupHue(nullptr),
      m_pBackupSat(nullptr),
      m_pBackupInt(nullptr),
      m_nAddFaceW(-1),
      m_nAddRed(-1000),
      m_nAddTeethW(-1),
      m_nFaceSmoothMask(1),
      m_bGPUData(false),
      m_pRGBImage(nullptr),
      m_pHSIImage(nullptr),
      m_nGPUStride(0),
      m_nArea(0),
      m_bCPUMask(true),
      m_nExecMode(BEAUTYSHOT_EXEC_MODE_NORMAL),
      m_nGridWidth(0),
      m_nGridHeight(0),
      m_ppGrid(nullptr),
      m_ppFiltered(nullptr),
      m_nBackupArea(0) {
  ZLOGD(beauty::FaceProcessLog(), "CFaceBeauty::CFaceBeauty  w=%d h=%d", width, height);
  // Inverse of the sigmoid below. The loop skips 0 and 255, where the logarithm has no finite
  // value; they are then set to the values of their neighbours 1 and 254, about -6.51 and 6.51.
  for (int i = 1; i < 255; ++i) {
    m_fLogit[i] = static_cast<float>(-std::log(255.0 / i - 1.0) / 0.85);
  }
  m_fLogit[0] = -6.5145111083984375f;
  m_fLogit[255] = 6.5145111083984375f;
  for (int i = 0; i < LOGIT_TABLE_SIZE; ++i) {
    m_nLogit100[i] = static_cast<int>(m_fLogit[i] * 100.0f);
  }
  // Index k stands for a logit of (k - 1956) / 100, matching the scale of m_nLogit100. Grey value
  // 1 has the scaled logit -651, and the formula at 1956 - 651 = 1305 gives 255 / 254.03, cut to 1
  // again.
  for (int k = 0; k < SIGMOID_TABLE_SIZE; ++k) {
    m_nSigmoid[k] = static_cast<int>(
        255.0 / (std::exp(static_cast<float>(k - m_nSigmoidCentre) * -0.85 / 100) + 1.0));
  }
  GetSystemProperty();

  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxArea) return;
  m_nArea = width * height;
  // Up to 640 x 480 pixels the grid has one cell per pixel; above that it has one per 8 x 8 block,
  // rounded up, so 1920 x 1080 gives 240 x 135.
  const bool fullResolution = m_nArea <= kFullResolutionArea;
  const int gridWidth = fullResolution ? width : (width + 7) / 8;
  const int gridHeight = fullResolution ? height : (height + 7) / 8;
  // Without the scratch images the whole-frame filters refuse to run.
  MakeGridRows(gridWidth, gridHeight);
  MakeFilteredRows(width, height);
}

CFaceBeauty::~CFaceBeauty() {
  ZLOGD(beauty::FaceProcessLog(), "CFaceBeauty::~CFaceBeauty");
  delete[] m_pSmoothIntensity;
  m_pSmoothIntensity = nullptr;
  m_bGPUData = false;
  m_pRGBImage = nullptr;
  m_pHSIImage = nullptr;
  DeleteBackupHSIbuffer();
  FreeGridRows();
  FreeFilteredRows();
}

// A missing or out-of-range property leaves the member as it was, so the constructor's values
// stay. The defaults -1 and -1000 lie outside the accepted ranges and remain distinct from a set
// value. The half-face switch can only turn the option on.
void CFaceBeauty::GetSystemProperty() {
  if (base::DebugSwitchOn("persist.debug.camera.halfface")) m_bHalfFace = true;
  auto inRange = [](const char* key, int low, int high) {
    const std::optional<int> value = base::PropertyInt(key);
    return value && *value >= low && *value <= high ? value : std::nullopt;
  };
  if (auto v = inRange("persist.debug.camera.addfacew", 0, 255)) m_nAddFaceW = *v;
  if (auto v = inRange("persist.debug.camera.addred", -255, 255)) m_nAddRed = *v;
  if (auto v = inRange("persist.debug.camera.addteethw", 0, 255)) m_nAddTeethW = *v;
  if (auto v = inRange("persist.debug.camera.fsmthmsk", 1, 255)) m_nFaceSmoothMask = *v;
  if (auto v = inRange("persist.debug.camera.cpumask", 0, 1)) m_bCPUMask = *v == 1;
}

bool CFaceBeauty::AcceptFrame(const unsigned char* frame, int width, int height,
                              const char* filter) {
  if (frame == nullptr || width <= 0 || height <= 0 || (width & 1) != 0 || (height & 1) != 0 ||
      static_cast<long long>(width) * height > kMaxArea) {
    ZLOGE(beauty::FaceProcessLog(), "%s: refused frame %p %dx%d (NV21 needs an even size)",
          filter, static_cast<const void*>(frame), width, height);
    return false;
  }
  return true;
}

void CFaceBeauty::StoreSize(int width, int height) {
  m_nWidth = width;
  m_nHeight = height;
  m_nArea = width * height;
}

bool CFaceBeauty::MakeFilteredRows(int width, int height) {
  FreeFilteredRows();
  m_ppFiltered = AllocRows<unsigned char>(width, height);
  if (m_ppFiltered == nullptr) {
    ZLOGE(beauty::FaceProcessLog(), "CFaceBeauty: no memory for the %dx%d filtered image", width,
          height);
    return false;
  }
  return true;
}

// Frees the old grid first. On failure the stored grid size becomes 0 x 0, so it does not describe
// a grid that is not there.
bool CFaceBeauty::MakeGridRows(int gridWidth, int gridHeight) {
  FreeGridRows();
  m_nGridWidth = gridWidth;
  m_nGridHeight = gridHeight;
  m_ppGrid = AllocRows<unsigned int>(gridWidth, gridHeight);
  if (m_ppGrid == nullptr) {
    ZLOGE(beauty::FaceProcessLog(), "CFaceBeauty: no memory for the %dx%d grid", gridWidth,
          gridHeight);
    m_nGridWidth = m_nGridHeight = 0;
    return false;
  }
  return true;
}

void CFaceBeauty::FreeFilteredRows() { FreeRows(m_ppFiltered); }

void CFaceBeauty::FreeGridRows() { FreeRows(m_ppGrid); }

// Only the pointers are stored; the destructor does not free these images, so they stay the
// caller's. Backup planes are dropped, and ConvertBackUpHSI2YUV writes nothing until they are made
// again.
void CFaceBeauty::UpdateGPUData(unsigned char* rgbImage, unsigned char* hsiImage,
                                int strideInPixels) {
  m_bGPUData = true;
  m_pRGBImage = rgbImage;
  m_pHSIImage = hsiImage;
  m_nGPUStride = strideInPixels;
  DeleteBackupHSIbuffer();
}

void CFaceBeauty::ResetCPUMask() {
  if (HasHSI() || !m_bCPUMask) return;
  for (auto& group : m_faceMask) {
    for (auto& mask : group) mask.Reset();
  }
}

// Mask groups by region kind: 0 whole face, 1 mouth, 2 and 3 above the eyes,
// 4 the band through the face sides and the nose, 5 and 6 the eyes.
void CFaceBeauty::BuildMaskGroup(int group, int slot, FACE_INFO_t& face) {
  static const MASK_ELLIPSE_t kKinds[FACE_MASK_GROUP_NUM] = {
      MASK_ELLIPSE_FACE,       MASK_ELLIPSE_MOUTH,      MASK_ELLIPSE_LEFT_BROW,
      MASK_ELLIPSE_RIGHT_BROW, MASK_ELLIPSE_LOWER_FACE, MASK_ELLIPSE_LEFT_EYE,
      MASK_ELLIPSE_RIGHT_EYE};
  // Only the slot is checked, so group must be a valid index into kKinds.
  if (slot < 0 || slot >= FACE_MASK_SLOT_NUM) return;
  m_faceMask[group][slot].BuildMask(m_nWidth, m_nHeight, face, FACE_MASK_TYPE_LANDMARK_ELLIPSE,
                                    kKinds[group], nullptr, 1.2f, 1.2f);
}

bool CFaceBeauty::InsideMaskGroup(int group, int slot, int x, int y) const {
  if (slot < 0 || slot >= FACE_MASK_SLOT_NUM) return false;
  return m_faceMask[group][slot].IsPixelInMask(fpf_point{x, y, 0.0f}, true);
}

unsigned short CFaceBeauty::MaskGroupWeight(int group, int slot, int x, int y) const {
  if (slot < 0 || slot >= FACE_MASK_SLOT_NUM) return 0;
  return m_faceMask[group][slot].GetNorWeight(fpf_point{x, y, 0.0f});
}

// Without an HSI image exactly one of the global and local checks is true; with one, both are
// false.
bool CFaceBeauty::CheckMaskByCPUGlobalMode(int slot) const {
  return !HasHSI() && m_bCPUMask && slot >= 0 && slot < FACE_MASK_SLOT_NUM;
}

bool CFaceBeauty::CheckMaskByCPULocalMode(int slot) const {
  return !HasHSI() && !CheckMaskByCPUGlobalMode(slot);
}

// Keeps planes whose pixel count matches, so 640 x 480 and 480 x 640 share them, and replaces them
// otherwise. If an allocation fails, the others stay and a later call of the same size retries the
// null ones; IsBackupHSIbufferReady needs all four.
void CFaceBeauty::NewBackupHSIbuffer(int width, int height) {
  if (width <= 0 || height <= 0) return;
  const size_t n = static_cast<size_t>(width) * height;
  if (m_pBackupMask == nullptr && m_pBackupHue == nullptr && m_pBackupSat == nullptr &&
      m_pBackupInt == nullptr) {
    m_nBackupArea = n;
  } else if (n != m_nBackupArea) {
    DeleteBackupHSIbuffer();
    m_nBackupArea = n;
  }
  if (m_pBackupMask == nullptr) m_pBackupMask = new (std::nothrow) unsigned char[n]();
  if (m_pBackupHue == nullptr) m_pBackupHue = new (std::nothrow) unsigned short[n]();
  if (m_pBackupSat == nullptr) m_pBackupSat = new (std::nothrow) unsigned char[n]();
  if (m_pBackupInt == nullptr) m_pBackupInt = new (std::nothrow) unsigned char[n]();
}

void CFaceBeauty::DeleteBackupHSIbuffer() {
  delete[] m_pBackupMask;
  delete[] m_pBackupHue;
  delete[] m_pBackupSat;
  delete[] m_pBackupInt;
  m_pBackupMask = nullptr;
  m_pBackupHue = nullptr;
  m_pBackupSat = nullptr;
  m_pBackupInt = nullptr;
  m_nBackupArea = 0;
}

bool CFaceBeauty::IsBackupHSIbufferReady() const {
  return m_pBackupMask != nullptr && m_pBackupHue != nullptr && m_pBackupSat != nullptr &&
         m_pBackupInt != nullptr;
}

int CFaceBeauty::ConvertBackUpHSI2YUV(unsigned char* frame, int width, int height) {
  if (!IsBackupHSIbufferReady()) return 0;
  if (!AcceptFrame(frame, width, height, "ConvertBackUpHSI2YUV")) return -1;
  const size_t area = static_cast<size_t>(width) * height;
  // The planes are sized for the frame they were made with.
  if (area != m_nBackupArea) return -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      if (m_pBackupMask[i] == 0) continue;
      // Hue is in degrees, six sectors of 60. Hue 90, saturation 255 and intensity 200 give sector
      // 1 and f 0.5, so p is 0, q is 100 and RGB is (100, 200, 0). Below, luma becomes 147, and
      // the shifted and scaled chroma bytes become 94 for V and 44 for U.
      const float H = m_pBackupHue[i] / 60.0f;
      const int sector = static_cast<int>(H) % 6;
      const float f = H - static_cast<int>(H);
      const float V = m_pBackupInt[i];
      const float S = m_pBackupSat[i] / 255.0f;
      const int p = static_cast<int>(V * (1 - S));
      const int q = static_cast<int>(V * (1 - f * S));
      const int t = static_cast<int>(V * (1 - (1 - f) * S));
      const int v = m_pBackupInt[i];
      int R, G, B;
      switch (sector) {
        case 0: R = v, G = t, B = p; break;
        case 1: R = q, G = v, B = p; break;
        case 2: R = p, G = v, B = t; break;
        case 3: R = p, G = q, B = v; break;
        case 4: R = t, G = p, B = v; break;
        default: R = v, G = p, B = q; break;
      }
      const int luma = static_cast<int>(0.299 * R + 0.587 * G + 0.114 * B);
      const int U = static_cast<int>(-0.14713 * R - 0.28886 * G + 0.436 * B);
      const int Vc = static_cast<int>(0.615 * R - 0.51498 * G - 0.10001 * B);
      frame[i] = static_cast<unsigned char>(luma);
      // The 2 x 2 pixels of a block share one V, U pair: with width 640, pixel (5, 3) uses offset
      // 640 + 4 after the luma plane. The last marked pixel of the block sets the colour.
      unsigned char* pair = frame + area + (x & ~1) + static_cast<size_t>(width) * (y / 2);
      pair[0] = static_cast<unsigned char>(static_cast<int>((Vc + 157.0) / 314 * 255));
      pair[1] = static_cast<unsigned char>(static_cast<int>((U + 111.0) / 222 * 255));
    }
  }
  // Clearing the mask keeps a second call from writing the same pixels again.
  std::memset(m_pBackupMask, 0, area);
  std::memset(m_pBackupHue, 0, area * sizeof(unsigned short));
  std::memset(m_pBackupSat, 0, area);
  std::memset(m_pBackupInt, 0, area);
  return 0;
}
