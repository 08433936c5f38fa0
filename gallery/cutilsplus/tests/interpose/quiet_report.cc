// The probe's stand-in for the export guard's report: the probe library is
// built without the sanitizers, apart from the log library the report writes
// to, and no stream entry it holds throws.
#include <exportguard/export_guard.h>

namespace exportguard {

void ReportEscape(const char*, const char*) noexcept {}

}  // namespace exportguard
