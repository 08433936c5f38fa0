// Test tooling for the depth service's memory sweeps: photos written under
// one device root for the whole program, read back, and the code of a
// request's last event.
#pragma once

#include <platform/root_testing.h>

#include <fstream>
#include <iterator>
#include <string>

#include "StereoPhoto.h"
#include "engine/LightDualLens.h"

namespace depthmap::testing {

inline platform::ScopedRoot& Root() {
  static platform::ScopedRoot root;
  return root;
}

inline void Write(const std::string& devicePath, const hybridjpeg::Bytes& bytes) {
  std::ofstream(Root().path() + devicePath, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline hybridjpeg::Bytes Read(const std::string& devicePath) {
  std::ifstream in(Root().path() + devicePath, std::ios::binary);
  return hybridjpeg::Bytes(std::istreambuf_iterator<char>(in), {});
}

// Records the code of a request's event.
class LastEvent : public android::LightDualLensListener {
 public:
  int notify(int, int code, int, android::String8&) override {
    last = code;
    return 0;
  }
  int last = 0;
};

}  // namespace depthmap::testing
