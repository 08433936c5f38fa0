// Construction, face access, gravity and the projection matrix of the mask
// transform.
#include "humanseg/persptrans/CPerspTransHumanMask.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/LogGates.h"
#include "face/records/FaceReach.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/persptrans/PerspTransLog.h"
#include "humanseg/persptrans/SimilarityMath.h"

namespace persptrans {
// Sets up the state of the mask transform and turns a gravity vector into the matrix that tilts
// the mask. The constructor copies the mask, takes the centre from the selected face and fills a
// table of Gaussian weights. GetRotateInfo then derives angles from the stored gravity into the
// perspective parameters, which have the form GenAffineMatrix takes, so the angles must be
// computed before the matrix is built from them. The stored gravity is the upright constant,
// whatever the caller passes.
zellog::Gate& kLog = hplog::NullTag();
}  // namespace persptrans

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kFocal = 2000.0f;
// The gravity the transform assumes: the handset upright.
constexpr float kUpright[3] = {10, 0, 0};

}  // namespace

// Only the mask is copied; the front image and the face container are kept as pointers and are not
// freed here, so the container must outlive any face lookup. The centre starts at the middle of
// the frame and stays there when no usable face is found.
CPerspTransHumanMask::CPerspTransHumanMask(int width, int height, unsigned char* mask, IplImage* front,
                                           face_frame_metadata_t* faces, float /*gx*/, float /*gy*/, float /*gz*/)
    : m_nStatus(0),
      m_nWidth(width),
      m_nHeight(height),
      m_yawRatio{},
      m_pSrcMask(nullptr),
      m_pDstMask(nullptr),
      m_perspPara{0, 0, 0, 1.0f, kFocal, {0, 0}, width / 2, height / 2},
      m_affineMatrix{},
      m_gSensor{kUpright[0], kUpright[1], kUpright[2]},
      m_pFrontImg(front),
      m_pFaceInfo(faces),
      m_bExtenBound(false),
      m_nExtenCode(0) {
  ZLOGI(persptrans::kLog, "[PTM] CPerspTransHumanMask::CPerspTransHumanMask  w=%d h=%d", width, height);
  if (width > 0 && height > 0 && mask) {
    size_t size = static_cast<size_t>(width) * height;
    m_pSrcMask = static_cast<unsigned char*>(malloc(size));
    // With bad sizes, a null mask or a failed allocation, `m_pSrcMask` stays null.
    if (m_pSrcMask) memcpy(m_pSrcMask, mask, size);
  }
  SetFaceInfo(faces);
  for (int b = 0; b < 10; ++b) {
    float sigma = 5.0f * (b + 1);
    // Row `b` has sigma 5 to 50 in steps of 5, and the column is the difference plus 128. A
    // difference of 10 in row 0 gives exp(-100 / 50), about 0.135.
    for (int d = -128; d < 128; ++d) m_gaussTable[b][d + 128] = std::exp(-(d * d) / (2 * sigma * sigma));
  }
}

CPerspTransHumanMask::~CPerspTransHumanMask() {
  ZLOGI(persptrans::kLog, "CPerspTransHumanMask::~CPerspTransHumanMask");
  free(m_pSrcMask);
  free(m_pDstMask);
}

// The transform works on the face the caller selected (the container's third
// word, a negative index counting as 0).
bool CPerspTransHumanMask::Landmark(int n, float* x, float* y) const {
  const face_frame_metadata_t* f = m_pFaceInfo;
  if (!f || !f->faces || f->number_of_faces < 1) return false;
  int index = f->reserved < 0 ? 0 : f->reserved;
  // An index past the last face is refused, not clamped: with two faces, index 2 returns false and
  // leaves `x` and `y` unwritten.
  if (index >= f->number_of_faces || !facereach::WithinReach(f->faces[index])) return false;
  *x = static_cast<float>(f->faces[index].landmarks[n].x);
  *y = static_cast<float>(f->faces[index].landmarks[n].y);
  return true;
}

int CPerspTransHumanMask::SetFaceInfo(face_frame_metadata_t* faces) {
  m_pFaceInfo = faces;
  float x, y;
  // Without a usable face the previous centre is kept, and the call still returns 0.
  if (Landmark(landmark::kFaceCentre, &x, &y)) {
    m_perspPara.nCenterX = static_cast<int>(x);
    m_perspPara.nCenterY = static_cast<int>(y);
  }
  return 0;
}

int CPerspTransHumanMask::SetGSensorDate(float, float, float) {
  m_gSensor[0] = kUpright[0];
  m_gSensor[1] = kUpright[1];
  m_gSensor[2] = kUpright[2];
  return 0;
}

int CPerspTransHumanMask::GetDstMask(unsigned char* out) {
  if (!out || !m_pDstMask) return PTM_FAILED;
  // `out` must hold width * height bytes.
  memcpy(out, m_pDstMask, static_cast<size_t>(m_nWidth) * m_nHeight);
  return 0;
}

int CPerspTransHumanMask::GetRotateInfo() {
  float gx = m_gSensor[0], gy = m_gSensor[1], gz = m_gSensor[2];
  // A zero vector has no direction, so 1 is returned and the angles keep their old values.
  if (gx == 0 && gy == 0 && gz == 0) return 1;
  const float toDegrees = 180.0f / 3.14159f;
  // The test for zeros keeps the divisor from being zero; the X angle below has the same guard.
  m_perspPara.fAngleZ = (gx == 0 && gz == 0) ? 0 : std::atan(gy / fastSqrt(gx * gx + gz * gz)) * toDegrees;
  // Upright gravity (10, 0, 0) gives 0, and (0, 0, 10) gives 90, which the next line negates when
  // `gz` is negative.
  float ax = (gy == 0 && gz == 0) ? 0 : 90 - std::atan(gx / fastSqrt(gy * gy + gz * gz)) * toDegrees;
  m_perspPara.fAngleX = gz < 0 ? -ax : ax;
  m_perspPara.fAngleY = 0;
  ZLOGE(persptrans::kLog, "[PTM] - RotateInfo SUCCESS X: %f, Y: %f, Z: %f", m_perspPara.fAngleX,
        m_perspPara.fAngleY, m_perspPara.fAngleZ);
  return 0;
}

int CPerspTransHumanMask::GenAffineMatrix(t_perspectpara* para, t_affinematrix* matrix) {
  if (!para || !matrix) return PTM_MATRIX_FAILED;
  // Degrees become radians with the sign turned, so the matrix applies the opposite of each
  // measured angle.
  float ax = -para->fAngleX * kPi / 180, ay = -para->fAngleY * kPi / 180, az = -para->fAngleZ * kPi / 180;
  float sx = std::sin(ax), cx = std::cos(ax), sy = std::sin(ay), cy = std::cos(ay), sz = std::sin(az),
        cz = std::cos(az);
  float* m = matrix->m;
  m[0] = cy * cz;
  m[1] = cy * sz;
  m[2] = -sy;
  m[3] = sx * sy * cz - cx * sz;
  m[4] = sx * sy * sz + cx * cz;
  m[5] = sx * cy;
  m[6] = cx * sy * cz + sx * sz;
  m[7] = cx * sy * sz - sx * cz;
  m[8] = cx * cy;
  m[9] = m[10] = m[11] = 0;
  if (para->fFocal == 0) return PTM_MATRIX_FAILED;
  // The last row is the rotation's third column divided by the focal length, which gives the
  // perspective. With all angles 0 the rotation is the identity and `m[14]` is 1 / 2000 = 0.0005
  // at the default focal length.
  m[12] = m[2] / para->fFocal;
  m[13] = m[5] / para->fFocal;
  m[14] = m[8] / para->fFocal;
  m[15] = 1;
  return 0;
}
