// Debug properties of the filter set and its backup planes.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include "face/beauty/CFaceBeauty.h"

namespace {

// Both pointers are kept as they are, so the strings must outlive the scope that uses them; the
// tests pass literals.
struct Property {
  const char* key;
  const char* value;
};

// Sets the properties when built and writes an empty value to each key when destroyed. What a key
// held before is not put back, so scopes over the same key should not be nested.
class ScopedProperties {
 public:
  explicit ScopedProperties(std::initializer_list<Property> list) : list_(list) {
    for (const auto& p : list_) property_set(p.key, p.value);
  }
  ~ScopedProperties() {
    for (const auto& p : list_) property_set(p.key, "");
  }

 private:
  // A copy, because the array behind an initializer_list does not outlive the constructor call,
  // and the destructor still needs the keys.
  std::vector<Property> list_;
};

TEST(FilterSettings, DefaultsWithoutProperties) {
  CFaceBeauty beauty(64, 48);
  EXPECT_FALSE(beauty.HalfFace());
  EXPECT_EQ(-1, beauty.AddFaceW());
  // AddRed accepts negative overrides down to -255, so its mark for no override lies further out
  // than the -1 of the other two.
  EXPECT_EQ(-1000, beauty.AddRed());
  EXPECT_EQ(-1, beauty.AddTeethW());
  EXPECT_TRUE(beauty.CPUMask());
  EXPECT_EQ(BEAUTYSHOT_EXEC_MODE_NORMAL, beauty.ExecMode());
}

TEST(FilterSettings, OverridesAreTakenOnlyInsideTheirRanges) {
  {
    // The numbers sit on accepted limits and the two switches take the opposite of their defaults,
    // so an ignored property would show.
    ScopedProperties p({{"persist.debug.camera.addred", "-255"}, {"persist.debug.camera.addfacew", "255"},
                        {"persist.debug.camera.addteethw", "0"}, {"persist.debug.camera.cpumask", "0"},
                        {"persist.debug.camera.halfface", "1"}});
    CFaceBeauty beauty(64, 48);
    EXPECT_EQ(-255, beauty.AddRed());
    EXPECT_EQ(255, beauty.AddFaceW());
    EXPECT_EQ(0, beauty.AddTeethW());
    EXPECT_FALSE(beauty.CPUMask());
    EXPECT_TRUE(beauty.HalfFace());
  }
  {
    // Each value lies just outside its range. A refused value leaves the default instead of being
    // clamped: 256 gives -1, not 255.
    ScopedProperties p({{"persist.debug.camera.addred", "-256"}, {"persist.debug.camera.addfacew", "256"},
                        {"persist.debug.camera.addteethw", "-1"}, {"persist.debug.camera.cpumask", "2"},
                        {"persist.debug.camera.halfface", "2"}});
    CFaceBeauty beauty(64, 48);
    EXPECT_EQ(-1000, beauty.AddRed());
    EXPECT_EQ(-1, beauty.AddFaceW());
    EXPECT_EQ(-1, beauty.AddTeethW());
    EXPECT_TRUE(beauty.CPUMask());
    EXPECT_FALSE(beauty.HalfFace());
  }
}

TEST(FilterSettings, BackupPlanesLiveUntilTheWorkingImagesArrive) {
  CFaceBeauty beauty(64, 48);
  EXPECT_FALSE(beauty.IsBackupHSIbufferReady());
  std::vector<unsigned char> frame(64 * 48 * 3 / 2, 77);
  const auto before = frame;
  EXPECT_EQ(0, beauty.ConvertBackUpHSI2YUV(frame.data(), 64, 48));  // no planes: nothing to do
  beauty.NewBackupHSIbuffer(64, 48);
  EXPECT_TRUE(beauty.IsBackupHSIbufferReady());
  EXPECT_EQ(0, beauty.ConvertBackUpHSI2YUV(frame.data(), 64, 48));  // zeroed planes mark no pixel
  EXPECT_EQ(-1, beauty.ConvertBackUpHSI2YUV(frame.data(), 32, 24));  // planes of another size
  EXPECT_EQ(before, frame);
  // Null arguments are enough to end the life of the backup planes.
  beauty.UpdateGPUData(nullptr, nullptr, 0);
  EXPECT_FALSE(beauty.IsBackupHSIbufferReady());
  EXPECT_FALSE(beauty.CheckMaskByCPUGlobalMode(0) && beauty.CheckMaskByCPULocalMode(0));
  EXPECT_TRUE(beauty.CheckMaskByCPUGlobalMode(9));
  EXPECT_TRUE(beauty.CheckMaskByCPULocalMode(10));
}

}  // namespace
