/*
 * Checks on plain memory, with no device or file involved, how the misc partition's device is
 * picked out of partition list text and how fields of a misc block are read, replaced and made
 * printable. The block tests start from a block filled with one known byte, so a stray write or an
 * overlong read shows up as a wrong byte or wrong text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "emmc_partitions.h"
#include "misc_block.h"

namespace miscprov {
namespace {

// The third token must equal misc with its quotes, and the first, less its colon, must be a plain
// device name. The two long rows fix the limit: an 18-character name passes, one of 19 does not.
TEST(EmmcPartitionsTest, FindsMiscDevice) {
  struct Case {
    const char* list;
    std::optional<std::string> device;
  } cases[] = {
      {"dev:        size     erasesize name\n"
       "mmcblk0p16: 00080000 00000200 \"fsc\"\n"
       "mmcblk0p17: 00100000 00000200 \"misc\"\n",
       "mmcblk0p17"},
      {"mmcblk0p17: 00100000 00000200 \"misc\"", "mmcblk0p17"},  // no final newline
      {"mmcblk0p3: 1 2 \"misc_backup\"", std::nullopt},           // the quote marks belong to the name
      {"mmcblk0p3: 1 2 misc\n", std::nullopt},                    // quotes are part of the name
      {"mmcblk0p16: 00080000 00000200 \"fsc\"\n", std::nullopt},
      {"", std::nullopt},
      {"mmcblk0p17: 00100000 \"misc\"\n", std::nullopt},  // three tokens: the groups shift
      // Devices that are not plain names count as missing.
      {"../../data/x: 1 2 \"misc\"\n", std::nullopt},
      {"..: 1 2 \"misc\"\n", std::nullopt},
      {"a/b: 1 2 \"misc\"\n", std::nullopt},
      {"mmcblk0p17000000000: 1 2 \"misc\"\n", std::nullopt},  // 20 characters with the colon
      {"mmcblk0p1700000000: 1 2 \"misc\"\n", "mmcblk0p1700000000"},
      {":: 1 2 \"misc\"\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(FindMiscDevice(c.list), c.device);
  }
}

// The zero fill ends the text, so callers pass a size without the terminator; a field filled to
// its last byte stays unterminated.
MiscBlock BlockWithUsername(const void* field, size_t size) {
  MiscBlock block(kMiscBlockSize, 0);
  memcpy(block.data() + kUsernameOffset, field, size);
  return block;
}

TEST(MiscBlockTest, UsernameNeedsMagicAndPrintableText) {
  EXPECT_EQ(MagicUsername(BlockWithUsername("SecUalice", 9)), "alice");
  // Magic with nothing after it is an empty name, which is not the same result as no magic.
  EXPECT_EQ(MagicUsername(BlockWithUsername("SecU", 4)), "");
  EXPECT_EQ(MagicUsername(BlockWithUsername("alice", 5)), std::nullopt);
  EXPECT_EQ(MagicUsername(BlockWithUsername("Sec", 3)), std::nullopt);
  EXPECT_EQ(MagicUsername(BlockWithUsername("SecUal\nce", 10)), std::nullopt);

  // Unterminated: the text stops at the field's end, not in the next field.
  std::string full = "SecU" + std::string(kUsernameSize - 4, 'n');
  MiscBlock block = BlockWithUsername(full.data(), full.size());
  block[kUsernameOffset + kUsernameSize] = 'X';
  EXPECT_EQ(MagicUsername(block), std::string(kUsernameSize - 4, 'n'));
  EXPECT_EQ(FieldText(block, kUsernameOffset, kUsernameSize), full);

  // This block ends ten bytes into the field, so the result is empty rather than the ten letters
  // that are there.
  EXPECT_EQ(FieldText(MiscBlock(kUsernameOffset + 10, 'a'), kUsernameOffset, kUsernameSize), "");
}

TEST(MiscBlockTest, ReplaceEnableLogClearsTheWholeField) {
  MiscBlock block(kMiscBlockSize, 0xEE);
  const std::string text(kLogEnableTextSize, 'd');
  ASSERT_TRUE(ReplaceEnableLog(block, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  EXPECT_EQ(FieldText(block, kEnableLogOffset, kEnableLogSize), text);
  // The text takes bytes 0 to 65 of the 68-byte field; the last two must lose their old 0xEE,
  // while the neighbours on both sides keep theirs.
  EXPECT_EQ(block[kEnableLogOffset + 66], 0);
  EXPECT_EQ(block[kEnableLogOffset + 67], 0);
  EXPECT_EQ(block[kEnableLogOffset - 1], 0xEE);
  EXPECT_EQ(block[kEnableLogOffset + kEnableLogSize], 0xEE);
  EXPECT_EQ(Printable("a\x01\xff"), "a??");
}

}  // namespace
}  // namespace miscprov
