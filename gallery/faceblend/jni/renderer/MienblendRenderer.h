// The face merge renderer: from 44 feature points per face it builds a
// 116-point mesh over photo 0, aligns face 1 onto face 0 by a similarity
// transform, moves the mesh toward the aligned face 1 as the mix ratio grows,
// and draws in two passes (a soft face mask at a third of the view size, then
// the blend of both photos through the mesh), on screen or into an
// off-screen save target.
//
// Points are normalised: x = px / width, y = 1 - py / height (y upward).
// Vertices are clip coordinates (2x - 1, 2y - 1, 0, 1).
//
// Threading: none of its own. Every GL call needs the caller's OpenGL ES 2.0
// context current on the calling thread; the owner serialises all calls.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <vector>

namespace mienblend {

struct FacePoint {
  float x;
  float y;
};

constexpr int kInputPoints = 44;
constexpr int kMeshPoints = 116;
constexpr int kTriangles = 198;
constexpr int kMaskFirstTriangle = 121;  // triangles 121..197 cover the face
constexpr int kMovingPoints = 57;        // points 0..56 follow face 1
constexpr int kShiftedPoints = 38;       // points 0..37 also take the local shift

using MeshPoints = std::array<FacePoint, kMeshPoints>;

// The triangle list, three mesh point indices per triangle, in drawing order.
extern const GLushort kMeshIndices[kTriangles * 3];

// The mesh points of one face from its 44 pixel pairs (x, y, x, y, ...).
MeshPoints transectFP(const int* points, int width, int height);

class MienblendRenderer {
 public:
  MienblendRenderer();
  // Deletes the renderer's GL objects; the context must be current.
  ~MienblendRenderer();
  MienblendRenderer(const MienblendRenderer&) = delete;
  MienblendRenderer& operator=(const MienblendRenderer&) = delete;

  // Sets the view, keeps the textures, builds both faces' points, aligns,
  // builds the mesh and the local shift, and creates the mask target.
  // Sizes must be positive; returns 1, or 0 when the view is over what GL
  // takes (nothing changed then) or GL does not make the mask target.
  int initializeCommon(GLuint texture0, int width0, int height0, GLuint texture1, int width1,
                       int height1, int pointCount, const int* points0, const int* points1,
                       int viewWidth, int viewHeight);
  // Programs 0 (blend) and 1 (solid colour) and their uniforms; 1, or 0 when
  // a program does not build.
  int initShaders();
  void RenderSceneMesh();

  // Stores the view size and sets the viewport; a size GL cannot take
  // (glsize::TargetFits) is refused with an error line and false, the view
  // keeping its size.
  bool setViewSize(int width, int height);
  // mixRatio = value x mixRatioScaler (0 while the faces are unusable), then updateVertex.
  void setMixRatio(float value);
  void updateVertex();
  // Pan and zoom; each returns whether a limit was met.
  bool moveImage(float dx, float dy);
  bool zoomImage(float factor);
  void setZoomPivot(float x, float y);
  void setFaceConstrains(float yaw0, float yaw1, float constraint3, float constraint4, float faceLight);
  // Frames between the two go, unzoomed and top row first, into a sizeX x
  // sizeY RGBA target that stays bound for reading after each frame. A size
  // GL cannot take, or a target GL does not make, is refused with an error
  // line: the view, its target and any save under way stay as they were.
  void prepareSave(int sizeX, int sizeY);
  void finishSave();
  // Frees the mesh, the points and the debug vertices (Destroy).
  void releaseGeometry();

  // Whether both faces have a usable eye line and nose line; an unusable
  // pair keeps photo 0 as it is at every mix ratio.
  bool facesUsable() const { return faceUsable; }

  // Alignment state (face 1 onto face 0).
  float angle = 0, scaleX = 1, scaleY = 1;
  float srcCx = 0, srcCy = 0, dstCx = 0, dstCy = 0;
  float localShiftX = 0, localShiftY = 0;
  // Constraints and the bounds derived from them.
  float yaw0 = 0, yaw1 = 0, constraint3 = 0, constraint4 = 0, faceLight = 0;
  float angleBound = 1, faceLightBound = 1, eyebrowBound = 1;
  GLuint texture0 = 0, texture1 = 0;
  int width0 = 0, height0 = 0, width1 = 0, height1 = 0;
  GLuint maskTexture = 0, maskFramebuffer = 0;
  int maskWidth = 0, maskHeight = 0;
  GLuint colorMapTexture = 0, faceMapTexture = 0;
  std::vector<FacePoint> fp0, fp1, alignedFp1;
  int viewWidth = 1280, viewHeight = 720;
  int savedViewWidth = 0, savedViewHeight = 0;
  GLuint saveTexture = 0, saveFramebuffer = 0;
  GLuint targetFramebuffer = 0;
  int saving = 0;
  float mixRatioScaler = 1;
  float mixRatio = 0;
  // The mesh: base and moved vertices (4 floats a point), texture coordinates
  // of photo 0 and photo 1 (2 floats a point).
  std::vector<GLfloat> baseVertices, movedVertices, texCoords0, texCoords1;
  float zoom = 1, zoomPivotX = 0, zoomPivotY = 0, translateX = 0, translateY = 0;
  float zoomBoundMax = 3.0f, zoomBoundMin = 1.0f;
  std::array<GLfloat, 16> matZoom{};
  bool wireframe = false;

 private:
  struct BlendProgram {
    GLuint id = 0;
    GLint baseTexture0 = -1, baseTexture1 = -1, maskTexture = -1, colorMapTexture = -1,
          faceMapTexture = -1, matZoom = -1, flipRender = -1, mixRatio = -1, maskStep = -1;
  };
  struct ColorProgram {
    GLuint id = 0;
    GLint matZoom = -1, flipRender = -1, color = -1;
  };

  void getFaceAlignment();
  void alignFace1();
  void loadGeometry();
  void genFaceLocalShift();
  bool createMaskTarget();
  void rebuildMatZoom();
  void updateBounds();
  // A new sizeX x sizeY save texture and framebuffer, left bound; false when
  // GL raised an error or the framebuffer is not complete (the caller deletes
  // whatever names came back).
  bool createSaveTarget(int sizeX, int sizeY, GLuint* texture, GLuint* framebuffer);
  void releaseSaveTarget();
  void releaseGlObjects();
  void drawMask();
  void drawBlend();
  void drawWireframe();
  void setColorProgram(const GLfloat* zoomMatrix, float flip, const GLfloat color[4]);

  bool faceUsable = true;
  BlendProgram blend_;
  ColorProgram color_;
  std::vector<GLfloat> controlPointVertices_, wireVertices_;
};

}  // namespace mienblend
