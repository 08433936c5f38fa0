// Favourites through the exports over the real engine's favourite store:
// categories, the one-entry rule of home and company, full categories, edits,
// deletes, and the files surviving an engine restart.
#include "guidemid/midfavorite.h"

#include <string>
#include <vector>

#include "mapengine/mapengine.h"
#include "mapengine/mapengine_user.h"
#include "search_fixture.h"

namespace {

// The flag outlives a single test, so whoever sets it must put it back before other tests delete
// anything.
bool g_refuseDeletes = false;  // the engine's delete by position refuses while set

}  // namespace

// With the linker's --wrap option for this symbol, calls to MEK_DelFavorite from other objects
// land in the __wrap_ function, and the __real_ name leads to the engine's own. Both need C
// linkage, because the linker matches the plain names.
extern "C" int __real_MEK_DelFavorite(int32_t position, int32_t category);
extern "C" int __wrap_MEK_DelFavorite(int32_t position, int32_t category) {
  // While the flag is set the answer is 0 and the engine is never asked, so the entry really stays
  // in its store.
  return g_refuseDeletes ? 0 : __real_MEK_DelFavorite(position, category);
}

namespace {

constexpr int kHome = 1;
// These are the host's category numbers. The engine counts differently: the host's 3 is the
// engine's 2, while the history is 7 on both sides.
constexpr int kSight = 3;
constexpr int kFriend = 4;
constexpr int kHistory = 7;

class FavoriteTest : public SearchEngine {
 protected:
  // The favourite module is cleaned up while the engine still runs, the same order the restart
  // tests use before MEK_Release.
  void TearDown() override {
    MidFavorite_Cleanup();
    SearchEngine::TearDown();
  }

  static int Add(int group, int kind, const tagQPOI& poi) { return QZMID_AddFavorite(group, kind, &poi); }

  // Returns no names both for an empty category and for a failed read, so tests that care about
  // the difference check the result code themselves. It also makes this category the list last
  // read, to which later delete indexes refer.
  std::vector<std::string> Names(int group) {
    tagQFAVORITELIST* list = nullptr;
    std::vector<std::string> names;
    if (QZMID_GetFavoriteList(group, &list) != 0) return names;
    for (int i = 0; i < list->count; ++i) names.emplace_back(list->items[i].poi.firstText);
    return names;
  }
};

TEST_F(FavoriteTest, AddedEntriesListNewestFirstAndSurviveARestart) {
  tagQPOI first = Poi(116400000, 39900000, "Tower");
  first.field7 = 110101;
  std::strcpy(first.secondText, "Main Street 1");
  std::strcpy(first.thirdText, "010-1234");
  ASSERT_EQ(QZMID_AddFavorite(kSight, 5, &first), 0);
  ASSERT_EQ(Add(kSight, 6, Poi(116410000, 39910000, "Bridge")), 0);
  EXPECT_EQ(Names(kSight), (std::vector<std::string>{"Bridge", "Tower"}));

  // A restart in the required order: the middleware drops its lists, the engine is released, then
  // started again. What is listed afterwards can only come from the files.
  MidFavorite_Cleanup();
  MEK_Release();
  StartEngine();

  tagQFAVORITELIST* list = nullptr;
  ASSERT_EQ(QZMID_GetFavoriteList(kSight, &list), 0);
  ASSERT_EQ(list->count, 2);
  const tagQFAVORITEPOI& tower = list->items[1];
  // Indexes count from 0 with the newest first, so Tower, added before Bridge, is at 1.
  EXPECT_EQ(tower.index, 1);
  EXPECT_EQ(tower.category, kSight);
  EXPECT_EQ(tower.kind, 5);
  EXPECT_EQ(tower.poi.x, 116400000);
  EXPECT_EQ(tower.poi.field7, 110101);
  EXPECT_STREQ(tower.poi.secondText, "Main Street 1");
  EXPECT_STREQ(tower.poi.thirdText, "010-1234");
  // The test gives no date, so the entry is stamped on the way in. Only a lower bound can be
  // checked, and the machine's clock must not be behind it.
  EXPECT_GE(tower.date.year, 2024);
  EXPECT_GE(tower.date.month, 1);
  EXPECT_EQ(Names(kFriend), std::vector<std::string>{});
}

// The host's texts fill 128 bytes where the engine keeps 127: a GBK name or
// address of that length loses its last whole character, never half of one.
TEST_F(FavoriteTest, FullLengthTextsAreCutOnCharacterBoundaries) {
  // 64 characters of two bytes make 128 bytes, one more than the engine keeps.
  std::string wide;
  for (int i = 0; i < 64; ++i) wide += "\xCB\xFE";  // GBK characters of two bytes
  tagQPOI poi = Poi(116400000, 39900000, wide.c_str());
  // The leading "a" shifts every character by one byte: 1 + 126 fills the 127 bytes exactly, and
  // only the "b" is lost.
  std::snprintf(poi.secondText, sizeof poi.secondText, "%s", ("a" + wide.substr(0, 126) + "b").c_str());
  ASSERT_EQ(QZMID_AddFavorite(kSight, 5, &poi), 0);
  tagQFAVORITELIST* list = nullptr;
  ASSERT_EQ(QZMID_GetFavoriteList(kSight, &list), 0);
  ASSERT_EQ(list->count, 1);
  // A plain cut at 127 bytes would keep half of the 64th character, so 63 characters, 126 bytes,
  // remain.
  EXPECT_EQ(std::string(list->items[0].poi.firstText), wide.substr(0, 126));
  EXPECT_EQ(std::string(list->items[0].poi.secondText), "a" + wide.substr(0, 126)) << "a whole last character";
}

TEST_F(FavoriteTest, BadArgumentsAreRefused) {
  const tagQPOI poi = Poi(116400000, 39900000, "Tower");
  tagQFAVORITELIST* list = nullptr;
  // Category 8 is one past the history's 7; kinds 0 and 13 are refused in the same way, as is a
  // point whose x is 0.
  EXPECT_EQ(QZMID_AddFavorite(8, 1, &poi), 1);
  EXPECT_EQ(QZMID_AddFavorite(kSight, 0, &poi), 1);
  EXPECT_EQ(QZMID_AddFavorite(kSight, 13, &poi), 1);
  EXPECT_EQ(QZMID_AddFavorite(kSight, 1, nullptr), 1);
  EXPECT_EQ(Add(kSight, 1, Poi(0, 39900000, "x")), 1);
  EXPECT_EQ(QZMID_GetFavoriteList(8, &list), 1);
  // An empty category is no bad argument: the answer is 3, and no list is handed out.
  EXPECT_EQ(QZMID_GetFavoriteList(kSight, &list), 3);
  EXPECT_EQ(QZMID_ClearFavorite(8), 1);
  const int index = 0;
  EXPECT_EQ(QZMID_DelFavorite(&index, 1), 1);  // no list read yet
}

// Points the host may pass but the engine's store refuses (outside the
// country's box) are answered as an engine failure and change no list.
TEST_F(FavoriteTest, PointsTheEngineRefusesAreAnEngineFailure) {
  ASSERT_EQ(Add(kSight, 1, Poi(116400000, 39900000, "Tower")), 0);
  struct Case {
    int group;
    int32_t x, y;
  };
  // Each point is out of range in one coordinate only: too far east, north, west or south. Home
  // and history are included because adding there may also remove an older entry.
  const Case cases[] = {{kSight, 150000000, 39900000}, {kSight, 116400000, 60000000},
                        {kSight, 60000000, 39900000},  {kHome, 116400000, 5000000},
                        {kHistory, 150000000, 39900000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " " << c.x << " " << c.y);
    // The answer is -1, not the 1 of a bad argument, since the refusal comes from the engine.
    EXPECT_EQ(Add(c.group, 1, Poi(c.x, c.y, "far")), -1);
    EXPECT_EQ(Names(kSight), std::vector<std::string>{"Tower"});
    // For the sight cases the category itself was checked on the line above, so home is looked at
    // instead.
    EXPECT_TRUE(Names(c.group == kSight ? kHome : c.group).empty());
  }
}

TEST_F(FavoriteTest, HomeAndCompanyKeepOnlyTheNewestEntry) {
  ASSERT_EQ(Add(kHome, 1, Poi(116400000, 39900000, "Old home")), 0);
  // Adding to a taken home is no error: it answers 0 and the older entry gives way.
  ASSERT_EQ(Add(kHome, 1, Poi(116500000, 39950000, "New home")), 0);
  EXPECT_EQ(Names(kHome), std::vector<std::string>{"New home"});
  ASSERT_EQ(Add(2, 1, Poi(116500000, 39950000, "Office")), 0);
  ASSERT_EQ(Add(2, 1, Poi(116600000, 39960000, "New office")), 0);
  EXPECT_EQ(Names(2), std::vector<std::string>{"New office"});
}

// When the engine refuses to drop the older home, adding or moving in a new
// one is an engine failure; the entries the engine kept stay listed.
TEST_F(FavoriteTest, HomeWhoseOlderEntryTheEngineKeepsIsAnEngineFailure) {
  ASSERT_EQ(Add(kHome, 1, Poi(116400000, 39900000, "Old home")), 0);
  ASSERT_EQ(Add(kSight, 1, Poi(116600000, 39960000, "Tower")), 0);
  g_refuseDeletes = true;
  // The new home is stored before the old one is dropped, so a refused delete leaves both listed
  // although the call reports failure.
  EXPECT_EQ(Add(kHome, 1, Poi(116500000, 39950000, "New home")), -1);
  EXPECT_EQ(Names(kHome), (std::vector<std::string>{"New home", "Old home"}));
  tagQFAVORITELIST* list = nullptr;
  // Reads the sight list again, because the call to Names above made home the list last read.
  ASSERT_EQ(QZMID_GetFavoriteList(kSight, &list), 0);
  tagQFAVORITEPOI entry = list->items[0];
  entry.category = kHome;
  EXPECT_EQ(QZMID_EditFavorite(&entry), -1);
  g_refuseDeletes = false;
  // The move also stored Tower in home before the refused deletes, so home now holds three
  // entries.
  EXPECT_EQ(Names(kHome), (std::vector<std::string>{"Tower", "New home", "Old home"}));
}

TEST_F(FavoriteTest, AFullCategoryRefusesButTheHistoryMakesRoom) {
  // The limit is set with the engine's category number, 2, while the entries below are added under
  // the host's 3.
  ASSERT_EQ(MEK_SetMaxFavoriteNum(2, 2), 1);  // the engine's sight category
  ASSERT_EQ(MEK_SetMaxFavoriteNum(7, 2), 1);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Add(kSight, 1, Poi(116400000 + i * 10000, 39900000, "sight")), 0);
    ASSERT_EQ(Add(kHistory, 1, Poi(116400000 + i * 10000, 39900000, "history")), 0);
  }
  // A full ordinary category answers 12 and takes nothing in.
  EXPECT_EQ(Add(kSight, 1, Poi(116500000, 39900000, "one more")), 12);
  EXPECT_EQ(Add(kHistory, 1, Poi(116500000, 39900000, "one more")), 0);
  // The third entry went in and the size is still 2, so the history gave up an older entry.
  EXPECT_EQ(Names(kHistory).front(), "one more");
  EXPECT_EQ(Names(kHistory).size(), 2u);
}

TEST_F(FavoriteTest, EditsChangeNameOrMoveBetweenCategories) {
  ASSERT_EQ(Add(kSight, 3, Poi(116400000, 39900000, "Tower")), 0);
  tagQFAVORITELIST* list = nullptr;
  ASSERT_EQ(QZMID_GetFavoriteList(kSight, &list), 0);
  tagQFAVORITEPOI entry = list->items[0];
  // Saving an entry with nothing changed has its own answer, 8.
  EXPECT_EQ(QZMID_EditFavorite(&entry), 8);

  std::strcpy(entry.poi.firstText, "Old tower");
  ASSERT_EQ(QZMID_EditFavorite(&entry), 0);
  EXPECT_EQ(Names(kSight), std::vector<std::string>{"Old tower"});

  // The list is read again after the edit, so the next edit starts from what is stored now.
  ASSERT_EQ(QZMID_GetFavoriteList(kSight, &list), 0);
  entry = list->items[0];
  // The category written here is where the entry is to go, not where it is; the list just read is
  // that of the category it leaves.
  entry.category = kFriend;
  entry.kind = 9;
  ASSERT_EQ(QZMID_EditFavorite(&entry), 0);
  EXPECT_EQ(Names(kSight), std::vector<std::string>{});
  ASSERT_EQ(QZMID_GetFavoriteList(kFriend, &list), 0);
  ASSERT_EQ(list->count, 1);
  EXPECT_STREQ(list->items[0].poi.firstText, "Old tower");
  EXPECT_EQ(list->items[0].kind, 9);

  entry = list->items[0];
  // The friend list holds one entry, so index 1 is just past its end.
  entry.index = 1;
  EXPECT_EQ(QZMID_EditFavorite(&entry), -1);
}

// An edit to a point the engine's store refuses is an engine failure and
// loses nothing: the entry stays where it was, also when it was to move.
TEST_F(FavoriteTest, AnEditTheEngineRefusesKeepsTheEntry) {
  ASSERT_EQ(Add(kSight, 3, Poi(116400000, 39900000, "Tower")), 0);
  // The first round edits in place, the second moves. The second needs the entry to have come
  // through the first unharmed.
  for (const int group : {kSight, kFriend}) {
    SCOPED_TRACE(group);
    tagQFAVORITELIST* list = nullptr;
    ASSERT_EQ(QZMID_GetFavoriteList(kSight, &list), 0);
    tagQFAVORITEPOI entry = list->items[0];
    entry.category = group;
    entry.poi.x = 150000000;
    EXPECT_EQ(QZMID_EditFavorite(&entry), -1);
    // A move may drop the old entry only once the engine has accepted the new one, or Tower would
    // be gone from both lists.
    EXPECT_EQ(Names(kSight), std::vector<std::string>{"Tower"});
    EXPECT_TRUE(Names(kFriend).empty());
  }
}

TEST_F(FavoriteTest, DeletesAndClearsReachTheFiles) {
  for (const char* name : {"a", "b", "c"}) {
    // The letter's code sets the point: 'a' is 97, giving 116497000, and 'b' and 'c' follow 1000
    // apart.
    ASSERT_EQ(Add(kSight, 1, Poi(116400000 + name[0] * 1000, 39900000, name)), 0);
  }
  // More than a check: this read sets the list that the delete indexes below refer to.
  ASSERT_EQ(Names(kSight), (std::vector<std::string>{"c", "b", "a"}));
  // Both indexes mean positions in the list as read, c and a. Index 2 must still mean "a" once "c"
  // has gone.
  const int indexes[] = {0, 2};
  ASSERT_EQ(QZMID_DelFavorite(indexes, 2), 0);
  EXPECT_EQ(Names(kSight), std::vector<std::string>{"b"});
  ASSERT_EQ(Add(kFriend, 1, Poi(116400000, 39900000, "friend")), 0);
  ASSERT_EQ(QZMID_ClearFavorite(kFriend), 0);

  MidFavorite_Cleanup();
  MEK_Release();
  StartEngine();
  EXPECT_EQ(Names(kSight), std::vector<std::string>{"b"});
  EXPECT_EQ(Names(kFriend), std::vector<std::string>{});
}

}  // namespace

namespace {

TEST_F(FavoriteTest, StatusAndMembershipFollowTheHostCategories) {
  ASSERT_EQ(MEK_SetMaxFavoriteNum(2, 5), 1);  // the engine's sight category
  tagQFAVORITESTATUS before{};
  ASSERT_EQ(QZMID_GetFavoriteStatus(&before), 0);
  // The status is indexed by the host's category, so the limit set for the engine's 2 shows up
  // under 3.
  EXPECT_EQ(before.categories[kSight].capacity, 5);
  EXPECT_EQ(before.categories[kSight].free, 5);
  const tagQPOI tower = Poi(116400000, 39900000, "Tower");
  ASSERT_EQ(Add(kSight, 5, tower), 0);
  ASSERT_EQ(Add(kSight, 6, Poi(116410000, 39910000, "Bridge")), 0);
  tagQFAVORITESTATUS after{};
  ASSERT_EQ(QZMID_GetFavoriteStatus(&after), 0);
  EXPECT_EQ(after.categories[kSight].free, 3);
  // The totals follow as well: two entries added, two places fewer, with the capacity unchanged.
  EXPECT_EQ(after.free, before.free - 2);
  EXPECT_EQ(after.capacity, before.capacity);
  EXPECT_EQ(after.categories[kFriend].free, before.categories[kFriend].free);
  EXPECT_EQ(QZMID_GetFavoriteStatus(nullptr), 1);

  int favorited = -1;
  ASSERT_EQ(QZMID_IsFavorited(kSight, &tower, &favorited), 0);
  EXPECT_NE(favorited, 0);
  ASSERT_EQ(QZMID_IsFavorited(kFriend, &tower, &favorited), 0);
  EXPECT_EQ(favorited, 0);
  // Same name, another point: the name alone does not make a place a favourite.
  const tagQPOI elsewhere = Poi(117000000, 39900000, "Tower");
  ASSERT_EQ(QZMID_IsFavorited(kSight, &elsewhere, &favorited), 0);
  EXPECT_EQ(favorited, 0);
  EXPECT_EQ(QZMID_IsFavorited(kSight, nullptr, &favorited), 1);
}

// Indexes count from 0 in the list last read. A request naming any index
// outside that list is refused whole: nothing is deleted, so nothing half
// done can reach the files at the next save.
TEST_F(FavoriteTest, DeletesByIndexesAllOrNothing) {
  const std::vector<std::string> all{"c", "b", "a"};
  struct Case {
    const char* what;
    std::vector<int> indexes;
    // Kept apart from the number of indexes, so that a case can pass 0 or a negative count with a
    // valid array.
    int count;
    int result;
    std::vector<std::string> left;
  } const cases[] = {
      {"one in range", {1}, 1, 0, {"c", "a"}},
      {"several, any order", {2, 0}, 2, 0, {"b"}},
      {"the same index twice", {1, 1}, 2, 0, {"c", "a"}},
      {"none", {0}, 0, 0, all},
      {"past the end", {3}, 1, -1, all},
      {"a count past the end", {0, 1, 2, 3}, 4, -1, all},
      {"negative", {-1}, 1, -1, all},
      {"negative among good ones", {0, -1}, 2, -1, all},
      {"a negative count", {0}, -1, -1, all},
  };
  for (const Case& c : cases) {
    // Every case starts from the same three entries. Clearing must also succeed in the first
    // round, when the category is empty.
    ASSERT_EQ(QZMID_ClearFavorite(kSight), 0) << c.what;
    for (const char* name : {"a", "b", "c"}) {
      ASSERT_EQ(Add(kSight, 1, Poi(116400000 + name[0] * 1000, 39900000, name)), 0) << c.what;
    }
    // Reads the list afresh, since the indexes of the next call are checked against it.
    ASSERT_EQ(Names(kSight), all) << c.what;
    EXPECT_EQ(QZMID_DelFavorite(c.indexes.data(), c.count), c.result) << c.what;
    EXPECT_EQ(Names(kSight), c.left) << c.what;
  }

  // What a refusal left in place is what the files keep.
  ASSERT_EQ(QZMID_ClearFavorite(kSight), 0);
  ASSERT_EQ(Add(kSight, 1, Poi(116400000, 39900000, "kept")), 0);
  ASSERT_EQ(Names(kSight), std::vector<std::string>{"kept"});
  // Index 0 is valid and 1 is past the only entry, so a delete that worked through them one by one
  // would lose "kept" before refusing.
  const int beyond[] = {0, 1};
  EXPECT_EQ(QZMID_DelFavorite(beyond, 2), -1);
  // A successful add after the refusal brings on a save, which would carry any half-done delete
  // into the files read after the restart.
  ASSERT_EQ(Add(kSight, 1, Poi(116500000, 39900000, "new")), 0);
  MidFavorite_Cleanup();
  MEK_Release();
  StartEngine();
  EXPECT_EQ(Names(kSight), (std::vector<std::string>{"new", "kept"}));
}

}  // namespace
