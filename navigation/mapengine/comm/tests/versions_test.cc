/*
 * Checks how version texts become four numbers and a printed form, how two versions compare, and
 * what the engine reads from the data folders under a root. Version() supplies parsed records to
 * the first two tests. The DataInfoTest cases write files under root_ and then ask about them, so
 * an expectation depends on the files written so far in that test. Outputs are filled with other
 * values beforehand where a test must show that a failing call writes zeroes.
 */
#include <cstring>
#include <string>

#include "comm/common_context.h"
#include "comm/file_sum.h"
#include "comm/versions.h"
#include "engine_fixture.h"
#include "mapengine/mapengine.h"
#include "mapwriter/formats.h"

namespace {

tagMEKVERSION Version(const char* text) {
  tagMEKVERSION v;
  // The 0x55 fill keeps a field the scan leaves unwritten from passing as a zero.
  std::memset(&v, 0x55, sizeof v);
  COMM_ScanVersionNumbers(&v, text);
  return v;
}

TEST(VersionsTest, VersionTexts) {
  struct Case {
    const char* text;
    uint16_t first, second, third, fourth;
    const char* printed;
  };
  const Case cases[] = {
      {"V 6.0.01", 6, 0, 1, 0, "V 6.0.0001.0000"},
      {"6.1.2010.0139", 6, 1, 2010, 139, "V 6.1.2010.0139"},
      {"abc", 0, 0, 0, 0, "V 0.0.0000.0000"},
      {"ver 7..3.4.5.6", 7, 0, 3, 4, "V 7.0.0003.0004"},
      {"2x.3", 2, 3, 0, 0, "V 2.3.0000.0000"},
      {"123456789012345678901234567.9", 65535, 9, 0, 0, "V 65535.9.0000.0000"},
  };
  // Nothing between two dots counts as 0, as in "7..3", numbers after the fourth are dropped, and
  // a number too large for 16 bits stops at 65535. That last text has 29 characters, one below the
  // limit tested next.
  for (const Case& c : cases) {
    tagMEKVERSION v = Version(c.text);
    EXPECT_EQ(v.first, c.first) << c.text;
    EXPECT_EQ(v.second, c.second) << c.text;
    EXPECT_EQ(v.third, c.third) << c.text;
    EXPECT_EQ(v.fourth, c.fourth) << c.text;
    EXPECT_STREQ(v.text, c.printed) << c.text;
  }
  // 30 characters or more: an all-zero record.
  tagMEKVERSION zero{};
  tagMEKVERSION v = Version("6.1.2010.0139.................");
  EXPECT_EQ(std::memcmp(&v, &zero, sizeof v), 0);

  EXPECT_EQ(MEK_GetMapEngineVer(&v), 1);
  EXPECT_EQ(v.first, 6);
  EXPECT_EQ(v.fourth, 139);
  EXPECT_STREQ(v.text, "V 6.1.2010.0139");
}

TEST(VersionsTest, Comparisons) {
  tagMEKVERSION a = Version("6.1.2010.0139");
  EXPECT_EQ(MEK_DataVerCompare(&a, &a), 0);
  tagMEKVERSION b = Version("6.2.2011.0139");
  EXPECT_EQ(MEK_DataVerCompare(&a, &b), 0);  // second and third numbers are not compared
  tagMEKVERSION c = Version("7.0.0.0");
  // The first number outranks the fourth: 6 against 7 gives 2 although 139 is above 0. The result
  // 1 or 2 tells which argument is newer.
  EXPECT_EQ(MEK_DataVerCompare(&a, &c), 2);
  EXPECT_EQ(MEK_DataVerCompare(&c, &a), 1);
  tagMEKVERSION d = Version("6.0.0.140");
  EXPECT_EQ(MEK_DataVerCompare(&a, &d), 2);
  EXPECT_EQ(MEK_DataVerCompare(&d, &a), 1);
  EXPECT_EQ(MEK_DataVerCompare(nullptr, &a), -1);

  tagMEKVERSION e = Version("6.1.2099.0001");
  EXPECT_EQ(MEK_NaviVerCompDataVer(&a, &e), 0);  // both 20 after division by 100
  tagMEKVERSION f = Version("6.1.2100.0001");
  // 2010 / 100 is 20 and 2100 / 100 is 21. Here 1 means the second argument is higher, the reverse
  // of MEK_DataVerCompare.
  EXPECT_EQ(MEK_NaviVerCompDataVer(&a, &f), 1);
  EXPECT_EQ(MEK_NaviVerCompDataVer(&f, &a), 2);
}

class DataInfoTest : public EngineTest {};

TEST_F(DataInfoTest, InformationBlockOfAWriterMadeMapDat) {
  mapwriter::MapDatInfo written;
  written.textA = mapwriter::Gbk("\xE5\x8C\x97\xE4\xBA\xAC");  // bei jing
  written.textB = "B";
  written.textC = "C";
  written.textD = "ab12c34d56";
  written.textE = std::string(32, 'E');  // fills its field: no terminator stored
  written.versionText = "6.2.2011.0007";
  written.dataByte1 = 9;
  written.dataByte2 = 250;
  written.offsetX = -120;
  written.offsetY = 340;
  root_.Write("dbdata/china/map.dat", mapwriter::BuildMapDat(written));

  tagMEKDATAINFO info;
  std::memset(&info, 0x55, sizeof info);
  ASSERT_EQ(MEK_GetVersion(root_.path().c_str(), &info), 1);
  EXPECT_STREQ(info.textA, "\xB1\xB1\xBE\xA9");
  EXPECT_STREQ(info.textB, "B");
  EXPECT_STREQ(info.textC, "C");
  EXPECT_STREQ(info.textD, "ab12c34d56");
  // The stored text has 32 characters and no terminator; reading gives up the last one to make
  // room for the terminator.
  EXPECT_EQ(std::string(info.textE), std::string(31, 'E'));
  EXPECT_STREQ(info.dataVersion.text, "V 6.2.2011.0007");
  EXPECT_STREQ(info.engineVersion.text, "V 6.1.2010.0139");
  EXPECT_EQ(info.dataByte1, 9);
  EXPECT_EQ(info.dataByte2, 250);

  tagMEKVERSION version{};
  ASSERT_EQ(MEK_GetDataVer(root_.path().c_str(), &version), 1);
  EXPECT_EQ(version.third, 2011);
  EXPECT_EQ(MEK_GetDataVer(nullptr, &version), 0);

  int32_t x = 1, y = 1;
  ASSERT_EQ(MEK_GetMapOffset(root_.path().c_str(), &x, &y), 1);
  EXPECT_EQ(x, -120);
  EXPECT_EQ(y, 340);
  EXPECT_EQ(MEK_GetMapOffset(root_.path().c_str(), nullptr, &y), 0);

  // Block bytes 98-99, 101, 102, 104-105 of text D and 161-162 of the version text.
  char code[8] = {};
  ASSERT_EQ(MEK_GetMapCode4Trask(root_.path().c_str(), code), 1);
  // Text D starts at byte 96, so "ab12c34d56" yields 12, 34 and 56, and the version text from byte
  // 160 yields ".2". The eight characters fill code with no terminator, hence the explicit length.
  EXPECT_EQ(std::string(code, 8), "123456.2");
}

TEST_F(DataInfoTest, MissingMapDatLeavesZeroes) {
  tagMEKDATAINFO info;
  std::memset(&info, 0x55, sizeof info);
  EXPECT_EQ(MEK_GetVersion(root_.path().c_str(), &info), 0);
  tagMEKDATAINFO zero{};
  EXPECT_EQ(std::memcmp(&info, &zero, sizeof info), 0);
  int32_t x = 1, y = 1;
  EXPECT_EQ(MEK_GetMapOffset(root_.path().c_str(), &x, &y), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  char code[8] = {};
  EXPECT_EQ(MEK_GetMapCode4Trask(root_.path().c_str(), code), 0);
}

TEST_F(DataInfoTest, DataStatusBits) {
  EXPECT_EQ(MEK_GetNaviDataStatus(root_.path().c_str()), 0);
  root_.Write("dbdata/china/map.dat", {});
  EXPECT_EQ(MEK_GetNaviDataStatus(root_.path().c_str()), 0x1000);
  const char* files[] = {"idx/allidx1.pdt",  "idx/allidx2.pdt", "idx/allidx.pdt",  "idx/guideidx0.dat",
                         "idx/mapidx0.dat",  "idx/mapidx1.dat", "idx/mapidx2.dat", "idx/rouidx.dat",
                         "idx/adcode.dat",   "china/china.dat", "china/map2.dat",  "china/roumesh.dat"};
  for (const char* f : files) root_.Write(std::string("dbdata/") + f, {});
  // Empty files are enough, since presence is what counts. map1.dat is still absent here, so a
  // complete set does not need it.
  EXPECT_EQ(MEK_GetNaviDataStatus(root_.path().c_str()), -1);
  root_.Write("dbdata/china/map1.dat", {});  // bit 0x400 is never set
  std::remove((root_ / "dbdata/idx/rouidx.dat").c_str());
  // 0x3BFF without the 0x80 of rouidx.dat is 0x3B7F.
  EXPECT_EQ(MEK_GetNaviDataStatus(root_.path().c_str()), 0x3BFF & ~0x80);
  EXPECT_EQ(MEK_GetNaviDataStatus(nullptr), 0);  // no context, no root
}

TEST_F(DataInfoTest, FileSums) {
  std::vector<uint8_t> payload(5000);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(200 + i);
  root_.Write("good.dat", mapwriter::WithByteSum(payload));
  EXPECT_EQ(COMM_CheckFileSum((root_ / "good.dat").c_str()), 1);

  std::vector<uint8_t> bad = mapwriter::WithByteSum(payload);
  bad[100] ^= 1;
  root_.Write("bad.dat", bad);
  EXPECT_EQ(COMM_CheckFileSum((root_ / "bad.dat").c_str()), 0);
  // A file with no data before its sum is refused, even though a sum of nothing would be zero.
  root_.Write("four.dat", {0, 0, 0, 0});
  EXPECT_EQ(COMM_CheckFileSum((root_ / "four.dat").c_str()), 0);
  root_.Write("short.dat", {1, 2});
  EXPECT_EQ(COMM_CheckFileSum((root_ / "short.dat").c_str()), 0);
  EXPECT_EQ(COMM_CheckFileSum((root_ / "none.dat").c_str()), 0);
  EXPECT_EQ(COMM_CheckFileSum(nullptr), 0);

  uint32_t sum = 7;
  EXPECT_EQ(COMM_SumFileBytes(nullptr, &sum), 0);
  EXPECT_EQ(sum, 0u);
  const uint8_t bytes[] = {0xFF, 0xFF, 0x02};
  // 0xFF + 0xFF + 0x02 is 0x200; added to the start value 0xFFFFFF00 it gives 0x100000100, of
  // which 32 bits remain.
  COMM_CalcByteSum(bytes, sizeof bytes, 0xFFFFFF00u, &sum);
  EXPECT_EQ(sum, 0x100u);  // wraps modulo 2^32
}

}  // namespace
