/*
 * Sets up the matting object for one still and drives the refinement from the person mask to the
 * alpha code map. The constructor sizes all buffers, derives pixel distances from the image size
 * and reads the rows of interest from the selected face. lineMatting then copies the inputs into
 * working images, builds the trimap, seeds the alpha map from it and lets the later steps rewrite
 * that map in place. The order matters, since each step reads what earlier ones left in the shared
 * members. The caller's mask is overwritten only at the very end.
 */
#include "humanseg/matting/MattingOA.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/LogGates.h"
#include "base/OwnedImage.h"
#include "face/records/FaceReach.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/matting/MattingLog.h"

namespace matting {
// The gate is looked up on the first call only; later calls return the same reference.
zellog::Gate& Log() {
  static zellog::Gate& gate = hplog::NullTag();
  return gate;
}
}  // namespace matting

int MattingOA::runTimesCount = 0;

namespace {

// Unknown pixels that no run walked still hold the start value 255. The run
// builder leaves such a stretch when background bounds it on both sides with
// no foreground between (a scrap of the mask thinner than the trimap's
// erosion, away from the person's foreground in that row): the matting made
// no decision there, so the mask it was given stands instead of an opaque
// pixel of the scene.
void KeepGivenMaskWhereNoRunWalked(const unsigned char* trimap, const unsigned char* given,
                                   unsigned char* alpha, size_t pixels) {
  // Walked pixels get codes of at most 254, so 255 is free to mean untouched. Foreground interior
  // also holds 255, but its trimap value is the foreground code, which the trimap test leaves out.
  constexpr unsigned char kNotWalked = 255;
  for (size_t i = 0; i < pixels; ++i)
    if (trimap[i] > kTrimapUnknownAbove && alpha[i] == kNotWalked) alpha[i] = given[i];
}

// A one-channel image whose rows are exactly `width` bytes, over `storage`.
IplImage* CreatePackedImage(int width, int height, std::vector<unsigned char>& storage) {
  // The header only borrows these bytes, so the vector must not be resized while the image is in
  // use. Setting the step to width avoids the row padding OpenCV would add, which lets the whole
  // image be copied as one block.
  storage.assign(static_cast<size_t>(width) * height, 0);
  IplImage* img = cvCreateImageHeader(cvSize(width, height), IPL_DEPTH_8U, 1);
  cvSetData(img, storage.data(), width);
  return img;
}

}  // namespace

MattingOA::MattingOA(int width, int height, face_frame_metadata_t* faces)
    : m_cfg(MattingTuning::Snapshot()) {
  // A block refused half-way ends the object before its destructor could
  // run: the images made so far go with it.
  try {
    Init(width, height, faces);
  } catch (...) {
    ReleaseImages();
    throw;
  }
}

// A bad size returns before anything is allocated. A missing face still gets all buffers, but in
// both cases m_valid stays false and SetInputs refuses the object.
void MattingOA::Init(int width, int height, face_frame_metadata_t* faces) {
  m_keyword.clear();
  MATTING_LOG("\n oainfo: ver=%s", fileKind.c_str());
  if (width <= 0 || height <= 0) {
    MATTING_LOG("MattingOA: bad image size %d x %d\n", width, height);
    return;
  }
  m_width = width;
  m_height = height;
  m_maskImg = CreatePackedImage(width, height, m_maskData);
  m_trimapImg = CreatePackedImage(width, height, m_trimapData);
  m_spareImg = CreatePackedImage(width, height, m_spareData);
  m_colorImg = hpimage::CreateImage(cvSize(width, height), IPL_DEPTH_8U, 3);
  cvZero(m_colorImg);

  // Distances are given for a shorter side of 1440 and scaled from there. A 1088 x 1920 image has
  // f of about 0.756, so m_trimapDis is 15, m_bgOff80 is 60 and, by integer division, m_cutTol is
  // 7.
  m_scale = std::min(width, height) / 1440.0f;
  const float f = m_scale;
  m_trimapDis = static_cast<int>(20 * f);
  m_cfg.T_reMat_MinTrimapDis = m_trimapDis;
  PublishMattingTuning(T_reMat_MinTrimapDis, m_trimapDis);
  m_upperDil = m_upperEro = m_trimapDis;
  m_lowerDil = 0;
  m_lowerEro = m_trimapDis;
  m_bgOff80 = static_cast<int>(80 * f);
  m_bgOff60 = static_cast<int>(60 * f);
  m_bgOff40 = static_cast<int>(40 * f);
  m_holeLimit = m_trimapDis;
  m_gapLimit = 2 * m_trimapDis;
  m_cutTol = m_fillTol = static_cast<float>(m_trimapDis / 2);
  m_dist30 = static_cast<int>(30 * f);
  m_margin = m_trimapDis;
  m_ellipseLimit = 50;
  m_shoulderIn = std::max(30 * f, static_cast<float>(m_lowerEro));
  m_shoulderOut = std::max(60 * f, static_cast<float>(m_lowerDil));
  m_smoothSamples = 20;

  const FACE_INFO_t* face = nullptr;
  if (faces != nullptr && faces->faces != nullptr) {
    // The record's reserved field selects the face; a negative value means the first, and one past
    // the count leaves no face.
    m_faceIndex = faces->reserved < 0 ? 0 : faces->reserved;
    if (m_faceIndex < faces->number_of_faces) face = &faces->faces[m_faceIndex];
  }
  if (face != nullptr && !facereach::WithinReach(*face)) {
    MATTING_LOG("MattingOA: the selected face lies beyond reach\n");
    face = nullptr;
  }
  if (face == nullptr) {
    MATTING_LOG("MattingOA: no selected face in the face records\n");
  } else {
    m_lm13 = face->landmarks[landmark::kLeftNoseWing];
    m_lm26 = face->landmarks[landmark::kLeftBrowBottom];
    m_lm30 = face->landmarks[landmark::kRightBrowBottom];
    m_lm36 = face->landmarks[landmark::kLeftCheek];
    m_faceCentreX = (m_lm26.x + m_lm30.x) / 2;
    m_eyeRow = m_lm26.y;
    m_chinRowRaw = face->landmarks[landmark::kChin].y;
    // The row is limited only from below the image: a chin at 2000 in 1920 rows gives 1919. A chin
    // above the image stays negative, so users of m_lastRow have to clamp it at 0, while
    // m_chinRowRaw keeps the landmark as it came.
    m_lastRow = std::min(m_chinRowRaw, height - 1);
    m_earRow = (face->landmarks[landmark::kLeftCheek].y + face->landmarks[landmark::kRightCheek].y) / 2;
  }
  m_firstRow = 0;

  // The two skin removal methods exclude each other; the colour model wins when both are switched
  // on.
  if (m_cfg.IsApplyRemoveFgBySkin_FromCY) {
    m_cfg.IsApplySimpleSkin2RemoveFgBySkinAlgo = 0;
    PublishMattingTuning(IsApplySimpleSkin2RemoveFgBySkinAlgo, static_cast<unsigned char>(0));
  }
  // Shoulder matting needs runs down to the last row; without it the rows above the chin are
  // enough.
  m_builderRows = m_cfg.IsApplyShoulderMatting ? height : std::max(0, m_lastRow);
  m_cfg.IsApplyHairAlgoAftAlpha = 0;
  PublishMattingTuning(IsApplyHairAlgoAftAlpha, static_cast<unsigned char>(0));

  m_alphaMap.assign(static_cast<size_t>(width) * height, 0);
  m_maybeHair.assign(height, 0);
  m_rows.assign(height, RowRuns());
  m_leftX.assign(height, 0);
  m_rightX.assign(height, 0);
  for (int s = 0; s < 2; ++s) {
    m_edgeX[s].assign(height, 0);
    m_priorX[s].assign(height, 0);
    m_mark[s].assign(height, 0);
  }

  m_drLimit = m_cfg.IsAlphaCheckByDR ? 0.5f : 999.f;
  AssigF3();
  m_tSkinB = m_tSkinG = m_tSkinR = 0.f;
  if (m_cfg.IsApplyRemoveFgBySkin_FromCY) {
    m_gauss.resize(8 * 256);
    // Eight bell curves with sigma 5 to 40, each centred on 128 and peaking at 1. For i = 1 and j
    // = 138, sigma is 10 and the entry is exp(-0.5), about 0.61.
    for (int i = 0; i < 8; ++i) {
      const double sigma = 5.0 * (i + 1);
      for (int j = 0; j < 256; ++j)
        m_gauss[i * 256 + j] = static_cast<float>(std::exp(-(j - 128.0) * (j - 128.0) / (2 * sigma * sigma)));
    }
  }
  m_chinValid = false;
  m_chinX = m_chinY = m_chinW = m_chinH = 0;
  // Too large for lineMatting's limit of 99, so the head-top step stays off until an ellipse has
  // been fitted.
  m_ellipseErr = 999;
  m_valid = face != nullptr;
}

MattingOA::~MattingOA() { ReleaseImages(); }

// Three of the images are headers over vectors, which free the pixels themselves; only the colour
// image owns its data. The null tests allow for a constructor that stopped half-way.
void MattingOA::ReleaseImages() noexcept {
  if (m_maskImg) cvReleaseImageHeader(&m_maskImg);
  if (m_trimapImg) cvReleaseImageHeader(&m_trimapImg);
  if (m_spareImg) cvReleaseImageHeader(&m_spareImg);
  if (m_colorImg) cvReleaseImage(&m_colorImg);
}

// Stores the colour in the blue, green, red order of the image pixels, or grey 80 when there is
// none. A switched-off hair step is only logged; the colour is stored all the same.
void MattingOA::AssigHairColor(bool noHairColour, rgb_point* hair) {
  if (!m_cfg.IsApplyHairAlgo) MATTING_LOG("Apply Hair Algo flag is false, change it please");
  if (noHairColour || hair == nullptr) {
    MATTING_LOG("no hair color data from Vesk");
    m_hairColor[0] = m_hairColor[1] = m_hairColor[2] = 80;
    return;
  }
  m_hairColor[0] = hair->b;
  m_hairColor[1] = hair->g;
  m_hairColor[2] = hair->r;
}

// Init calls this for the starting colours; a later call discards a hair colour that was set
// before it.
void MattingOA::AssigF3() {
  m_defaultBg[0] = m_defaultBg[1] = m_defaultBg[2] = 30;
  m_hairColor[0] = m_hairColor[1] = m_hairColor[2] = 80;
}

void MattingOA::AssignOutFileKeyWord(const char* keyword) { m_keyword = keyword ? keyword : ""; }

// The mask's size cannot be checked here: the caller must supply width x height bytes without row
// padding. The colour image may have padding, as cvCopy follows each image's own stride.
bool MattingOA::SetInputs(const unsigned char* mask, const IplImage* colour) {
  if (!m_valid) {
    MATTING_LOG("lineMatting: the matting object has no image size or face\n");
    return false;
  }
  if (mask == nullptr || colour == nullptr || colour->width != m_width ||
      colour->height != m_height || colour->nChannels != 3 || colour->depth != IPL_DEPTH_8U) {
    MATTING_LOG("lineMatting: needs a %d x %d mask and 8-bit three-channel image\n", m_width,
                m_height);
    return false;
  }
  cvCopy(colour, m_colorImg);
  std::memcpy(m_maskImg->imageData, mask, m_maskData.size());
  m_colorStride = colour->widthStep;
  return true;
}

int MattingOA::lineMatting(unsigned char* mask, IplImage* colour, bool disableSkinRemoval) {
  try {
    if (!SetInputs(mask, colour)) return -1;
    m_flag = disableSkinRemoval;
    if (disableSkinRemoval) {
      // Nothing switches this back on, so it also holds for later calls on the same object.
      m_cfg.IsApplyRemoveFgBySkinAlgo = 0;
      PublishMattingTuning(IsApplyRemoveFgBySkinAlgo, static_cast<unsigned char>(0));
    }
    // The trimap must exist before the alpha map is seeded from it, and the walk then replaces the
    // seeded values of the unknown pixels it reaches.
    GetrimapImgMask();
    InitialAlphaMap();
    GetMaksByAlpha();
    // The walk covers the rows above the chin; the shoulder band below has its own step.
    const size_t walked = static_cast<size_t>(std::clamp(m_lastRow, 0, m_height)) * m_width;
    // This has to follow the walk, as only then does a remaining 255 show a pixel no run reached.
    // It reads the caller's mask, which still holds the input.
    KeepGivenMaskWhereNoRunWalked(m_trimapData.data(), mask, m_alphaMap.data(), walked);
    // The second pass is an operation of its own (runSecondAlpha); its switch
    // only ever marked its place in the timing.
    unsigned char* workMask = reinterpret_cast<unsigned char*>(m_maskImg->imageData);
    smoothKeepDetail(workMask, m_alphaMap.data(), m_cfg.alphaMapValue_Uncer_Fg);
    filter_ellipse(workMask, m_alphaMap.data());
    initialx_edge();
    if (m_cfg.IsApplyReducedNoiseBoundary) ReducedNoiseBoundary();
    if (m_cfg.IsApplyRefindTopHead && m_ellipseErr < 99) RefindTopHead();
    if (m_cfg.IsApplyReduceWhiteEdge) ReduceWhiteEdge();
    if (m_cfg.IsApplyShoulderMatting) shoulderMatting();
    // The first write to the caller's mask: a failure in an earlier step returns -1 and leaves the
    // mask as it was given.
    std::memcpy(mask, m_alphaMap.data(), m_alphaMap.size());
  } catch (const cv::Exception& e) {
    MATTING_LOG("lineMatting: OpenCV failed: %s\n", e.what());
    return -1;
  } catch (const std::bad_alloc&) {
    MATTING_LOG("lineMatting: out of memory\n");
    return -1;
  }
  return m_width * m_height;
}

void MattingOA::InitialAlphaMap() {
  for (int y = 0; y < m_height; ++y) {
    const unsigned char* t = TrimapRow(y);
    unsigned char* a = AlphaAt(0, y);
    // Foreground code 1 becomes 255, while background 0 and the unknown band's 255 are carried
    // over, so afterwards only the trimap tells interior from unknown.
    for (int x = 0; x < m_width; ++x) a[x] = t[x] == m_fgCode ? 255 : t[x];
  }
}

// --- Image helpers ---

template <typename Fn>
void MattingOA::ForEachPixel(IplImage* img, Fn fn) {
  // Visits only the area shared by the image and the object's size. The callback gets a pointer to
  // the pixel's first channel, and rows are found through the image's own stride.
  const int rows = std::min(m_height, img->height), cols = std::min(m_width, img->width);
  for (int y = 0; y < rows; ++y) {
    unsigned char* row = reinterpret_cast<unsigned char*>(img->imageData) + y * img->widthStep;
    for (int x = 0; x < cols; ++x) fn(row + img->nChannels * x, x, y);
  }
}

void MattingOA::AssiMaskValue(IplImage* img, unsigned char a, unsigned char b) {
  ForEachPixel(img, [&](unsigned char* p, int, int) {
    if (*p == a) *p = b;
  });
}

void MattingOA::AssiMaskValueByAnoMask(IplImage* src, IplImage* dst, unsigned char a,
                                       unsigned char b) {
  // Pixels of dst that lie outside src keep their value.
  ForEachPixel(dst, [&](unsigned char* p, int x, int y) {
    if (x < src->width && y < src->height &&
        static_cast<unsigned char>(src->imageData[y * src->widthStep + x]) == a)
      *p = b;
  });
}

void MattingOA::BWChange(IplImage* img) {
  ForEachPixel(img, [&](unsigned char* p, int, int) {
    for (int c = 0; c < img->nChannels; ++c) p[c] = static_cast<unsigned char>(255 - p[c]);
  });
}

void MattingOA::ChangeImageByMask(IplImage* colour, IplImage* mask) {
  ForEachPixel(colour, [&](unsigned char* p, int x, int y) {
    if (x >= mask->width || y >= mask->height) return;
    // Pixels with a mask value of 240 or more keep their colour; the others fade to a pale tone
    // between 180 and 205, for example 100 to 190.
    if (static_cast<unsigned char>(mask->imageData[y * mask->widthStep + x]) >= 240) return;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(0.1f * p[c] + 180);
  });
}

void MattingOA::ChangeImageByAlphaMask(IplImage* colour, unsigned char* alpha) {
  ForEachPixel(colour, [&](unsigned char* p, int x, int y) {
    // The alpha buffer is read with m_width as its row length, whatever the image's stride. An
    // alpha of 0 gives black and 255 keeps the colour.
    const float s = alpha[y * m_width + x] / 255.0f;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(p[c] * s);
  });
}

void MattingOA::ChangeInputMaskByAlpha(unsigned char* out) {
  std::memcpy(out, m_alphaMap.data(), m_alphaMap.size());
}

void MattingOA::assignImgAPixel(IplImage* img, int x, int y, unsigned char* value, int channels) {
  // Positions outside the image are ignored without a log. The offset below counts in steps of
  // channels, so pass the image's own channel count.
  if (x < 0 || y < 0 || x >= img->width || y >= img->height || channels > img->nChannels) return;
  unsigned char* p =
      reinterpret_cast<unsigned char*>(img->imageData) + y * img->widthStep + channels * x;
  std::memcpy(p, value, channels);
}

void MattingOA::carrcopy(unsigned char* src, unsigned char* dst, int n) {
  // The two ranges must not overlap; a count of zero or less copies nothing.
  if (n > 0) std::memcpy(dst, src, n);
}

void MattingOA::carrout(int* values, int n) {
  for (int i = 0; i < n; ++i) MATTING_LOG("%d ", values[i]);
  MATTING_LOG("\n");
}

void MattingOA::carroutUnsign(unsigned char* values, int n) {
  for (int i = 0; i < n; ++i) MATTING_LOG("%d ", values[i]);
  MATTING_LOG("\n");
}
