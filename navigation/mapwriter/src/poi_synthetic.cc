/*
 * Builds small, fixed POI data sets in memory, with values derived from loop counters so that each
 * run gives the same result. The base set holds one Shanghai area with two blocks, plus the
 * characters, words, provinces and categories its entries draw on. The national set extends a copy
 * of it with more cities, while the user set cuts a copy down to a single block. A change to the
 * base therefore shows up in all three sets.
 */
#include <string>
#include <vector>

#include "mapwriter/poi_data.h"

namespace mapwriter {
namespace {

// Class numbers of the categories below (category code = class * 10000 + sub * 100).
constexpr int kFood = 1, kShopping = 2, kTransport = 3;

// Derives both category codes from class and sub: class 1, sub 2 gives 10200 and, without the last
// two digits, 102. Fields not set here keep their defaults until the caller fills them.
PoiEntry Poi(const std::string& name, const std::string& address, int cls, int sub, int16_t dx, int16_t dy) {
  PoiEntry e;
  e.name = name;
  e.address = address;
  e.category6 = cls * 10000 + sub * 100;
  e.category4 = static_cast<uint16_t>(e.category6 / 100);
  e.dx = dx;
  e.dy = dy;
  return e;
}

}  // namespace

PoiDataSet SyntheticPoiSet() {
  PoiDataSet set;
  const char* syllables[][2] = {
      {"上", "Shang"}, {"海", "Hai"},   {"市", "Shi"},   {"北", "Bei"},   {"京", "Jing"},  {"黄", "Huang"},
      {"浦", "Pu"},    {"区", "Qu"},    {"徐", "Xu"},    {"汇", "Hui"},   {"餐", "Can"},   {"饮", "Yin"},
      {"中", "Zhong"}, {"快", "Kuai"},  {"购", "Gou"},   {"物", "Wu"},    {"超", "Chao"},  {"交", "Jiao"},
      {"通", "Tong"},  {"加", "Jia"},   {"油", "You"},   {"站", "Zhan"},  {"南", "Nan"},   {"路", "Lu"},
      {"号", "Hao"},   {"淮", "Huai"},  {"店", "Dian"},  {"馆", "Guan"},  {"东", "Dong"},  {"西", "Xi"},
      {"大", "Da"},    {"酒", "Jiu"},   {"家", "Jia"},   {"面", "Mian"},  {"包", "Bao"},   {"子", "Zi"},
      {"场", "Chang"}, {"地", "Di"},    {"铁", "Tie"},   {"口", "Kou"},   {"新", "Xin"},   {"天", "Tian"},
      {"园", "Yuan"},  {"楼", "Lou"},   {"广", "Guang"}, {"人", "Ren"},   {"民", "Min"},   {"Ｂ", "B"}};
  for (const auto& s : syllables) set.chars[s[0]] = PoiCharInfo{s[1], "", ""};
  set.chars["广"].variant = "廣";  // the second code table's form
  // This character has both a syllable and a digit form; the full-width digits below have only the
  // digit, so they yield no initial letter in the posting index.
  set.chars["三"] = PoiCharInfo{"San", "3", ""};
  set.chars["３"] = PoiCharInfo{"", "3", ""};
  set.chars["１"] = PoiCharInfo{"", "1", ""};
  set.words = {{"上海", {"Shanghai"}}, {"北京", {"Beijing"}}, {"加油站", {"Gas", "Station"}}};
  // An exit sign naming two directions (a full-width colon, read narrow as
  // ':'), and a terminal.
  set.signTexts = {"北京路：人民路", "航站楼"};

  PoiAdminArea shanghai{31, "上海市", 121470000, 31230000, 30, 0, 21, {}};
  PoiAdminArea shanghaiCity{1, "上海市", 121470000, 31230000, 30, 0, 21, {}};
  shanghaiCity.children = {{1, "黄浦区", 121490000, 31230000, 20, 0, 0, {}},
                           {4, "徐汇区", 121430000, 31180000, 10, 0, 0, {}}};
  shanghai.children = {shanghaiCity};
  PoiAdminArea beijing{11, "北京市", 116400000, 39900000, 0, 0, 10, {}};
  beijing.children = {{1, "北京市", 116400000, 39900000, 0, 0, 10, {}}};
  // The order matters: areas refer to provinces by position, so Beijing is slot 0 and Shanghai
  // slot 1. Beijing has no area in this set.
  set.provinces = {beijing, shanghai};

  // Categories carry the class number less one, while the entries' codes use the class number
  // itself.
  set.categories = {
      {static_cast<uint16_t>(kFood - 1), "餐饮", "Food", {{"中餐馆", "Chinese", 1, 0}, {"快餐店", "Fast food", 2, 5}}},
      {static_cast<uint16_t>(kShopping - 1), "购物", "Shopping", {{"超市", "Supermarket", 1, 0}}},
      {static_cast<uint16_t>(kTransport - 1), "交通", "Transport",
       {{"加油站", "Gas station", 1, 0}, {"地铁站", "Metro", 2, 0}}}};

  const std::vector<std::string> places = {"南京路", "淮海路", "人民广场", "新天地", "徐家汇"};
  PoiBlock food{121470000, 31230000, {}};
  PoiBlock other{121600000, 31220000, {}};
  for (int i = 0; i < 8; ++i) {
    // The moduli 5 and 2 vary place, suffix and digit style independently: i = 0 gives 南京路面馆 at
    // 淮海路３号, i = 1 gives 淮海路中餐馆 at 人民广场三号. Offsets run to 70 and -49, covering negative values.
    PoiEntry e = Poi(places[i % 5] + (i % 2 ? "中餐馆" : "面馆"), places[(i + 1) % 5] + (i % 2 ? "三号" : "３号"),
                     kFood, 1, static_cast<int16_t>(10 * i), static_cast<int16_t>(-7 * i));
    // Entries 0, 3 and 6 get 0 instead of a number.
    e.phone = i % 3 ? 21000000 + i : 0;
    // The value is the district's one-based position among the city's children, not its number:
    // 徐汇区 is 2 here although its number is 4.
    e.district = static_cast<uint8_t>(i % 2 ? 1 : 2);  // 黄浦区 or 徐汇区
    // Runs from -4 to 3 while secondDy runs from 3 to -4, so both signs and zero occur.
    e.secondDx = static_cast<int16_t>(i - 4);
    e.secondDy = static_cast<int16_t>(3 - i);
    e.priority = static_cast<uint8_t>(i);
    food.pois.push_back(e);
  }
  for (int i = 0; i < 6; ++i) {
    PoiEntry e = Poi(places[i % 5] + "快餐店", places[i % 5] + "１号", kFood, 2, static_cast<int16_t>(5 * i), 4);
    e.phone = 21100000 + i;
    food.pois.push_back(e);
  }
  for (int i = 0; i < 8; ++i) {
    PoiEntry e = Poi(places[(i + 2) % 5] + "超市", "上海市" + places[i % 5], kShopping, 1,
                     static_cast<int16_t>(-3 * i), static_cast<int16_t>(2 * i));
    // Only these entries set a mesh key, 100 to 107.
    e.meshKey = static_cast<int16_t>(100 + i);
    other.pois.push_back(e);
  }
  for (int i = 0; i < 5; ++i) {
    PoiEntry e = Poi(places[i] + "加油站", places[i] + "东口", kTransport, 1, static_cast<int16_t>(i), -1);
    e.phone = i % 2 ? 0 : 21200000 + i;
    other.pois.push_back(e);
  }
  for (int i = 0; i < 3; ++i) {
    PoiEntry e = Poi(places[i] + "地铁站Ｂ口", places[i], kTransport, 2, 0, static_cast<int16_t>(i));
    // Changes only the six-digit code, giving 30200, 30201 and 30202; category4 was derived
    // earlier and stays 302 for all three.
    e.category6 += i;  // third levels 0, 1 and 2
    e.extra = 7 + i;
    other.pois.push_back(e);
  }
  // Province slot 1, city slot 0. The cell counts below must follow the blocks: 8 + 6 = 14 entries
  // in food and 8 + 5 + 3 = 16 in other.
  set.areas = {PoiArea{1, 0, {food, other}, "", {}}};
  // Level-0 cells (576 columns) of the two block base points.
  set.cells = {{297 * 576 + 396, {{310101, 8}, {310104, 6}}}, {297 * 576 + 397, {{310104, 16}}}};
  return set;
}

// Adds the characters the new place names need, then the Jiangsu province and three areas, leaving
// the Shanghai data as it was.
PoiDataSet SyntheticNationalPoiSet() {
  PoiDataSet set = SyntheticPoiSet();
  const char* syllables[][2] = {{"江", "Jiang"}, {"苏", "Su"},   {"省", "Sheng"}, {"州", "Zhou"},
                                {"街", "Jie"},   {"观", "Guan"}, {"前", "Qian"},  {"山", "Shan"}};
  for (const auto& s : syllables) set.chars[s[0]] = PoiCharInfo{s[1], "", ""};
  PoiAdminArea jiangsu{32, "江苏省", 118760000, 32060000, 0, 0, 0, {}};
  jiangsu.children = {{1, "南京市", 118780000, 32040000, 0, 0, 0, {}},
                      {5, "苏州市", 120580000, 31300000, 0, 0, 0, {}}};
  // Appended, so slots 0 and 1 keep their meaning and Jiangsu becomes slot 2, which the Nanjing
  // and Suzhou areas use.
  set.provinces.push_back(jiangsu);
  // Blocks of (place + kind of POI) names in class order, with an address
  // and every other one a telephone number.
  const auto cityBlock = [](int32_t x, int32_t y, const std::vector<std::string>& places, int32_t phoneBase) {
    PoiBlock block{x, y, {}};
    const struct {
      const char* suffix;
      int cls;
    } kinds[] = {{"面馆", kFood}, {"超市", kShopping}, {"加油站", kTransport}};
    for (const auto& k : kinds)
      for (size_t i = 0; i < places.size(); ++i) {
        // The address borrows the next place and wraps at the end, so the last place uses the
        // first one's name.
        PoiEntry e = Poi(places[i] + k.suffix, places[(i + 1) % places.size()] + "三号", k.cls, 1,
                         static_cast<int16_t>(7 * i), static_cast<int16_t>(k.cls));
        // Class and index keep the numbers distinct within a block: for base 25000000, class 2 and
        // i = 2 this gives 25000022.
        e.phone = i % 2 ? 0 : phoneBase + static_cast<int32_t>(10 * k.cls + i);
        block.pois.push_back(e);
      }
    return block;
  };
  PoiArea beijing{0, 0, {cityBlock(116400000, 39900000, {"南京路", "东大街", "西天"}, 10000000)}, "", {}};
  PoiArea nanjing{2, 0, {cityBlock(118780000, 32040000, {"新街口", "南京路", "中山路", "人民广场"}, 25000000)}, "", {}};
  PoiArea suzhou{2, 1,
                 {cityBlock(120580000, 31300000, {"苏州大街", "观前街"}, 51200000),
                  cityBlock(120600000, 31310000, {"江南路", "新区"}, 51210000)},
                 "", {}};
  // Put in front so that areas follow province order 0, 1, 2, 2. This moves Shanghai to area index
  // 1, whereas in the base set it is index 0.
  set.areas.insert(set.areas.begin(), beijing);
  set.areas.push_back(nanjing);
  set.areas.push_back(suzhou);
  return set;
}

// Keeps the base set's characters, words and provinces but drops the categories and cells, and
// marks the set as user data.
PoiDataSet SyntheticUserPoiSet() {
  PoiDataSet set = SyntheticPoiSet();
  set.userData = true;
  set.versionText = "V 12.5.0060.0001";
  set.categories.clear();
  set.cells.clear();
  // Copied out first, because the assignment below replaces the vector the block lives in.
  PoiBlock block = set.areas[0].blocks[1];
  set.areas[0].blocks = {block};
  // The same cell number the base set gave this block; it is now block 0 of area 0.
  set.blockCells = {{297 * 576 + 397, {{0, 0}}}};
  return set;
}

}  // namespace mapwriter
