// What the configuration and registry tests share: a temporary device root
// with the base path "/sdcard/navi/", a Qconfig.dat made by the map data
// writer, reset doubles, and little-endian reads of the live block.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midcfg.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_startup.h"
#include "mapwriter/qconfig_files.h"
#include "midtest/doubles.h"
#include "platform/root_testing.h"

inline constexpr const char* kBase = "/sdcard/navi/";

inline int32_t LiveI32(size_t offset) {
  const uint8_t* p = MidCfg_LiveBlock() + offset;
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
inline int16_t LiveI16(size_t offset) {
  const uint8_t* p = MidCfg_LiveBlock() + offset;
  return static_cast<int16_t>(p[0] | p[1] << 8);
}
// The GL flag as the map part's start-up chooses it, from registry id 0x1109
// of the loaded configuration; a test that sets it forgets it again with
// MidView_ClearStartupState.
inline void ChooseGlPath(int32_t gl) {
  MidParam_Set(0x1109, &gl);
  MidView_ChooseGlPath();
}

inline std::string LiveText(size_t offset) { return reinterpret_cast<const char*>(MidCfg_LiveBlock() + offset); }

class SettingsFiles {
 public:
  // The file's path on the host, under the root.
  std::string HostPath(const std::string& relative) const { return root_.path() + kBase + relative; }
  void Write(const std::string& relative, const std::vector<uint8_t>& data) const {
    std::filesystem::create_directories(std::filesystem::path(HostPath(relative)).parent_path());
    std::ofstream out(HostPath(relative), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  std::vector<uint8_t> Read(const std::string& relative) const {
    std::ifstream in(HostPath(relative), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(HostPath(relative)); }
  void Remove(const std::string& relative) const { std::filesystem::remove(HostPath(relative)); }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(HostPath(relative)); }
  void WriteDat(const mapwriter::QconfigDat& dat) const { Write("TarvoRes/Qconfig.dat", mapwriter::QconfigDatBytes(dat)); }

 private:
  platform::ScopedRoot root_;
};
