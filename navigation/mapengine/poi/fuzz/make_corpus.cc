// Writes the POI fuzz target's seeds from the writer: the synthetic set's
// index (without its cell table), its dictionary section (also with character and phrase pairs), its area data
// files of layouts 0, 2 and 3 (and one with a road list), its area values, a
// keyword with a name, and the user data set's index (without its cell
// table) and area file; with a second folder the lists target's seeds: the
// posting index, the external data and the crossing data (the area file
// with a road list) of the city its fixture opens.
// Usage: make_poi_corpus <folder> [<lists folder>]
#include <cstdio>
#include <string>
#include <vector>

#include "mapwriter/fuzz_seed.h"
#include "mapwriter/poi_data.h"

using mapwriter::WriteFuzzSeed;

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <folder> [<lists folder>]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  std::vector<uint8_t> index = mapwriter::BuildPoiIndexFile(set);
  const size_t cellTable = size_t(index[120]) | size_t(index[121]) << 8 | size_t(index[122]) << 16 |
                           size_t(index[123]) << 24;
  index.resize(cellTable);
  const bool ok = WriteFuzzSeed(dir + "/index.bin", 0, index) &&
                  WriteFuzzSeed(dir + "/dictionary.bin", 1, mapwriter::BuildPoiDictionary(set)) &&
                  WriteFuzzSeed(dir + "/area_layout0.bin", 2, mapwriter::BuildPoiAreaFile(set));
  set.charPairs = {{"徐", "汇"}};
  set.phrasePairs = {{"人民广场", "南京路"}, {"新天地", ""}};
  bool split = WriteFuzzSeed(dir + "/dictionary_pairs.bin", 1, mapwriter::BuildPoiDictionary(set));
  set.provinceValues = {{31, 7}, {11, 8}};
  set.cityValues = {{310100, 70}};
  split = split && WriteFuzzSeed(dir + "/area_values.bin", 6, mapwriter::BuildPoiExtAdarea(set)) &&
               WriteFuzzSeed(dir + "/area_values_cities.bin", 7, mapwriter::BuildPoiExtAdarea(set));
  for (uint8_t layout : {2, 3}) {
    set.dataLayout = layout;
    const std::string name = dir + "/area_layout" + std::to_string(layout) + ".bin";
    split = split &&
            WriteFuzzSeed(name, static_cast<uint8_t>(2 + layout), mapwriter::BuildPoiAreaFiles(set).begin()->second);
  }
  const std::string keywordSeed = std::string("\x07") + "Main RD" + "main road east";
  split = split && WriteFuzzSeed(dir + "/keyword.bin", 8, std::vector<uint8_t>(keywordSeed.begin(), keywordSeed.end()));
  mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
  std::vector<uint8_t> userIndex = mapwriter::BuildPoiIndexFile(user);
  userIndex.resize(size_t(userIndex[120]) | size_t(userIndex[121]) << 8 | size_t(userIndex[122]) << 16 |
                   size_t(userIndex[123]) << 24);
  bool users = WriteFuzzSeed(dir + "/user_index.bin", 9, userIndex) &&
               WriteFuzzSeed(dir + "/user_area.bin", 10, mapwriter::BuildPoiAreaFile(user));
  mapwriter::PoiDataSet roads = mapwriter::SyntheticPoiSet();
  roads.areas[0].roads = {{"南京路", {{1, 0, 1, 5, 121470000, 31230000}}}, {"淮海路", {{0, 0, 1, 5, 121470000, 31230000}}}};
  users = users && WriteFuzzSeed(dir + "/area_roads.bin", 2, mapwriter::BuildPoiAreaFile(roads));
  bool lists = true;
  if (argc == 3) {
    const std::string listsDir = argv[2];
    mapwriter::PoiDataSet city = mapwriter::SyntheticPoiSet();
    city.areas[0].postings = true;
    city.areas[0].external.gates = {{3, 1, {{121470100, 31230100}}}};
    city.areas[0].external.relations = {{5, {{6, 310101}}}};
    city.areas[0].external.memberships = {{14, {{15, 7, 1}}}};
    city.areas[0].external.insides = {{14, 0, {{15, 0, 0}}}};
    const std::vector<uint8_t> header(112, 0);
    // After the options byte: the city without a class, or a district, a
    // class and one-letter initials.
    const std::vector<uint8_t> file = mapwriter::BuildPoiPostingFile(city, header, "china");
    std::vector<uint8_t> postings = {0}, filtered = {7};
    postings.insert(postings.end(), file.begin(), file.end());
    filtered.insert(filtered.end(), file.begin(), file.end());
    lists = WriteFuzzSeed(listsDir + "/postings.bin", 0, postings) &&
            WriteFuzzSeed(listsDir + "/postings_filtered.bin", 0, filtered) &&
            WriteFuzzSeed(listsDir + "/external.bin", 1, mapwriter::BuildPoiExternFile(city, header, "china")) &&
            WriteFuzzSeed(listsDir + "/crossings.bin", 2, mapwriter::BuildPoiAreaFile(roads)) &&
            WriteFuzzSeed(listsDir + "/crossings_english.bin", 5, mapwriter::BuildPoiAreaFile(roads));
  }
  return ok && split && users && lists ? 0 : 1;
}
