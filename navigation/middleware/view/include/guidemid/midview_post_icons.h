// The three guide-post kind pictures of the view (the kind pictures of
// MidView_GetImage: kinds 7-8, kind 9, kind 6), in the language of the texts.
#pragma once

#include <stdint.h>

#include "guidemid/midview_startup.h"

inline constexpr int32_t kMidViewPostKind7Image = kMidViewImagePostKindFirst;  // kinds 7 and 8
inline constexpr int32_t kMidViewPostKind9Image = kMidViewImagePostKindFirst + 1;
inline constexpr int32_t kMidViewPostKind6Image = kMidViewImagePostKindFirst + 2;

extern "C" {

// Language 1 takes icons 0xa020004-6, 2 icons 0xa020007-9, any other
// 0xa020001-3: the kind 6, kind 7-8 and kind 9 pictures are released and
// loaded again unless the language is the one loaded last; on 1 the
// pictures' ids are written to the three pointers (null ones skipped),
// loaded or not. 0 without a view or when a picture does not load (the
// language is then not kept, the ids not written).
int32_t MidView_LoadPostKindIcons(int32_t language, uint32_t* kind6, uint32_t* kind7, uint32_t* kind9);
// Forgets the language loaded last: the next load reloads the pictures.
void MidView_ForgetPostKindLanguage(void);

}  // extern "C"
