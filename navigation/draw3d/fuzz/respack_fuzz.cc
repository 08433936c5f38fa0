// Resource packs from outside: the directory, plain and zlib entries, the
// texture records with their mip chains, the string background and the road
// texture set. Uploads go to the recording GL table, which reads every pixel
// GL would read, so an over-read shows. The input is the pack file itself;
// the model entry is read as texture records too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "draw3d/params.h"
#include "draw3d/qre.h"
#include "draw3d/respack.h"
#include "draw3d/road_textures.h"
#include "draw3d_testing/gl_recorder.h"

namespace {

int ZlibUncompress(uint8_t* dest, uint32_t* destLen, const uint8_t* src, uint32_t srcLen) {
  uLongf produced = *destLen;
  const int result = uncompress(dest, &produced, src, srcLen);
  *destLen = static_cast<uint32_t>(produced);
  return result;
}

struct Engine {
  Engine() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp ? tmp : "/tmp") + "/draw3d_respack_fuzz_" + std::to_string(getpid()) + ".dat";
    DrawInitInfo info{};
    path.copy(info.ResPackPath, sizeof info.ResPackPath - 1);
    info.GLEnable = 1;
    info.Use3DRes = 1;
    QRE_InitAQRE(&info);
    QRE_SetParam(draw3d::kParamUncompress, reinterpret_cast<intptr_t>(&ZlibUncompress));
  }
  ~Engine() { std::remove(path.c_str()); }
  draw3d_testing::GlRecorder gl;  // installed before the engine fills its table
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Engine engine;
  std::FILE* f = std::fopen(engine.path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  engine.gl.Clear();
  // An entry is read at most once a case: the model entry here, the others
  // by their loaders; the input's length picks the texture set and whether
  // the 2D or the building textures load.
  draw3d::PackEntry entry{};
  std::vector<uint8_t> bytes;
  if (draw3d::GetUnCompressData(draw3d::kEntryDestinationModels, &entry, &bytes)) {
    if (bytes.size() != static_cast<size_t>(entry.size)) __builtin_trap();
    for (const draw3d::TextureRecord& record : draw3d::ReadTextureRecords(bytes.data(), bytes.size(), 4)) {
      if (record.pixels < bytes.data() || record.pixels + record.size > bytes.data() + bytes.size()) __builtin_trap();
      draw3d::UploadTextureRecord(record);
    }
  }
  draw3d::LoadRoadTextures();
  draw3d::StoreParam(draw3d::kParamTextureSet, size % 2 == 0 ? 1 : 2);
  draw3d::LoadStrBkg();
  if (size % 4 < 2) {
    draw3d::LoadBuildingTexture();
  } else {
    draw3d::Load2DTexture();
  }
  engine.gl.Clear();
  return 0;
}
