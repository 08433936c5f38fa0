// Long names and addresses in the search records of the main and the user
// data: the single-byte text has the whole 128-byte field and one that fills
// it ends in three full stops; a GBK text keeps whole characters and its
// terminator.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"

// Named: the test files of the module are compiled together.
namespace record_texts_test {

constexpr int32_t kCity = 310100;
constexpr int32_t kGasStations = 30100;

std::string Repeated(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Characters romanised by one syllable each, run together with the later
// ones lower-cased; 丙 for the GBK names, six of them also one word.
struct Syllable {
  const char* character;
  const char* spelling;
};
constexpr Syllable kSyllables[] = {{"双", "Shuang"}, {"乡", "Xiangxiang"}, {"中", "Zhong"},
                                   {"加", "Jia"},    {"站", "Zhan"},       {"丙", "Bing"}};

std::string Romanised(const std::string& utf8) {
  std::string out;
  for (const std::string& ch : mapwriter::Utf8Chars(utf8)) {
    const auto* s = std::find_if(std::begin(kSyllables), std::end(kSyllables),
                                 [&](const Syllable& k) { return ch == k.character; });
    std::string spelling = s->spelling;
    if (!out.empty()) spelling[0] = static_cast<char>(spelling[0] - 'A' + 'a');
    out += spelling;
  }
  return out;
}

// What a 128-byte field shows of a single-byte text that the decoder writes
// whole (or, past 127 characters, up to the field's last byte): the text,
// its first 124 characters and three full stops once it reaches 127.
std::string SingleByteField(const std::string& text) {
  return text.size() >= 127 ? text.substr(0, 124) + "..." : text;
}

struct LongText {
  size_t length;  // of the romanised name and address
  std::string name, address;
};

// Names and addresses of 125, 126, 127 and 200 characters. The decoder
// stops after an item that leaves fewer than 3 bytes of the field, so none
// of these has an item ending at byte 126 with more to follow (it would end
// there, short of the full stops): each is decoded whole or up to the
// field's last byte.
const std::vector<LongText>& LongTexts() {
  static const std::vector<LongText> texts = {
      {125, Repeated("双", 20) + "中", Repeated("乡", 12) + "中"},
      {126, Repeated("双", 21), Repeated("乡", 12) + "双"},
      {127, Repeated("双", 20) + "加站", Repeated("乡", 12) + "加站"},
      {200, Repeated("乡", 20), Repeated("双", 20) + Repeated("乡", 8)},
  };
  return texts;
}

// GBK names and addresses of 62 to 66 characters: the 128-byte field keeps
// 63 and its terminator. Names of a city with postings have at most 64 (the
// positions of its initial pairs).
constexpr size_t kGbkNameChars[] = {62, 63, 64, 66};
constexpr size_t kPostingNameChars = 64;
bool Written(size_t chars, bool namesOnDisk) { return !namesOnDisk || chars <= kPostingNameChars; }
// A first character, then 丙 up to chars characters.
std::string GbkText(const char* first, size_t chars) { return first + Repeated("丙", chars - 1); }
const std::string kSixBing = Repeated("丙", 6);

constexpr int32_t kLongPhones = 7100, kGbkPhones = 7200;

// The city's second block (the user set's only one) with the long texts as
// gas stations, told apart by their telephone numbers.
void AddLongTexts(mapwriter::PoiDataSet* set, mapwriter::PoiBlock* block, bool namesOnDisk) {
  for (const Syllable& s : kSyllables) set->chars[s.character] = mapwriter::PoiCharInfo{s.spelling, "", ""};
  set->words.push_back({kSixBing, {}});
  const auto add = [&](const std::string& name, const std::string& address, int32_t phone, int16_t dx) {
    mapwriter::PoiEntry e;
    e.name = name;
    e.address = address;
    e.category6 = kGasStations;
    e.category4 = kGasStations / 100;
    e.dx = dx;
    e.dy = 40;
    e.phone = phone;
    block->pois.push_back(e);
  };
  for (size_t k = 0; k < LongTexts().size(); ++k)
    add(LongTexts()[k].name, LongTexts()[k].address, kLongPhones + int32_t(k), int16_t(100 + 50 * k));
  for (size_t k = 0; k < std::size(kGbkNameChars); ++k)
    if (Written(kGbkNameChars[k], namesOnDisk))
      add(GbkText("丙", kGbkNameChars[k]), GbkText("中", kGbkNameChars[k]), kGbkPhones + int32_t(k),
          int16_t(-100 - 50 * int(k)));
}

// namesOnDisk: the main city is listed with postings, its names read from
// the data file.
struct LongTextData {
  explicit LongTextData(bool namesOnDisk = false) {
    mapwriter::PoiDataSet main = mapwriter::SyntheticPoiSet(), user = mapwriter::SyntheticUserPoiSet();
    AddLongTexts(&main, &main.areas[0].blocks[1], namesOnDisk);
    AddLongTexts(&user, &user.areas[0].blocks[0], namesOnDisk);
    main.areas[0].postings = namesOnDisk;
    mapwriter::WritePoiData(root, main);
    mapwriter::WritePoiData(root, user, "user/");
  }
  ~LongTextData() { POI_Uninit(); }
  int Init(int32_t coding) { return POI_Init(root.path().c_str(), (root.path() + "user/").c_str(), coding, 0, 0); }
  mapwriter::DataRoot root;
};

std::vector<tagMEKPOI>* g_records = nullptr;

// The city's gas stations, user data first.
std::vector<tagMEKPOI> GasStations() {
  std::vector<tagMEKPOI> records;
  g_records = &records;
  tagMEKSEARCHCOND cond{};
  cond.kind = 1;
  cond.category = kGasStations;
  cond.adminCode = kCity;
  MEK_SearchPOI(cond, [](const tagMEKPOI* r, int32_t n) -> int32_t {
    g_records->insert(g_records->end(), r, r + n);
    return 0;
  });
  g_records = nullptr;
  return records;
}

bool IsUserRecord(const tagMEKPOI& r) { return (static_cast<uint32_t>(r.category) & 0x80000000u) != 0; }

// The record of one data set with this telephone number.
const tagMEKPOI* Find(const std::vector<tagMEKPOI>& records, bool user, int32_t phone) {
  const std::string text = std::to_string(phone);
  for (const tagMEKPOI& r : records)
    if (IsUserRecord(r) == user && text == r.telephone) return &r;
  return nullptr;
}

struct Search {
  const char* what;
  int32_t blockWise;  // parameter 40
  bool namesOnDisk;
};
constexpr Search kSearches[] = {{"WholeArea", 0, false}, {"BlockByBlock", 1, false}, {"NamesOnDisk", 0, true}};
void PrintTo(const Search& search, std::ostream* os) { *os << search.what; }

// Each test reads the gas stations once for each way of searching.
class PoiRecordTexts : public ::testing::TestWithParam<Search> {
 protected:
  // The long-text data written for this way of searching and read with
  // coding (1 single-byte, 0 GBK): its gas stations, into records_.
  void ReadGasStations(int32_t coding) {
    data_.emplace(GetParam().namesOnDisk);
    ASSERT_EQ(data_->Init(coding), 1);
    ASSERT_EQ(POI_SetParam(40, GetParam().blockWise), 1);
    records_ = GasStations();
  }
  std::optional<LongTextData> data_;
  std::vector<tagMEKPOI> records_;
};

TEST_P(PoiRecordTexts, SingleByteTextsThatFillTheFieldEndInFullStops) {
  ASSERT_NO_FATAL_FAILURE(ReadGasStations(1));
  for (size_t k = 0; k < LongTexts().size(); ++k) {
    const LongText& t = LongTexts()[k];
    SCOPED_TRACE(std::to_string(t.length) + " characters");
    ASSERT_EQ(Romanised(t.name).size(), t.length);
    ASSERT_EQ(Romanised(t.address).size(), t.length);
    for (bool user : {false, true}) {
      SCOPED_TRACE(user ? "user data" : "main data");
      const tagMEKPOI* r = Find(records_, user, kLongPhones + int32_t(k));
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(std::string(r->name), SingleByteField(Romanised(t.name)));
      EXPECT_EQ(std::string(r->address), SingleByteField(Romanised(t.address)));
      EXPECT_EQ(r->name[127], '\0');
      EXPECT_EQ(r->address[127], '\0');
    }
  }
}

TEST_P(PoiRecordTexts, GbkTextsKeepWholeCharactersAndTheirTerminator) {
  ASSERT_NO_FATAL_FAILURE(ReadGasStations(0));
  for (size_t k = 0; k < std::size(kGbkNameChars); ++k) {
    if (!Written(kGbkNameChars[k], GetParam().namesOnDisk)) continue;
    SCOPED_TRACE(std::to_string(kGbkNameChars[k]) + " characters");
    const size_t kept = std::min<size_t>(kGbkNameChars[k], 63);
    for (bool user : {false, true}) {
      SCOPED_TRACE(user ? "user data" : "main data");
      const tagMEKPOI* r = Find(records_, user, kGbkPhones + int32_t(k));
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(std::string(r->name), mapwriter::Gbk(GbkText("丙", kept)));
      EXPECT_EQ(std::string(r->address), mapwriter::Gbk(GbkText("中", kept)));
      EXPECT_EQ(r->name[127], '\0');
      EXPECT_EQ(r->address[127], '\0');
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Searches, PoiRecordTexts, ::testing::ValuesIn(kSearches),
                         [](const ::testing::TestParamInfo<Search>& info) { return std::string(info.param.what); });

}  // namespace record_texts_test
