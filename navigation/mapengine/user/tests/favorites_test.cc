#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mapwriter/formats.h"
#include "mapwriter/user_data.h"
#include "modules/view.h"
#include "user/address_file.h"
#include "user/user_files.h"
#include "user/errors.h"
#include "user_fixture.h"

namespace {

using mapwriter::AddressEntryPlan;

tagMEKFAVORITE Place(int i, uint32_t category, const std::string& name = "") {
  tagMEKFAVORITE f{};
  f.x = usertest::kX + i * 100;
  f.y = usertest::kY;
  f.kind = 40 + i;
  f.word12 = 1000 + i;
  f.half34 = 7;
  f.category = category | 0x00050000u;
  const std::string text = name.empty() ? "place " + std::to_string(i) : name;
  std::strncpy(f.name, text.c_str(), sizeof f.name - 1);
  f.saved[0] = 26;
  f.saved[5] = 59;
  return f;
}

AddressEntryPlan Stored(int i, uint32_t category, const std::string& name = "") {
  AddressEntryPlan e;
  e.x = usertest::kX + i * 100;
  e.y = usertest::kY;
  e.kind = 40 + i;
  e.name = name.empty() ? "place " + std::to_string(i) : name;
  e.tag = e.name;
  e.category = category;
  return e;
}

std::string Address(int category) { return "address/address" + std::to_string(category) + ".addr"; }

class FavoriteTest : public UserTest {
 protected:
  void WriteAddress(int category, const std::vector<uint8_t>& bytes) { root_.Write("user/" + Address(category), bytes); }
  std::vector<uint8_t> ReadAddress(int category) const { return ReadUserFile(Address(category)); }
  // The x offsets (i of Place) of a category, newest first.
  static std::vector<int> Listed(int32_t category) {
    tagMEKFAVORITE* list = nullptr;
    const int n = MEK_GetFavorite(&list, category);
    std::vector<int> places;
    for (int k = 0; k < n; ++k) places.push_back((list[k].x - usertest::kX) / 100);
    return places;
  }
  static std::vector<int> Range(int from, int to) {  // from down to `to`, both included
    std::vector<int> values;
    for (int i = from; i >= to; --i) values.push_back(i);
    return values;
  }
};

TEST_F(FavoriteTest, AnEmptyFolderGetsEightEmptyFiles) {
  ASSERT_EQ(Start(), 1);
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(ReadAddress(c), user::EmptyAddressFile(c == 7 ? 50 : 200)) << c;
    EXPECT_EQ(ReadAddress(c).size(), 116u);
  }
  int32_t status[18] = {};
  ASSERT_EQ(MEK_GetFavoriteStatus(status), 1);
  EXPECT_EQ(status[0], 7 * 200 + 50);
  EXPECT_EQ(status[1], 0);
  EXPECT_EQ(status[2 + 2 * 7], 50);
  EXPECT_EQ(MEK_GetFavoriteStatus(nullptr), 0);
}

TEST_F(FavoriteTest, ACurrentFileIsLoadedAndSavedSlotBySlot) {
  WriteAddress(0, mapwriter::BuildAddressFile("V 6.10", "OFTEN_HOME", 3, {Stored(1, 0), Stored(2, 0)}));
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(Listed(0), (std::vector<int>{2, 1}));
  int32_t status[18] = {};
  ASSERT_EQ(MEK_GetFavoriteStatus(status), 1);
  EXPECT_EQ(status[2], 3);  // the file's capacity
  ASSERT_EQ(MEK_AddFavorite(Place(3, 0)), 1);
  ASSERT_EQ(MEK_SaveFavorite(0), 1);
  std::vector<uint8_t> file = ReadAddress(0);
  EXPECT_EQ(file.size(), 138u + 634 * 3);  // complete
  // The new entry's record sits in slot 2 with every field kept.
  user::FavoriteEntry added;
  added.record = Place(3, 0);
  added.tag = "place 3";
  const std::vector<uint8_t> slot = user::AddressSlotBytes(added);
  EXPECT_TRUE(std::equal(slot.begin(), slot.end(), file.begin() + 134 + 6 + 2 * 632));
  EXPECT_EQ(MEK_AddFavorite(Place(4, 0)), 0);  // full
  EXPECT_EQ(COMM_GetLastError(), user::kErrCategoryFull);
  // A full rewrite gives the same file.
  ASSERT_EQ(MEK_SaveAllFavorite(0), 1);
  EXPECT_EQ(ReadAddress(0), file);
  USER_Release();
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(Listed(0), (std::vector<int>{3, 2, 1}));
  tagMEKFAVORITE* list = nullptr;
  ASSERT_EQ(MEK_GetFavorite(&list, 0), 3);
  EXPECT_EQ(std::memcmp(&list[0], &added.record, sizeof added.record), 0);
}

TEST_F(FavoriteTest, OlderLayoutsAreUpgraded) {
  const std::string longName(119, 'N');
  WriteAddress(2, mapwriter::BuildAddressFile("V 5.00", "OFTEN_SIGHT", 10, {Stored(1, 2, longName), Stored(2, 2)}));
  WriteAddress(3, mapwriter::BuildAddressFile("V 1.00", "OFTEN_FRIEND", 0, {Stored(5, 9), Stored(6, 9)}));
  WriteAddress(4, mapwriter::EmptyAddressFile("V 6.00", 30));
  WriteAddress(5, mapwriter::EmptyAddressFile("V 1.00", 30));
  ASSERT_EQ(mapwriter::EmptyAddressFile("V 6.00", 30).size(), 116u);
  ASSERT_EQ(mapwriter::EmptyAddressFile("V 1.00", 30).size(), 112u);
  ASSERT_EQ(Start(), 1);
  tagMEKFAVORITE* list = nullptr;
  ASSERT_EQ(MEK_GetFavorite(&list, 2), 2);
  EXPECT_EQ(std::string(list[1].name), longName);
  EXPECT_EQ(list[1].kind, 41);
  EXPECT_EQ(user::HeaderVersion(ReadAddress(2)), "V 6.10");
  // "V 1.00" has no category word: the entries take the file's category.
  ASSERT_EQ(MEK_GetFavorite(&list, 3), 2);
  EXPECT_EQ(list[0].category, 3u);
  EXPECT_EQ(list[0].x, usertest::kX + 600);
  for (int c : {4, 5}) EXPECT_EQ(ReadAddress(c), user::EmptyAddressFile(200)) << c;
}

// Every layout's slot read field by field: an entry with every field set,
// stored in each layout, comes back with the fields that layout carries
// (placed as its table places them) and 0 in the others; the rewritten
// "V 6.10" slot keeps its tag text and tag flag.
TEST_F(FavoriteTest, EveryLayoutKeepsTheFieldsItCarries) {
  AddressEntryPlan e = Stored(1, 2);
  e.word12 = 0x1112;
  e.byte16 = 0x16;
  e.byte17 = 0x17;
  e.half18 = 0x1818;
  e.word20 = 0x2020;
  e.word24 = 0x2424;
  e.word28 = 0x2828;
  e.half32 = 0x3232;
  e.half34 = 0x3434;
  e.address = "the address";
  e.text3 = "third";
  e.text4 = "fourth";
  e.tag = "the tag";
  e.tagFlag = 1;
  e.category = 2 | 0x00070000u;
  const uint8_t saved[6] = {26, 12, 17, 6, 30, 59};
  std::memcpy(e.saved, saved, sizeof saved);
  enum Carries { kAll, kNoCategory, kV500, kV100 };
  const struct {
    const char* layout;
    std::vector<uint8_t> file;
    Carries carries;
  } cases[] = {
      {"V 6.10", mapwriter::BuildAddressFile("V 6.10", "OFTEN_SIGHT", 200, {e}), kAll},
      {"V 6.00, 632-byte slots", mapwriter::BuildAddressFile("V 6.00", "OFTEN_SIGHT", 200, {e}), kAll},
      {"V 6.00, 628-byte slots", mapwriter::BuildNarrowV600AddressFile("OFTEN_SIGHT", 200, {e}), kNoCategory},
      {"V 5.00", mapwriter::BuildAddressFile("V 5.00", "OFTEN_SIGHT", 200, {e}), kV500},
      {"V 4.00", mapwriter::BuildAddressFile("V 4.00", "OFTEN_SIGHT", 200, {e}), kV100},
      {"V 1.00", mapwriter::BuildAddressFile("V 1.00", "OFTEN_SIGHT", 0, {e}), kV100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    tagMEKFAVORITE want{};
    want.x = e.x;
    want.y = e.y;
    want.kind = e.kind;
    std::strcpy(want.name, e.name.c_str());
    std::strcpy(want.address, e.address.c_str());
    std::strcpy(want.text3, e.text3.c_str());
    std::strcpy(want.text4, e.text4.c_str());
    want.word20 = e.word20;
    want.word24 = e.word24;
    want.category = c.carries == kAll || c.carries == kV500 ? e.category : 2;
    if (c.carries != kV100) {
      want.word12 = e.word12;
      want.byte16 = e.byte16;
      want.byte17 = e.byte17;
      want.half18 = e.half18;
      want.word28 = e.word28;
      want.half32 = e.half32;
      want.half34 = e.half34;
      std::memcpy(want.saved, saved, sizeof saved);
    }
    WriteAddress(2, c.file);
    ASSERT_EQ(Start(), 1);
    tagMEKFAVORITE* list = nullptr;
    ASSERT_EQ(MEK_GetFavorite(&list, 2), 1);
    EXPECT_EQ(std::memcmp(&list[0], &want, sizeof want), 0);
    const std::vector<uint8_t> file = ReadAddress(2);
    const size_t slot = 134 + 2 * 200;
    ASSERT_EQ(file.size(), slot + 632 + 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + slot + 424)), "the tag");
    EXPECT_EQ(file[slot + 624] | file[slot + 625] << 8, 1);
    USER_Release();
  }
}

// "V 6.00" slots are 632 bytes (as now) or 628 (no category word: the
// entries take the file's category); the file's size tells them apart.
TEST_F(FavoriteTest, BothSlotSizesOfV600AreUpgraded) {
  const std::vector<AddressEntryPlan> stored = {Stored(1, 6), Stored(2, 6, std::string(127, 'L'))};
  struct Case {
    const char* form;
    std::vector<uint8_t> file;
    uint32_t category;
  } cases[] = {
      {"628-byte slots", mapwriter::BuildNarrowV600AddressFile("OFTEN_SIGHT", 200, stored), 2},
      {"632-byte slots", mapwriter::BuildAddressFile("V 6.00", "OFTEN_SIGHT", 200, stored), 6},
  };
  ASSERT_EQ(cases[0].file.size(), 138u + 2 * 200 + 628 * 2);
  for (const Case& c : cases) {
    WriteAddress(2, c.file);
    ASSERT_EQ(Start(), 1) << c.form;
    tagMEKFAVORITE* list = nullptr;
    ASSERT_EQ(MEK_GetFavorite(&list, 2), 2) << c.form;
    EXPECT_EQ(list[0].x, usertest::kX + 200) << c.form;
    EXPECT_EQ(std::string(list[0].name), std::string(127, 'L')) << c.form;
    EXPECT_EQ(list[1].kind, 41) << c.form;
    EXPECT_EQ(list[1].category & 0xFFFF, c.category) << c.form;
    EXPECT_EQ(user::HeaderVersion(ReadAddress(2)), "V 6.10") << c.form;
    USER_Release();
  }
  // Cut inside its second slot, with no backup: emptied, the others kept.
  std::vector<uint8_t> cut = cases[0].file;
  cut.resize(138 + 2 * 200 + 628 + 300);
  WriteAddress(2, cut);
  WriteAddress(3, mapwriter::BuildNarrowV600AddressFile("OFTEN_FRIEND", 200, stored));
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(Listed(2), (std::vector<int>{}));
  EXPECT_EQ(ReadAddress(2), user::EmptyAddressFile(200));
  EXPECT_EQ(Listed(3), (std::vector<int>{2, 1}));
}

// A "V 6.00" file of 632-byte slots keeps every entry whatever its header
// capacity, in an ordinary category (capacity 200) and in the history (50);
// 628-byte slots are still told apart at a header capacity of 100.
TEST_F(FavoriteTest, V600FilesKeepTheirEntriesAtEveryHeaderCapacity) {
  struct Case {
    uint32_t headerCapacity;
    int category;
    bool narrow;
  };
  const Case cases[] = {{200, 2, false}, {100, 2, false}, {50, 2, false}, {3, 2, false}, {0, 2, false},
                        {200, 7, false}, {100, 7, false}, {100, 2, true},  {50, 7, true}};
  for (const Case& c : cases) {
    const std::string name = c.category == 7 ? "OFTEN_HISTORY" : "OFTEN_SIGHT";
    const std::vector<AddressEntryPlan> stored = {Stored(1, 9), Stored(2, 9), Stored(3, 9)};
    const std::vector<uint8_t> file =
        c.narrow ? mapwriter::BuildNarrowV600AddressFile(name, c.headerCapacity, stored)
                 : mapwriter::BuildAddressFile("V 6.00", name, c.headerCapacity, stored);
    ASSERT_EQ(file.size(), 138 + 2 * c.headerCapacity + (c.narrow ? 628 : 632) * 3) << c.headerCapacity;
    WriteAddress(c.category, file);
    ASSERT_EQ(Start(), 1) << c.headerCapacity;
    EXPECT_EQ(Listed(c.category), (std::vector<int>{3, 2, 1})) << c.headerCapacity << " " << c.category;
    tagMEKFAVORITE* list = nullptr;
    ASSERT_EQ(MEK_GetFavorite(&list, c.category), 3);
    EXPECT_EQ(list[0].category & 0xFFFF, c.narrow ? uint32_t(c.category) : 9u) << c.headerCapacity;
    EXPECT_EQ(std::string(list[2].name), "place 1") << c.headerCapacity;
    USER_Release();
    // The rewritten "V 6.10" file holds all three.
    user::AddressFile upgraded;
    ASSERT_EQ(user::ReadAddressFile(ReadAddress(c.category), uint32_t(c.category), 500, &upgraded),
              user::AddressRead::kGood);
    EXPECT_EQ(upgraded.version, "V 6.10");
    EXPECT_EQ(upgraded.entries.size(), 3u) << c.headerCapacity << " " << c.category;
  }
}

// Slot counts where one size's file is exactly as long as the other's
// (158 slots of 628 bytes are 157 of 632; so are 316 and 474) and their
// neighbours, both sizes, the header capacity the slot count: every file is
// upgraded, none reset, and the category's 200 newest entries are kept
// (newest first).
TEST_F(FavoriteTest, V600FilesOfEverySlotCountAreUpgraded) {
  for (const int slots : {157, 158, 159, 316, 474}) {
    for (const bool narrow : {true, false}) {
      SCOPED_TRACE(std::to_string(slots) + (narrow ? " slots of 628 bytes" : " slots of 632 bytes"));
      std::vector<AddressEntryPlan> stored;
      for (int i = 1; i <= slots; ++i) stored.push_back(Stored(i, 2));
      const std::vector<uint8_t> file = narrow ? mapwriter::BuildNarrowV600AddressFile("OFTEN_SIGHT", uint32_t(slots), stored)
                                               : mapwriter::BuildAddressFile("V 6.00", "OFTEN_SIGHT", uint32_t(slots), stored);
      ASSERT_EQ(file.size(), 138u + 2 * size_t(slots) + (narrow ? 628u : 632u) * size_t(slots));
      WriteAddress(2, file);
      ASSERT_EQ(Start(), 1);
      EXPECT_EQ(Listed(2), Range(slots, std::max(1, slots - 199)));
      EXPECT_EQ(user::HeaderVersion(ReadAddress(2)), "V 6.10");
      USER_Release();
    }
  }
}

// A file of 158 narrow slots (as long as 157 wide ones) whose header
// names no capacity, so that every slot the file holds is read, with one
// entry whose coordinates lie outside the country: it reads under both
// slot sizes and fits neither soundly. The narrow size, under which all
// the other entries are sound, is taken, and only that entry is lost.
TEST_F(FavoriteTest, ANarrowFileWithOneUnsoundEntryLosesThatEntryOnly) {
  constexpr int kSlots = 158, kUnsound = 80;
  std::vector<AddressEntryPlan> stored;
  for (int i = 1; i <= kSlots; ++i) stored.push_back(Stored(i, 2));
  stored[kUnsound - 1].x = 1000;  // far west of any place
  WriteAddress(2, mapwriter::BuildNarrowV600AddressFile("OFTEN_SIGHT", 0, stored));
  ASSERT_EQ(Start(), 1);
  std::vector<int> expected = Range(kSlots, 1);
  expected.erase(std::find(expected.begin(), expected.end(), kUnsound));
  EXPECT_EQ(Listed(2), expected);
}

TEST_F(FavoriteTest, ADamagedFileComesBackFromItsBackupOrEmpty) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(USER_SetParam(76, 1), 1);
  ASSERT_EQ(MEK_AddFavorite(Place(1, 0)), 1);
  ASSERT_EQ(MEK_AddFavorite(Place(2, 1)), 1);
  ASSERT_EQ(MEK_SaveFavorite(0), 1);  // the saves take the backups
  ASSERT_EQ(MEK_SaveFavorite(1), 1);
  EXPECT_EQ(ReadUserFile("address/backup/address0.addr"), ReadAddress(0));
  USER_Release();
  root_.Patch("user/" + Address(0), 200, {0x55});
  root_.Patch("user/" + Address(1), 200, {0x55});
  root_.Write("user/address/backup/address1.addr", {1, 2, 3});
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(Listed(0), (std::vector<int>{1}));
  EXPECT_EQ(Listed(1), (std::vector<int>{}));
  EXPECT_EQ(ReadAddress(1).size(), 116u);
}

// A sound "V 6.10" file in another category's place (address1's bytes as
// address0) loads nothing into category 0 and is reset there; category 1
// keeps its own file.
TEST_F(FavoriteTest, AFileNamingAnotherCategoryIsResetInItsPlace) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(MEK_AddFavorite(Place(1, 1)), 1);
  ASSERT_EQ(MEK_SaveFavorite(1), 1);
  USER_Release();
  WriteAddress(0, ReadAddress(1));
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(Listed(0), (std::vector<int>{}));
  EXPECT_EQ(Listed(1), (std::vector<int>{1}));
  EXPECT_EQ(ReadAddress(0).size(), 116u);
}

// The backup call copies every file that passes its check while parameter 76
// is 1, and stops at the first that does not.
TEST_F(FavoriteTest, BackupCopiesCheckedFilesUntilOneFails) {
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(USER_BackupFavorites(), 0);  // parameter 76 still 0
  EXPECT_FALSE(Exists("user/address/backup"));
  ASSERT_EQ(USER_SetParam(76, 1), 1);
  ASSERT_EQ(USER_BackupFavorites(), 1);
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(ReadUserFile("address/backup/address" + std::to_string(c) + ".addr"), ReadAddress(c)) << c;
  }
  ASSERT_EQ(MEK_AddFavorite(Place(1, 2)), 1);
  ASSERT_EQ(MEK_SaveFavorite(2), 1);
  ASSERT_EQ(MEK_AddFavorite(Place(2, 5)), 1);
  ASSERT_EQ(MEK_SaveFavorite(5), 1);
  const std::vector<uint8_t> oldBackup5 = ReadUserFile("address/backup/address5.addr");
  root_.Patch("user/" + Address(5), 200, {0x55});  // the sum no longer matches
  ASSERT_EQ(MEK_AddFavorite(Place(3, 7)), 1);
  ASSERT_EQ(MEK_SaveFavorite(7), 1);  // its own save backs up 0-4, then stops
  EXPECT_EQ(USER_BackupFavorites(), 0);
  EXPECT_EQ(ReadUserFile("address/backup/address2.addr"), ReadAddress(2));
  EXPECT_EQ(ReadUserFile("address/backup/address5.addr"), oldBackup5);
  EXPECT_NE(ReadUserFile("address/backup/address7.addr"), ReadAddress(7));
}

// An older file cut at each of its fields: cut before its last slot ends it
// is damaged and, with no backup, emptied; cut at its sum (which the older
// layouts are not checked by) both entries are upgraded.
TEST_F(FavoriteTest, AnOlderFileCutAtEachFieldIsEmptied) {
  const std::vector<uint8_t> whole =
      mapwriter::BuildAddressFile("V 5.00", "OFTEN_SIGHT", 10, {Stored(1, 2), Stored(2, 2)});
  constexpr size_t kSlots = 134 + 2 * 10;
  ASSERT_EQ(whole.size(), kSlots + 2 * 616 + 4);
  const struct {
    const char* field;
    size_t size;
    std::vector<int> kept;
  } cuts[] = {
      {"version", 8, {}},
      {"capacity", 106, {}},
      {"category name", 120, {}},
      {"live count", 133, {}},
      {"index list", 140, {}},
      {"first slot", kSlots + 300, {}},
      {"second slot", kSlots + 616 + 615, {}},
      {"sum", kSlots + 2 * 616, {2, 1}},
  };
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.field);
    WriteAddress(2, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.size)));
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(Listed(2), c.kept);
    EXPECT_EQ(ReadAddress(2).size(), c.kept.empty() ? 116u : 134u + 2 * 200 + 2 * 632 + 4);
    USER_Release();
  }
}

TEST_F(FavoriteTest, AddAndDeleteRules) {
  ASSERT_EQ(Start(), 1);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(MEK_AddFavorite(Place(i, 0)), 1);
  tagMEKFAVORITE again = Place(1, 0, "renamed");
  EXPECT_EQ(MEK_AddFavorite(again), 2);
  EXPECT_EQ(Listed(0), (std::vector<int>{1, 4, 3, 2, 0}));
  EXPECT_EQ(MEK_IsFavorited(Place(3, 0)), 1);
  EXPECT_EQ(MEK_IsFavorited(Place(3, 1)), 0);
  EXPECT_EQ(MEK_AddFavorite(Place(1, 8)), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrBadCategory);
  tagMEKFAVORITE away = Place(1, 0);
  away.y = 60000000;
  EXPECT_EQ(MEK_AddFavorite(away), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrBadCoordinate);

  // Positions 4, 1, 3 remove the entries that were at 1, 3 and 4.
  const int32_t positions[] = {4, 1, 3};
  ASSERT_EQ(MEK_DelFavoriteByIndexes(0, positions, 3), 1);
  EXPECT_EQ(Listed(0), (std::vector<int>{1, 3}));
  // A position past the end refuses the whole request; one named twice goes once.
  const int32_t beyond[] = {0, 2};
  EXPECT_EQ(MEK_DelFavoriteByIndexes(0, beyond, 2), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrBadPosition);
  EXPECT_EQ(Listed(0), (std::vector<int>{1, 3}));
  EXPECT_EQ(MEK_DelFavoriteByIndexes(8, positions, 0), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrBadCategory);
  const int32_t twice[] = {0, 0};
  ASSERT_EQ(MEK_AddFavorite(Place(4, 0)), 1);
  ASSERT_EQ(MEK_DelFavoriteByIndexes(0, twice, 2), 1);
  EXPECT_EQ(Listed(0), (std::vector<int>{1, 3}));
  EXPECT_EQ(MEK_DelFavorite(2, 0), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrBadPosition);
  EXPECT_EQ(MEK_DelFavoriteEx(Place(3, 0)), 1);
  EXPECT_EQ(MEK_DelFavoriteEx(Place(3, 0)), 1);  // found or not
  const int32_t listed[] = {2, 0};
  EXPECT_EQ(MEK_DelFavoriteFromListEx(listed, 2, Place(1, 0)), 1);
  EXPECT_EQ(MEK_DelFavoriteFromListEx(listed, 2, Place(1, 0)), 0);
  EXPECT_EQ(ReadAddress(0).size(), 116u);  // left empty: reset

  // The history pushes out its oldest; home stops at its capacity.
  for (int i = 0; i < 51; ++i) ASSERT_EQ(MEK_AddFavorite(Place(i, 7)), 1);
  EXPECT_EQ(Listed(7), Range(50, 1));
  for (int i = 0; i < 200; ++i) ASSERT_EQ(MEK_AddFavorite(Place(i, 0)), 1);
  EXPECT_EQ(MEK_AddFavorite(Place(200, 0)), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrCategoryFull);
  // -1 lists categories 0-6 only.
  tagMEKFAVORITE* list = nullptr;
  EXPECT_EQ(MEK_GetFavorite(&list, -1), 200);
  EXPECT_EQ(MEK_GetFavorite(&list, 7), 50);
  EXPECT_EQ(MEK_GetFavorite(&list, 2), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrMissing);
  const int32_t both[] = {7, 0};
  EXPECT_EQ(MEK_GetFavoriteEx(&list, both, 2), 250);
  EXPECT_EQ(list[0].x, usertest::kX + 5000);
  // Position counting through a category list, newest first in each.
  EXPECT_EQ(MEK_DelFavoriteFromList(both, 2, 50), 1);  // the newest home entry
  EXPECT_EQ(Listed(0).front(), 198);
  EXPECT_EQ(MEK_DelFavoriteFromList(both, 2, 249), 0);
  EXPECT_EQ(MEK_DelFavoriteFromList(both, 2, -1), 1);
  EXPECT_EQ(MEK_GetFavorite(&list, -1), 0);
}

TEST_F(FavoriteTest, CapacityChanges) {
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(MEK_SetMaxFavoriteNum(7, 201), 0);
  EXPECT_EQ(MEK_SetMaxFavoriteNum(0, 501), 0);
  EXPECT_EQ(MEK_SetMaxFavoriteNum(0, 400), 0);  // 1,650 in all
  EXPECT_EQ(MEK_SetMaxFavoriteNum(0, 350), 1);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(MEK_AddFavorite(Place(i, 7)), 1);
  ASSERT_EQ(USER_SetParam(43, 2), 1);  // applied at once: the newest two stay
  EXPECT_EQ(Listed(7), (std::vector<int>{3, 2}));
  EXPECT_EQ(ReadAddress(7).size(), 134u + 2 * 2 + 2 * 632 + 4);

  // Parameter 44 sets categories 0-6 in memory; a file follows at its next rewrite.
  ASSERT_EQ(USER_SetParam(44, 100), 1);
  int32_t status[18] = {};
  ASSERT_EQ(MEK_GetFavoriteStatus(status), 1);
  for (int c = 0; c < 7; ++c) EXPECT_EQ(status[2 + 2 * c], 100) << c;
  EXPECT_EQ(status[16], 2);  // the history keeps its own
  const std::vector<uint8_t> untouched = ReadAddress(3);
  ASSERT_EQ(untouched.size(), 116u);
  EXPECT_EQ(untouched[104] | untouched[105] << 8, 200);  // the header's capacity
  ASSERT_EQ(MEK_AddFavorite(Place(1, 3)), 1);
  ASSERT_EQ(MEK_SaveAllFavorite(3), 1);
  EXPECT_EQ(ReadAddress(3).size(), 134u + 2 * 100 + 632 + 4);
  ASSERT_EQ(USER_SetParam(44, 200), 1);

  // After a capacity increase the next add goes to a new slot at the end.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(MEK_AddFavorite(Place(i, 1)), 1);
  ASSERT_EQ(MEK_SaveAllFavorite(1), 1);
  ASSERT_EQ(MEK_SetMaxFavoriteNum(1, 210), 1);
  ASSERT_EQ(MEK_AddFavorite(Place(9, 1)), 1);
  ASSERT_EQ(MEK_SaveFavorite(1), 1);
  const std::vector<uint8_t> file = ReadAddress(1);
  ASSERT_EQ(file.size(), 134u + 2 * 210 + 4 * 632 + 4);
  const tagMEKFAVORITE added = Place(9, 1);
  EXPECT_EQ(std::memcmp(file.data() + 134 + 2 * 210 + 3 * 632, &added, 8), 0);  // x, y of the new entry
}

// A smaller capacity whose file cannot be rebuilt keeps every entry and the
// old capacity, so a later save or a retry still has them.
TEST_F(FavoriteTest, AFailedCapacityChangeKeepsTheEntries) {
  ASSERT_EQ(Start(), 1);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(MEK_AddFavorite(Place(i, 3)), 1);
  ASSERT_EQ(MEK_SaveAllFavorite(3), 1);
  const std::vector<uint8_t> before = ReadAddress(3);
  {
    const ownedpath::WriteLimit full(0);
    EXPECT_EQ(MEK_SetMaxFavoriteNum(3, 2), 0);
    EXPECT_EQ(COMM_GetLastError(), user::kErrFileOpen);
  }
  EXPECT_EQ(ReadAddress(3), before);
  EXPECT_EQ(Listed(3), Range(3, 0));
  ASSERT_EQ(MEK_SaveAllFavorite(3), 1);
  USER_Release();
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(Listed(3), Range(3, 0));

  ASSERT_EQ(MEK_SetMaxFavoriteNum(3, 2), 1);  // the retry rebuilds the file
  USER_Release();
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(Listed(3), Range(3, 2));
}

TEST_F(FavoriteTest, ASaveAfterDeletionsStillStoresTheNewEntry) {
  ASSERT_EQ(Start(), 1);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(MEK_AddFavorite(Place(i, 5)), 1);
  ASSERT_EQ(MEK_SaveFavorite(5), 1);
  ASSERT_EQ(MEK_DelFavoriteEx(Place(1, 5)), 1);
  ASSERT_EQ(MEK_AddFavorite(Place(7, 5)), 1);
  ASSERT_EQ(MEK_SaveFavorite(5), 1);
  USER_Release();
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(Listed(5), (std::vector<int>{7, 2, 0}));
}

TEST_F(FavoriteTest, AFailedSaveKeepsTheFile) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(MEK_AddFavorite(Place(1, 0)), 1);
  ASSERT_EQ(MEK_SaveFavorite(0), 1);
  const std::vector<uint8_t> before = ReadAddress(0);
  ASSERT_EQ(MEK_AddFavorite(Place(2, 0)), 1);
  const ownedpath::WriteLimit full(0);  // the save cannot write
  EXPECT_EQ(MEK_SaveFavorite(0), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrFileOpen);
  EXPECT_EQ(ReadAddress(0), before);
  EXPECT_EQ(MEK_SaveFavorite(9), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrBadCategory);
}

TEST_F(FavoriteTest, TagsAndTheObjectsOfAView) {
  ASSERT_EQ(VIEW_Init(), 1);
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(MEK_AddFavorite(Place(0, 0)), 1);
  ASSERT_EQ(MEK_AddFavorite(Place(1, 7)), 1);
  ASSERT_EQ(MEK_AddTagToFavorite(Place(2, 3), "speed camera north"), 1);
  ASSERT_EQ(MEK_AddTagToFavorite(Place(25, 4), "camera far"), 1);
  tagMEKFAVORITE found{};
  ASSERT_EQ(MEK_GetFavoriteByTag(&found, "camera"), 1);
  EXPECT_EQ(found.x, usertest::kX + 2500);  // the later category wins
  EXPECT_EQ(MEK_GetFavoriteByTag(&found, "bridge"), 0);

  tagMEKMAPOBJECT view{};
  VIEW_BuildMapObject(usertest::kX, usertest::kY, 0, 0, 480, 272, 20, 20, -1, -1, 0, 0, 0, &view);
  ASSERT_GT(VIEW_GetScaleLevel(&view), 3);
  tagMEKFAVORITEOBJECT* objects = nullptr;
  ASSERT_EQ(MEK_GetFavoriteObject(&objects, &view), 3);  // 255: categories 0-6
  EXPECT_EQ(objects[0].category, 0);
  EXPECT_EQ(objects[0].categoryHigh, 5);
  EXPECT_EQ(objects[0].screenX, 240);
  EXPECT_STREQ(objects[0].name, "place 0");
  ASSERT_EQ(USER_SetParam(88, 0x81), 1);  // bit 0: category 5, bit 7: the history
  ASSERT_EQ(MEK_GetFavoriteObject(&objects, &view), 1);
  EXPECT_EQ(objects[0].category, 7);
  // Tagged favourites near the car (twice the 100 m radius).
  tagMEKLOCINFO car{};
  car.x = usertest::kX;
  car.y = usertest::kY;
  USER_SetLocInfo(&car);
  ASSERT_EQ(MEK_GetTagObject(&objects, &view), 1);
  EXPECT_STREQ(objects[0].name, "speed camera north");
  EXPECT_EQ(objects[0].tagKind, 42);
  ASSERT_EQ(USER_SetNearRadius(450), 1);
  EXPECT_EQ(MEK_GetTagObject(&objects, &view), 2);
  VIEW_Release();
}

// A tag text is looked for character by character: the trail byte of one
// GBK character and the lead byte of the next are not a character of it.
TEST_F(FavoriteTest, ATagHoldsTheTextOnlyAsWholeCharacters) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(MEK_AddTagToFavorite(Place(1, 3), mapwriter::Gbk("啊啊").c_str()), 1);  // B0A1 B0A1
  tagMEKFAVORITE found{};
  EXPECT_EQ(MEK_GetFavoriteByTag(&found, "\xA1\xB0"), 0);
  EXPECT_EQ(MEK_GetFavoriteByTag(&found, mapwriter::Gbk("啊").c_str()), 1);
  EXPECT_EQ(found.x, usertest::kX + 100);
}

// Each request the arguments refuse answers 0 and names its fault in the
// last error (none where the request leaves it alone), and changes nothing.
TEST_F(FavoriteTest, RefusedArgumentsAnswerZeroWithTheirCodes) {
  ASSERT_EQ(VIEW_Init(), 1);
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(MEK_AddFavorite(Place(1, 2)), 1);
  tagMEKFAVORITE away = Place(1, 2);
  away.x = 71999999;
  const int32_t two[] = {2};
  const int32_t withNine[] = {2, 9};
  const int32_t eight[] = {0, 1, 2, 3, 4, 5, 6, 7};
  tagMEKMAPOBJECT view{};
  VIEW_BuildMapObject(usertest::kX, usertest::kY, 0, 0, 480, 272, 20, 20, -1, -1, 0, 0, 0, &view);
  tagMEKFAVORITE* list = nullptr;
  const struct {
    const char* request;
    std::function<int()> call;
    uint32_t error;  // 0: left as it was
  } cases[] = {
      {"get category -2", [&] { return MEK_GetFavorite(&list, -2); }, user::kErrBadCategory},
      {"get category 8", [&] { return MEK_GetFavorite(&list, 8); }, user::kErrBadCategory},
      {"get with no out place", [&] { return MEK_GetFavorite(nullptr, 2); }, user::kErrMissing},
      {"get a list of 8", [&] { return MEK_GetFavoriteEx(&list, eight, 8); }, 0},
      {"get a list with 9", [&] { return MEK_GetFavoriteEx(&list, withNine, 2); }, user::kErrBadCategory},
      {"get a list, no out place", [&] { return MEK_GetFavoriteEx(nullptr, two, 1); }, 0},
      {"status with no out place", [&] { return MEK_GetFavoriteStatus(nullptr); }, user::kErrMissing},
      {"delete from a list, west of the map", [&] { return MEK_DelFavoriteFromListEx(two, 1, away); },
       user::kErrBadCoordinate},
      {"delete from no list", [&] { return MEK_DelFavoriteFromListEx(nullptr, 1, Place(1, 2)); }, 0},
      {"delete from a list of 8", [&] { return MEK_DelFavoriteFromListEx(eight, 8, Place(1, 2)); }, 0},
      {"is favourited, category 8", [&] { return MEK_IsFavorited(Place(1, 8)); }, user::kErrBadCategory},
      {"delete, category 8", [&] { return MEK_DelFavoriteEx(Place(1, 8)); }, user::kErrBadCategory},
      {"save category 8", [&] { return MEK_SaveFavorite(8); }, user::kErrBadCategory},
      {"save all, category -1", [&] { return MEK_SaveAllFavorite(-1); }, user::kErrBadCategory},
      {"save all, category 8", [&] { return MEK_SaveAllFavorite(8); }, user::kErrBadCategory},
      {"objects with no out place", [&] { return MEK_GetFavoriteObject(nullptr, &view); }, user::kErrMissing},
      {"tag objects with no out place", [&] { return MEK_GetTagObject(nullptr, &view); }, 0},
      {"by tag with no text", [&] { return MEK_GetFavoriteByTag(list, nullptr); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    COMM_ClearLastError();
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(COMM_GetLastError(), c.error);
  }
  EXPECT_EQ(Listed(2), std::vector<int>{1});
  VIEW_Release();
}

// Tagged favourites are drawn within twice the proximity radius of the car;
// the radius steps up to 100, 200, 300 or 500 m, and a negative one is 0.
TEST_F(FavoriteTest, TaggedObjectsLieWithinTwiceTheNearRadius) {
  ASSERT_EQ(VIEW_Init(), 1);
  ASSERT_EQ(Start(), 1);
  // Due north of the car, in metres; a degree of latitude is 111,195 m.
  for (int metres : {150, 350, 550, 850, 1150}) {
    tagMEKFAVORITE f = Place(metres, 3);
    f.x = usertest::kX;
    f.y = usertest::kY + static_cast<int32_t>(metres * 1e6 / 111195.0);
    ASSERT_EQ(MEK_AddTagToFavorite(f, "north"), 1);
  }
  tagMEKLOCINFO car{};
  car.x = usertest::kX;
  car.y = usertest::kY;
  USER_SetLocInfo(&car);
  tagMEKMAPOBJECT view{};
  VIEW_BuildMapObject(usertest::kX, usertest::kY, 0, 0, 480, 272, 100, 100, -1, -1, 0, 0, 0, &view);
  tagMEKFAVORITEOBJECT* objects = nullptr;
  const struct {
    int32_t radius;
    int drawn;
  } cases[] = {{-5, 0}, {0, 1}, {100, 1}, {101, 2}, {200, 2}, {201, 3}, {300, 3}, {301, 4}, {100000, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    ASSERT_EQ(USER_SetNearRadius(c.radius), 1);
    EXPECT_EQ(MEK_GetTagObject(&objects, &view), c.drawn);
  }
  ASSERT_EQ(USER_FreeFavoriteObjects(), 1);
  VIEW_Release();
}

// An address file over 6,000,000 bytes is not read: the start empties it
// and names the fault.
TEST_F(FavoriteTest, AnOversizedFileIsEmptiedAtStart) {
  std::vector<uint8_t> huge = mapwriter::BuildAddressFile("V 6.10", "OFTEN_SIGHT", 200, {Stored(1, 2)});
  huge.resize(6000001);
  WriteAddress(2, huge);
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(COMM_GetLastError(), user::kErrAddressFileTooLarge);
  EXPECT_EQ(ReadAddress(2).size(), 116u);
  EXPECT_TRUE(Listed(2).empty());
}

}  // namespace
