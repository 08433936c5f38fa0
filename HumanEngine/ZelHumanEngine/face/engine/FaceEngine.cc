/*
 * Adds up wall-clock time per KPI slot and logs it. KPI_start stamps a slot, KPI_done adds the
 * milliseconds since that stamp to the slot's total, and KPI_total reports the total and clears
 * it. Both reporting calls consult skip_count, where a negative count mutes that many reports.
 */
#include "face/engine/FaceEngine.h"

#include <clamp/clamp.h>
#include <zellog/zellog.h>

#include <algorithm>
#include <cstdlib>

#include "base/LogGates.h"
#include "base/Properties.h"

extern "C" {
const char KPI_name[android::KPI_SLOT_NUM][20] = {
    "FD PREVIEW", "PT PREVIEW",  "SD PREVIEW",         "BD PREVIEW",         "BF PREVIEW",
    "FD SNAPSHOT", "BF SNAPSHOT", "FACE PREVIEW TOTAL", "FACE SHAPSHOT TOTAL"};
int skip_count[android::KPI_SLOT_NUM] = {};
}

namespace android {
namespace {

zellog::Gate& kKpiLog = hplog::FaceKpi();

bool ValidSlot(int slot) { return slot >= 0 && slot < KPI_SLOT_NUM; }

long long Millis(const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000 + t.tv_usec / 1000; }

}  // namespace

FaceEngine::FaceEngine() {
  m_nKPIEnable = std::max(0, base::PropertyInt("persist.camera.face.kpi").value_or(0));
}

FaceEngine::~FaceEngine() = default;

int FaceEngine::KPITotal(int slot) const { return ValidSlot(slot) ? m_nKPITotal[slot] : 0; }

void FaceEngine::KPI_start(int slot) {
  if (!KPIEnabled() || !ValidSlot(slot)) return;
  gettimeofday(&m_KPIStart[slot], nullptr);
}

void FaceEngine::KPI_done(int slot) {
  if (!KPIEnabled() || !ValidSlot(slot)) return;
  gettimeofday(&m_KPIEnd[slot], nullptr);
  const long long elapsed = Millis(m_KPIEnd[slot]) - Millis(m_KPIStart[slot]);
  // A done without its start measures from the epoch, and the wall clock may
  // jump: the total holds at int's ends.
  m_nKPITotal[slot] = clamp::Saturate<int>(m_nKPITotal[slot] + elapsed);
  // These three slots only add to their totals here; KPI_total can still report them.
  if (slot >= KPI_PT_PREVIEW && slot <= KPI_BD_PREVIEW) return;
  // A count of -2 mutes two reports: it climbs to -1, then to 0, and the third call logs.
  if (skip_count[slot] < 0) {
    ++skip_count[slot];
    return;
  }
  ZLOGD(kKpiLog, "Camera KPI [%s] TIME: %lld ms.\n", KPI_name[slot], elapsed);
  skip_count[slot] = 0;
}

void FaceEngine::KPI_total(int slot) {
  if (!KPIEnabled() || !ValidSlot(slot)) return;
  if (skip_count[slot] < 0) {
    ++skip_count[slot];
  } else {
    ZLOGD(kKpiLog, "Camera KPI [%s] TIME: %d ms.\n", KPI_name[slot], m_nKPITotal[slot]);
  }
  // Cleared after a muted report too, so a skipped period does not run into the next one.
  m_nKPITotal[slot] = 0;
}

}  // namespace android
