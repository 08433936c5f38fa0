/*
 * Turns a text manifest into an icon pack and an icon pack into its binary form. Pictures are
 * sorted by the three parts of their id into nested maps, and the version text chooses one of two
 * directory layouts. Both layouts reserve zeroed tables first and patch in positions as lower
 * tables and pictures are appended, so an entry that stays zero means that nothing is stored
 * there. The ordered maps matter, since table sizes come from their first and last keys.
 */
#include "mapwriter/icon_pack.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "bytes/bytes.h"

namespace mapwriter {
namespace {

constexpr size_t kVersionBytes = 32;
constexpr int kFirstLayout2Version = 3;
constexpr uint32_t kLayout1Directory = 9;
constexpr uint32_t kLayout2Directory = 10;

using Numbers = std::map<int, const PackPicture*>;
using Indices = std::map<int, Numbers>;
using Groups = std::map<int, Indices>;

// Reading starts at the third character, so "v 3.1" gives 3. Text without a digit there gives 0,
// which selects the first layout.
int MajorVersion(const std::string& version) {
  int major = 0;
  for (size_t i = 2; i < version.size() && version[i] >= '0' && version[i] <= '9'; ++i) major = major * 10 + (version[i] - '0');
  return major;
}

// Empty text gives no parts, and a separator at the end adds no empty part: "1,2," splits into
// two.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

PackPicture PictureFromStatement(std::istringstream& words) {
  PackPicture picture;
  std::string id;
  words >> id;
  // Base 0 lets the id be written in decimal or, with 0x in front, in hexadecimal.
  picture.id = static_cast<uint32_t>(std::stoul(id, nullptr, 0));
  // A statement without colours is filled with the value 0.
  std::vector<uint16_t> colours{0};
  std::vector<uint8_t> alphas;
  bool withAlpha = false;
  size_t run = 1;
  for (std::string key, value; words >> key;) {
    // Options come in pairs of key and value, so a key at the end of the line is an error.
    if (!(words >> value)) throw std::invalid_argument(key);
    if (key == "size") {
      const auto sides = Split(value, 'x');
      if (sides.size() != 2) throw std::invalid_argument("size");
      picture.width = std::stoi(sides[0]);
      picture.height = std::stoi(sides[1]);
    } else if (key == "colours") {
      colours.clear();
      for (const auto& c : Split(value, ',')) colours.push_back(static_cast<uint16_t>(std::stoul(c, nullptr, 16)));
    } else if (key == "alphas") {
      for (const auto& a : Split(value, ',')) alphas.push_back(static_cast<uint8_t>(std::stoul(a)));
    } else if (key == "run") {
      run = std::stoul(value);
    } else if (key == "pixels") {
      picture.runLengthPixels = value == "rle";
    } else if (key == "alpha") {
      withAlpha = value != "none";
      picture.runLengthAlpha = value == "rle";
    } else if (key == "regions") {
      for (const auto& group : Split(value, ';')) {
        const auto values = Split(group, ',');
        if (values.size() != 4) throw std::invalid_argument("regions");
        picture.regions.push_back({std::stoi(values[0]), std::stoi(values[1]), std::stoi(values[2]), std::stoi(values[3])});
      }
    } else {
      throw std::invalid_argument(key);
    }
  }
  // These checks also protect the fill below, which divides by run and takes remainders by the
  // list sizes.
  if (picture.width <= 0 || picture.height <= 0 || colours.empty() || run == 0 || (withAlpha && alphas.empty())) {
    throw std::invalid_argument("picture");
  }
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  for (size_t k = 0; k < count; ++k) {
    // Each colour is repeated run times and the list then starts again: colours A and B with run 2
    // give A A B B A A. The count goes on across row ends, and alpha follows the same rhythm with
    // its own list.
    picture.pixels.push_back(colours[(k / run) % colours.size()]);
    if (withAlpha) picture.alpha.push_back(alphas[(k / run) % alphas.size()]);
  }
  return picture;
}

void PutPicture(bytes::Writer& out, const PackPicture& p) {
  const size_t count = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
  if (p.pixels.size() != count || (!p.alpha.empty() && p.alpha.size() != count)) {
    throw std::invalid_argument("picture sizes");
  }
  std::vector<uint8_t> pixels;
  if (p.runLengthPixels) {
    pixels = PixelRuns(p.pixels);
    // The output has no flag for runs, only the byte length, so runs must differ in length from
    // plain pixels. Four pixels in two runs take 8 bytes, the same as four plain ones, and are
    // refused.
    if (pixels.size() == 2 * count) throw std::invalid_argument("pixel runs as long as plain pixels");
  } else {
    bytes::Writer plain;
    for (uint16_t v : p.pixels) plain.u16le(v);
    pixels = plain.data();
  }
  std::vector<uint8_t> alpha = p.runLengthAlpha ? AlphaRuns(p.alpha) : p.alpha;
  // The same rule for alpha, where a plain value is one byte and a run is two: 4 values in 2 runs
  // are refused.
  if (p.runLengthAlpha && alpha.size() == count) throw std::invalid_argument("alpha runs as long as plain alpha");
  out.i32le(p.width);
  out.i32le(p.height);
  out.i32le(static_cast<int32_t>(pixels.size()));
  out.i32le(static_cast<int32_t>(alpha.size()));
  out.i32le(static_cast<int32_t>(p.regions.size()));
  out.bytes(pixels.data(), pixels.size());
  out.bytes(alpha.data(), alpha.size());
  for (const auto& region : p.regions) {
    for (int32_t v : region) out.i32le(v);
  }
}

// Reserves n words and returns where they start.
size_t Words(bytes::Writer& out, size_t n) {
  const size_t at = out.size();
  out.zeros(4 * n);
  return at;
}

// Tables here are indexed directly from 0 up to the highest key, and groups must not be empty
// because the last key is read at once.
void PutLayout1(bytes::Writer& out, const Groups& groups) {
  const size_t directory = kLayout1Directory * 4;
  out.zeros(directory - out.size());
  Words(out, static_cast<size_t>(groups.rbegin()->first) + 1);
  for (const auto& [group, indices] : groups) {
    const size_t table = Words(out, static_cast<size_t>(indices.rbegin()->first) + 1);
    out.patch_u32le(directory + 4 * static_cast<size_t>(group), static_cast<uint32_t>(table));
    for (const auto& [index, numbers] : indices) {
      // Numbers start at 1 and take two words each, so the list needs twice the highest number.
      const size_t list = Words(out, 2 * static_cast<size_t>(numbers.rbegin()->first));
      out.patch_u32le(table + 4 * static_cast<size_t>(index), static_cast<uint32_t>(list));
      for (const auto& [number, picture] : numbers) {
        // The position goes into the second word of the pair: number 1 is at list + 4 and number 2
        // at list + 12. The first word stays zero. It must be patched before PutPicture, while
        // out.size() is still the picture's start.
        out.patch_u32le(list + 8 * static_cast<size_t>(number) - 4, static_cast<uint32_t>(out.size()));
        PutPicture(out, *picture);
      }
    }
  }
}

// Index and number tables begin with their first key, which saves the empty entries below it; the
// group directory still starts at 0.
void PutLayout2(bytes::Writer& out, const Groups& groups) {
  const size_t directory = kLayout2Directory * 4;
  out.zeros(directory - out.size());
  Words(out, static_cast<size_t>(groups.rbegin()->first) + 1);
  for (const auto& [group, indices] : groups) {
    const int firstIndex = indices.begin()->first;
    const size_t table = Words(out, 1 + static_cast<size_t>(indices.rbegin()->first - firstIndex) + 1);
    out.patch_u32le(directory + 4 * static_cast<size_t>(group), static_cast<uint32_t>(table));
    out.patch_u32le(table, static_cast<uint32_t>(firstIndex));
    for (const auto& [index, numbers] : indices) {
      const int firstNumber = numbers.begin()->first;
      // One word for the first number, then one for each number up to the last. Numbers 5 and 7
      // take four words: 5, the position of 5, a zero for 6 and the position of 7.
      const size_t list = Words(out, 1 + static_cast<size_t>(numbers.rbegin()->first - firstNumber) + 1);
      out.patch_u32le(table + 4 + 4 * static_cast<size_t>(index - firstIndex), static_cast<uint32_t>(list));
      out.patch_u32le(list, static_cast<uint32_t>(firstNumber));
      for (const auto& [number, picture] : numbers) {
        out.patch_u32le(list + 4 + 4 * static_cast<size_t>(number - firstNumber), static_cast<uint32_t>(out.size()));
        PutPicture(out, *picture);
      }
    }
  }
}

}  // namespace

// Writes each run as value and length, two bytes apiece. The length stops at 0xFFFF to fit its
// field, so 70000 equal pixels become runs of 65535 and 4465.
std::vector<uint8_t> PixelRuns(const std::vector<uint16_t>& pixels) {
  bytes::Writer out;
  for (size_t k = 0; k < pixels.size();) {
    size_t n = 1;
    while (k + n < pixels.size() && pixels[k + n] == pixels[k] && n < 0xFFFF) ++n;
    out.u16le(pixels[k]);
    out.u16le(static_cast<uint16_t>(n));
    k += n;
  }
  return out.data();
}

// One byte for the value and one for the length, so 300 equal values become runs of 255 and 45.
std::vector<uint8_t> AlphaRuns(const std::vector<uint8_t>& alpha) {
  std::vector<uint8_t> out;
  for (size_t k = 0; k < alpha.size();) {
    size_t n = 1;
    while (k + n < alpha.size() && alpha[k + n] == alpha[k] && n < 0xFF) ++n;
    out.push_back(alpha[k]);
    out.push_back(static_cast<uint8_t>(n));
    k += n;
  }
  return out;
}

IconPack IconPackFromManifest(const std::string& manifest) {
  IconPack pack;
  std::istringstream lines(manifest);
  for (std::string line; std::getline(lines, line);) {
    // Without a '#', find returns npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string statement;
    if (!(words >> statement)) continue;
    try {
      if (statement == "version") {
        words >> pack.version;
      } else if (statement == "picture") {
        pack.pictures.push_back(PictureFromStatement(words));
      } else {
        throw std::invalid_argument(statement);
      }
    } catch (const std::exception&) {
      // Number parsing errors and unknown statements alike end here, so the caller gets one
      // exception type with the line, less its comment, in the text.
      throw std::invalid_argument("icon pack manifest: " + line);
    }
  }
  return pack;
}

std::vector<uint8_t> IconPackBytes(const IconPack& pack) {
  Groups groups;
  for (const PackPicture& picture : pack.pictures) {
    // The top byte is the group, the next the index and the low 16 bits the number: 0x05010002 is
    // group 5, index 1, number 2.
    const int group = static_cast<int>(picture.id >> 24);
    const int index = static_cast<int>((picture.id >> 16) & 0xFF);
    const int number = static_cast<int>(picture.id & 0xFFFF);
    const bool layout1 = MajorVersion(pack.version) < kFirstLayout2Version;
    // The first layout has no slot for number 0, since its list starts at number 1.
    if ((layout1 && number < 1) || group > 0x7F) throw std::invalid_argument("icon id out of the layout's range");
    // The maps hold pointers into pack.pictures, which stays unchanged until the bytes are built.
    if (!groups[group][index].emplace(number, &picture).second) throw std::invalid_argument("icon id twice");
  }
  bytes::Writer out;
  std::string version = pack.version.substr(0, kVersionBytes);
  out.bytes(version.data(), version.size());
  out.zeros(kVersionBytes - version.size());
  // A pack without pictures is just the 32 version bytes. Returning here also keeps the layout
  // functions from reading the last key of an empty map.
  if (groups.empty()) return out.data();
  if (MajorVersion(pack.version) < kFirstLayout2Version) {
    PutLayout1(out, groups);
  } else {
    PutLayout2(out, groups);
  }
  return out.data();
}

}  // namespace mapwriter
