// libvoxprint as its callers load it: the dynamic symbol table holds the
// natives, the engine API, the host callbacks, the natives' globals and the
// engine's exported operations and nothing else; the host's log message
// lands in the working folder's vxlog.log.
#include <gtest/gtest.h>
#include <jni.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "android/log.h"
#include "dynsyms/dynsyms.h"
#include "platform/log_capture.h"

extern "C" {
extern char g_pLogRoot[256];
extern char g_pTempDir[256];
jint Java_com_vocrest_vox_Vox_VoxInit(JNIEnv*, jobject);
jint Java_com_vocrest_vox_Vox_VoxUninit(JNIEnv*, jobject);
int32_t CBMsgProc(void* context, void* object, int32_t message, int32_t length, const char* text);
void* CBOpenFile(void* context, const char* name, int32_t mode, int32_t flag);
int32_t CBReadFile(void* context, void* handle, void* buffer, int32_t offset, int32_t count);
int32_t CBWriteFile(void* context, void* handle, const void* buffer, int32_t offset, int32_t count);
void JniLog(const char* tag, const char* text, int32_t a, int32_t b);
}

namespace {

constexpr int32_t kLogText = 272;
constexpr int32_t kEngineLogLine = 65535;
constexpr int32_t kResourceDamaged = 8;  // opened, but nothing handed in to read


TEST(VoxprintLibrary, ExportsExactlyItsInterface) {
  std::set<std::string> expected = {
      "JNI_OnLoad", "JNI_OnUnload",
      // engine API
      "VoxGetVersion", "VoxInit", "VoxUninit", "VoxCreate", "VoxDestroy", "VoxStart", "VoxAppendData", "VoxEndData",
      "VoxEnrollStep", "VoxVerifyStep", "VoxIdentifyStep", "VoxGetParam", "VoxSetParam", "VoxGetFeature",
      "VoxGetPassword",
      // host callbacks
      "CBRealloc", "CBFree", "CBOpenFile", "CBCloseFile", "CBReadFile", "CBWriteFile", "CBMsgProc",
      // the natives' globals and log
      "g_pLogRoot", "g_pTempDir", "g_Name", "g_PassWord", "g_Time", "g_pVoxEngine", "g_hVoxInst", "g_pSpkrModel",
      "g_nModelSize", "g_nSpkrSize", "g_nMaxScore", "g_RunStatus", "g_tVoxResult", "g_pwdID", "pBufferTemp1",
      "pBufferTemp2", "JniLog",
      // engine operations and tables
      "G_FA_VTLN_RES_NAME", "G_BE_TEST_RES_NAME", "EvpIdentify", "EvpGmmAdaptInit", "EvpGmmAdaptReset",
      "EvpGmmAdaptUninit", "EvpGmmAdaptStat", "EvpGmmAdapt", "EvpNewVADSetParam", "EvpNewVADReset", "FtrKerSetParam",
      "FtrInstSetParm",
      // fixed-point operators and tables
      "g_s16Table_FB_sqrt", "vxCosTable", "vxLnTable", "vxSat16Flag", "vxSat16", "vxOverflowSat", "vxAddSat32",
      "vxSubSat32", "vxShlSat16", "vxShlSat32", "vxNorm16", "vxNorm32", "LMul_Q13", "CalcExp", "CalcSqrt",
      "TableSqrt", "TableReciprocal", "Norm", "vxDiv32", "vxCos", "vxLn"};
  for (const char* native : {"VoxInit", "VoxUninit", "VoxCreate", "VoxDestroy", "VoxSetParam", "VoxSetParamStr",
                             "GetParamValue", "VoxStart", "VoxAppendData", "VoxEndData", "VoxEnrollStep",
                             "VoxIdentifyStep", "VoxGetResult", "VoxSetCurName", "GetPassWord", "VoxGetSpkCnt",
                             "VoxSaveModel", "VoxReadResCopy", "GetArr"})
    expected.insert(std::string("Java_com_vocrest_vox_Vox_") + native);
  const std::set<std::string> linker = {"_edata", "_end", "__bss_start", "_init", "_fini"};
  std::set<std::string> seen;
  for (const std::string& name : dynsyms::DefinedNames(VOXPRINT_LIBRARY))
    if (!linker.count(name)) seen.insert(name);
  EXPECT_EQ(seen, expected);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The init native names the log file after the root; the engine itself
// fails for want of resources, which changes nothing here.
TEST(VoxprintLibrary, LogTextMessageIsAppendedToTheWorkingFolderLog) {
  char folder[] = "/tmp/voxlibXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string work = std::string(folder) + "/vox20log";
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  std::snprintf(g_pLogRoot, sizeof g_pLogRoot, "%s", folder);
  EXPECT_EQ(Java_com_vocrest_vox_Vox_VoxInit(nullptr, nullptr), kResourceDamaged);

  EXPECT_EQ(CBMsgProc(nullptr, nullptr, kLogText, 5, "first line"), 0);
  EXPECT_EQ(CBMsgProc(nullptr, nullptr, kEngineLogLine, 4, "engine line\n"), 0);
  EXPECT_EQ(CBMsgProc(nullptr, nullptr, kLogText, 7, "|second\nnot this"), 0);
  EXPECT_EQ(CBMsgProc(nullptr, nullptr, kLogText, 64, "|short"), 0);  // stops at the terminator
  EXPECT_EQ(ReadText(work + "/vxlog.log"), "first|second|short");

  EXPECT_EQ(Java_com_vocrest_vox_Vox_VoxUninit(nullptr, nullptr), 0);
  std::system((std::string("rm -rf ") + folder).c_str());
}

TEST(VoxprintLibrary, HostCallbacksServeOnlyTheTwoResources) {
  platform::LogCapture log;
  EXPECT_EQ(CBOpenFile(nullptr, "../etc/passwd", 1, 0), nullptr);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "VOXjni", "open Res file error"));
  void* background = CBOpenFile(nullptr, "vxUBMRes", 1, 0);
  EXPECT_NE(background, nullptr);
  EXPECT_NE(CBOpenFile(nullptr, "vxHMMRes", 1, 0), background);
  // Nothing handed in yet: nothing to read.
  char buffer[4];
  EXPECT_EQ(CBReadFile(nullptr, background, buffer, 0, sizeof buffer), 0);
  // The resources are read only: every write is refused.
  EXPECT_EQ(CBWriteFile(nullptr, background, "x", 0, 1), -1);
}

TEST(VoxprintLibrary, JniLogWritesItsLineAtDebugPriority) {
  platform::LogCapture log;
  JniLog("SaveMode", "enroll step", 2, 18);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_DEBUG, "<VOXjni>", "SaveMode enroll step act=2 ret=18"));
}

}  // namespace
