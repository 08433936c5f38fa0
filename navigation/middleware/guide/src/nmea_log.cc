// The NMEA log of the simulated drive: while it is open, every simulation
// step appends the same five sentences of a good fix and flushes them.
#include <cstdio>
#include <cstring>

#include "demo_state.h"
#include "exportguard/export_guard.h"
#include "guidemid/middemo.h"
#include "guidemid/midjourney.h"
#include "guidemid/midsys.h"

namespace {

constexpr const char* kFixSentences[] = {
    "$GPGSA,A,3,19,06,13,03,16,11,30,,,,,,4.18,2.58,3.29*03\r\n",
    "$GPGSV,3,1,11,19,82,295,52,03,58,021,48,06,42,034,47,13,42,271,25*72\r\n",
    "$GPGSV,3,2,11,23,38,224,24,11,35,186,42,16,35,049,46,07,30,324,23*71\r\n",
    "$GPGSV,3,3,11,30,18,077,27,01,15,184,26,31,04,135,,,,,*4B\r\n",
    "$GPGGA,023659.500,2429.12801,N,11804.44087,E,1,07,3.89,00006.9,M,011.8,M,,*54\r\n",
};

FILE* g_log = nullptr;

}  // namespace

namespace midguide {

void WriteNmeaLogStep() {
  if (g_log == nullptr) return;
  for (const char* sentence : kFixSentences) {
    MidSys_Fwrite(sentence, static_cast<int32_t>(std::strlen(sentence)), g_log);
  }
  MidSys_Fflush(g_log);
}

void CloseNmeaLog() {
  if (g_log != nullptr) MidSys_Fclose(g_log);
  g_log = nullptr;
}

}  // namespace midguide

extern "C" {

int QZMID_GenNMEAByCurRoute(const char* path) try {
  midguide::CloseNmeaLog();
  if (path == nullptr) return kMidEngineFailed;
  g_log = MidSys_Fopen(path, "w+");  // owned below its folder, never through a link
  return g_log != nullptr ? 0 : kMidEngineFailed;
} EXPORT_GUARD(kMidEngineFailed)

}  // extern "C"
