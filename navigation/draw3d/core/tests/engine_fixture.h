// A fresh engine over the recording GL table, with its files (pack, fonts,
// tables) written into a temporary folder.
#pragma once

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw3d/engine.h"
#include "draw3d/qre.h"
#include "draw3d_testing/gl_recorder.h"
#include "gtest/gtest.h"
#include "mapwriter/data_root.h"

namespace draw3d {

// zlib's uncompress in the callback's shape, as the map engine hands it over.
inline int ZlibUncompress(uint8_t* dest, uint32_t* destLen, const uint8_t* src, uint32_t srcLen) {
  uLongf produced = *destLen;
  const int result = uncompress(dest, &produced, src, srcLen);
  *destLen = static_cast<uint32_t>(produced);
  return result;
}

inline void SetPath(char (&field)[kPathField], const std::string& path) {
  ASSERT_LT(path.size(), kPathField);
  std::memset(field, 0, kPathField);
  std::memcpy(field, path.data(), path.size());
}

class EngineTest : public ::testing::Test {
 protected:
  // Starts the engine with GL on; the pack and font paths point into root.
  void StartEngine(int32_t use3DRes = 0, const std::string& fontName = "fonts/font.ttf") {
    info = DrawInitInfo{};
    SetPath(info.ResPackPath, root / "RESPACK.DAT");
    SetPath(info.FontPath, root / fontName);
    SetPath(info.LogPath, root / "debug3d.log");
    info.GLEnable = 1;
    info.Use3DRes = use3DRes;
    ASSERT_EQ(QRE_InitAQRE(&info), 1);
  }
  // Puts back what the engine had at load, so each case starts alike in the
  // one process the program runs in.
  void TearDown() override {
    QRE_ClearGLES();
    QRE_CleanAQRE();
    QRE_CleanFont();
    SetDiagnosticSink(nullptr);
    const int32_t defaults[] = {-1, 0, 2, 0, 1, 0, 1, 0, 255, 255, 1, 0, 0, 0, 0};
    for (uint32_t id = 0; id < sizeof defaults / sizeof defaults[0]; ++id) QRE_SetParam(id, defaults[id]);
    for (int i = 0; i < kAdvanceCodes; ++i) CharAdvanceTable()[i] = 0;
    QRE_SetGLES_Size(0, 0);
  }
  std::vector<std::string> CollectDiagnostics() {
    diagnostics.clear();
    SetDiagnosticSink([this](const std::string& text) { diagnostics.push_back(text); });
    return diagnostics;
  }

  draw3d_testing::GlRecorder gl;
  mapwriter::DataRoot root;
  DrawInitInfo info{};
  std::vector<std::string> diagnostics;
};

}  // namespace draw3d
