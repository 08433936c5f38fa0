/*
 * Reads a GBK-to-Unicode table file from the font's folder into one global and converts GBK bytes
 * to 16-bit units with it. Loading must succeed before any conversion, and releasing empties the
 * global again.
 */
#include "draw3d/gbk_table.h"

#include <cstdio>
#include <memory>
#include <string>

#include "bytes/bytes.h"
#include "draw3d/device_file.h"
#include "draw3d/engine.h"

namespace draw3d {
namespace {

constexpr uint8_t kLeadFirst = 0x81, kLeadLast = 0xFE, kTrailFirst = 0x40, kTrailLast = 0xFE, kTrailHole = 0x7F;
constexpr uint8_t kLastSingle = 0x80;

struct GbkTables {
  bool loaded = false;
  std::vector<uint16_t> toUnicode;
  std::vector<uint8_t> second;
  std::vector<uint8_t> third;
};
GbkTables g_tables;

}  // namespace

bool LoadGbkTable() {
  if (g_tables.loaded) return true;
  std::string path;
  if (!JoinPathField(FolderOf(InitInfo().FontPath), kGbkTableName, &path)) return false;
  const DeviceFile file = OpenDeviceFile(path);
  std::vector<uint8_t> data(kGbkFileBytes);
  if (!file || std::fread(data.data(), 1, data.size(), file.get()) != data.size()) {
    Diagnose("Qfopen fail %s \n", path.c_str());
    return false;
  }
  // Built aside and moved in last, so the global holds either nothing or a full set.
  GbkTables tables;
  bytes::Reader r(data.data(), data.size());
  tables.toUnicode.resize(kGbkLeads * kGbkTrails);
  for (uint16_t& unit : tables.toUnicode) r.u16le(&unit);
  tables.second.assign(data.begin() + kGbkTable1Bytes, data.begin() + kGbkTable1Bytes + kGbkTable2Bytes);
  tables.third.assign(data.end() - kGbkTable3Bytes, data.end());
  tables.loaded = true;
  g_tables = std::move(tables);
  return true;
}

void ReleaseGbkTable() { g_tables = GbkTables{}; }
bool GbkTableLoaded() { return g_tables.loaded; }

bool GbkToUnicode(const uint8_t* text, size_t n, std::vector<uint16_t>* out) {
  out->clear();
  if (!g_tables.loaded) {
    Diagnose("g_bInit == 0 \n");
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = text[i];
    if (b <= kLastSingle) {
      out->push_back(b);
    } else if (b <= kLeadLast && i + 1 < n) {
      // Rows go by lead and columns by trail: 0x82 0x41 reads entry 1 * kGbkTrails + 1. The column
      // of 0x7F exists but is never read. A bad trail drops only the lead, and the trail is then
      // looked at as a byte of its own.
      const uint8_t trail = text[i + 1];
      if (trail >= kTrailFirst && trail <= kTrailLast && trail != kTrailHole) {
        out->push_back(g_tables.toUnicode[(b - kLeadFirst) * kGbkTrails + (trail - kTrailFirst)]);
        ++i;
      }
    }
  }
  // Success ends in a zero unit even for empty input; the unloaded case above returns no units at
  // all.
  out->push_back(0);
  return true;
}

}  // namespace draw3d
