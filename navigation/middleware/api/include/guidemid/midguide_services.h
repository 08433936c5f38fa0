// What the parts below guidance (the registry's language change) call of
// it. Guidance (guidemid_guide) defines it.
#pragma once

extern "C" {

// The cached guide road list is fetched again at its next use.
void MidGuide_MarkRoadListDirty(void);

}  // extern "C"
