/*
 * Checks the engine's last-error word and its log file. The error tests build codes from module,
 * class and detail, take them apart again, then store codes with COMM_SetLastError and read them
 * through MEK_GetLastError. The log tests start the engine first, because the log lies in the user
 * folder handed to MEK_Initialize, then write lines and compare the file's bytes.
 */
#include <fstream>
#include <iterator>
#include <string>

#include "comm/engine_log.h"
#include "comm/last_error.h"
#include "engine_fixture.h"
#include "mapengine/mapengine.h"

namespace {

// A file that cannot be opened reads as an empty string, so a caller cannot tell it from an empty
// file.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LastErrorTest : public EngineTest {};

TEST_F(LastErrorTest, CodesCarryModuleClassAndDetail) {
  struct Case {
    uint32_t code;
    MekModule module;
    MekErrorClass cls;
    uint16_t detail;
  };
  // The top byte is the module, the next byte the class and the low 16 bits the detail: 0x3030004
  // is module 3 (route), class 3 (argument), detail 4.
  const Case cases[] = {
      {0x1000040, MekModule::kMap, MekErrorClass::kLogic, 0x40},
      {0x1010000, MekModule::kMap, MekErrorClass::kMemory, 0},
      {0x1020001, MekModule::kMap, MekErrorClass::kFile, 1},
      {0x3030004, MekModule::kRoute, MekErrorClass::kArgument, 4},
      {0x4020003, MekModule::kGuide, MekErrorClass::kFile, 3},
      {0x6030006, MekModule::kPoi, MekErrorClass::kArgument, 6},
      {0x800002E, MekModule::kUser, MekErrorClass::kLogic, 0x2E},
      {0x802000A, MekModule::kUser, MekErrorClass::kFile, 0x0A},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MekErrorCode(c.module, c.cls, c.detail), c.code);
    EXPECT_EQ(MekErrorModule(c.code), c.module);
    EXPECT_EQ(MekErrorClassOf(c.code), c.cls);
  }
  EXPECT_EQ(mekerr::kMapFile, 0x1020001u);
  EXPECT_EQ(mekerr::kPoiBadArgument, 0x6030006u);
  EXPECT_EQ(mekerr::kUserAvoidListFull, 0x800002Eu);
}

TEST_F(LastErrorTest, TheWordKeepsTheMostRecentFailure) {
  EXPECT_EQ(MEK_GetLastError(), 0u);  // 0 at load, and after the fixture's reset
  for (uint32_t code : {mekerr::kMapBlockFile, mekerr::kRouteMemory, mekerr::kGuideSaveFile,
                        mekerr::kPoiBadArgument}) {
    COMM_SetLastError(code);
    EXPECT_EQ(MEK_GetLastError(), code);
    EXPECT_EQ(MEK_GetLastError(), code);  // reading does not clear
  }
  // Successful calls leave it alone.
  EXPECT_EQ(MEK_CalcDistance(0, 0, 0, 0), 0);
  tagMEKVERSION version{};
  EXPECT_EQ(MEK_GetMapEngineVer(&version), 1);
  EXPECT_EQ(MEK_GetLastError(), mekerr::kPoiBadArgument);
  EXPECT_EQ(COMM_ClearLastError(), 0);
  EXPECT_EQ(MEK_GetLastError(), 0u);
}

class EngineLogTest : public EngineTest {};

TEST_F(EngineLogTest, LinesAreAppendedUnchanged) {
  root_.MakeFolder("user");
  MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str());
  COMM_WriteLog("%s %d", "first", 1);
  // No newline is added after the first line, so this text joins it. The percent sign arrives as
  // an argument and is printed as it stands.
  COMM_WriteLog("%s", "100% done\n");
  EXPECT_EQ(ReadText(user_ + "MapEngine.log"), "first 1100% done\n");
  // A line is at most 511 characters.
  COMM_WriteLog("%s", std::string(600, 'x').c_str());
  // 17 bytes are there already: 7 of "first 1" and 10 of "100% done" with its newline. Of the 600
  // new characters 511 are kept.
  EXPECT_EQ(ReadText(user_ + "MapEngine.log").size(), 17u + 511u);
  MEK_Release();
}

TEST_F(EngineLogTest, AMissingFolderDropsTheLine) {
  MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str());  // user/ does not exist
  COMM_WriteLog("lost");
  EXPECT_EQ(ReadText(user_ + "MapEngine.log"), "");
  MEK_Release();
}

}  // namespace
