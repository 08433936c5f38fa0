// The camera stack may change the frame size between two calls of one engine
// (a preview restarted at another size). Whatever the engine keeps across
// calls was made for the first size: a 640 x 480 frame after a 1280 x 720 one
// must come out exactly as a fresh engine makes it, with nothing read or
// written past the smaller frame (AddressSanitizer).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "face/engine/ZelFaceEngine.h"
#include "face/testing/SyntheticFace.h"

namespace {

using namespace hp_testing;

struct SizedFrame {
  Nv21Frame frame;
  CameraFaces faces;
};

SizedFrame FaceFrame(int width, int height) {
  FaceSpec spec;
  spec.centreX = width / 2;
  spec.centreY = height / 2;
  spec.eyeDistance = height / 6;
  const SyntheticFace face = LayOutFace(spec);
  SizedFrame f{Nv21Frame(width, height), CameraFaces({face})};
  DrawFace(&f.frame, face);
  return f;
}

// One frame's calls of the camera stack on an engine.
using Drive = std::function<void(android::ZelFaceEngine&, SizedFrame&)>;

struct SizeCase {
  std::string name;
  int effect;
  Drive drive;
};

void Glowtalk(android::ZelFaceEngine& e, SizedFrame& f) {
  e.glowtalk(f.frame.data(), f.faces.get(), f.frame.width(), f.frame.height(), 0);
}

void GlowtalkThenSlim(android::ZelFaceEngine& e, SizedFrame& f) {
  Glowtalk(e, f);
  e.CheekSlimmer();
}

void FrameSmoothing(android::ZelFaceEngine& e, SizedFrame& f) {
  EXPECT_EQ(e.processPreview(f.frame.data(), f.frame.width(), f.frame.height(), 0, f.faces.get(), 1, 0, 0), 0);
}

void FacePath(android::ZelFaceEngine& e, SizedFrame& f) {
  EXPECT_EQ(e.glowtalkImage(f.frame.data(), f.frame.width(), f.frame.height(), 0, f.faces.get(), 0, 0), 0);
}

TEST(FrameSizeChange, ASmallerFrameComesOutAsOnAFreshEngine) {
  const SizeCase cases[] = {
      {"glowtalk whitening", BEAUTYSHOT_EFFECT_WHITENING_V3, Glowtalk},
      {"glowtalk full make-up", BEAUTYSHOT_EFFECT_FULL_MAKEUP, Glowtalk},
      {"glowtalk smoothing", BEAUTYSHOT_EFFECT_SMOOTHING, Glowtalk},
      {"glowtalk slimming", BEAUTYSHOT_EFFECT_SLIM_CHEEK, Glowtalk},
      {"glowtalk then CheekSlimmer", BEAUTYSHOT_EFFECT_SLIM_CHEEK, GlowtalkThenSlim},
      {"glowtalk whitening then CheekSlimmer", BEAUTYSHOT_EFFECT_WHITENING_V3, GlowtalkThenSlim},
      {"frame smoothing", BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, FrameSmoothing},
      {"face path whitening", BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING, FacePath},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = [&c](android::ZelFaceEngine& e) {
      e.setBeautyEvent(BEAUTYSHOT_SCENARIO_5, static_cast<BEAUTYSHOT_EFFECT_t>(c.effect), 60);
    };
    android::ZelFaceEngine changed;
    set(changed);
    SizedFrame large = FaceFrame(1280, 720);
    c.drive(changed, large);
    SizedFrame small = FaceFrame(640, 480);
    c.drive(changed, small);

    android::ZelFaceEngine fresh;
    set(fresh);
    SizedFrame reference = FaceFrame(640, 480);
    c.drive(fresh, reference);

    const std::vector<unsigned char> got(small.frame.data(), small.frame.data() + small.frame.size());
    const std::vector<unsigned char> want(reference.frame.data(), reference.frame.data() + reference.frame.size());
    EXPECT_TRUE(got == want);
  }
}

}  // namespace
