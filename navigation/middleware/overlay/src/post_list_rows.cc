// The rows of the guide-post list: post names split into their ':'-separated
// parts, the row texts picked from them, and each row's name, distance and
// kind icon.
#include <algorithm>
#include <cstring>

#include "guidemid/midview_post_icons.h"
#include "guidemid/midview_startup.h"
#include "post_support.h"

namespace {

// Part 0 is the name; a separator ending the last part is removed.
int32_t FinishParts(char** parts, int32_t count, char separator) {
  // Callers pass a count of at least 1, which both splitters guarantee by storing the whole name
  // as part 0 before they search.
  char* last = parts[count - 1];
  const size_t length = std::strlen(last);
  // The length test keeps an empty last part from reading the byte before it.
  if (length > 0 && last[length - 1] == separator) last[length - 1] = '\0';
  return count;
}

// `from` appended to the terminated text of kMidPostTextBytes, cut on a
// character boundary.
void Append(char* text, const char* from) {
  // The text must already be terminated within its kMidPostTextBytes, so at least one byte is left
  // for CopyGbk to write the terminator into.
  const size_t used = std::strlen(text);
  midpost::CopyGbk(text + used, kMidPostTextBytes - used, from, kMidPostTextBytes);
}

// The row indexes the layout's names and distances, so both row painters test it before they touch
// either array.
bool RowValid(int32_t row) { return row >= 0 && row < kMidPostMaxCount; }

}  // namespace

extern "C" {

// Splits in place: separators in the name become terminators and the parts point into it, so the
// name must be writable and outlive them. The parts array needs room for kMidPostMaxNameParts
// pointers.
int32_t MidPost_SplitName(char* name, char separator, char** parts) {
  if (name == nullptr || parts == nullptr) return 0;
  int32_t count = 1;
  parts[0] = name;
  const size_t length = std::strlen(name);
  // Stopping one byte early leaves a closing separator to FinishParts, so "A:B:" gives the two
  // parts "A" and "B". Writing the test as i + 1 < length also keeps an empty name from wrapping
  // the unsigned length.
  for (size_t i = 0; i + 1 < length && count < kMidPostMaxNameParts; ++i) {
    if (name[i] != separator) continue;
    name[i] = '\0';
    parts[count++] = name + i + 1;
  }
  return FinishParts(parts, count, separator);
}

// Same contract as MidPost_SplitName, but the name is walked by characters. A closing separator is
// split here while there is room for another part, so "A:B:" gives three parts, the last one
// empty.
int32_t MidPost_SplitNameGbk(char* name, char separator, char** parts) {
  if (name == nullptr || parts == nullptr) return 0;
  int32_t count = 1;
  parts[0] = name;
  for (char* c = name; *c != '\0';) {
    if ((uint8_t(*c) & 0x80) != 0) {
      // The trail byte of a two-byte character can equal an ASCII separator, so both bytes are
      // skipped together. A lead byte right before the terminator advances by one only, or the
      // loop would run past the end.
      c += c[1] != '\0' ? 2 : 1;
      continue;
    }
    // Once the parts are full, further separators stay in the text of the last part.
    if (*c == separator && count < kMidPostMaxNameParts) {
      *c = '\0';
      parts[count++] = c + 1;
    }
    ++c;
  }
  return FinishParts(parts, count, separator);
}

// Row 0 of a kind other than 6 spreads its parts over firstPart and text. Other rows, and kind 6
// in any row, take just one part.
int32_t MidPost_PickNameParts(char* const* parts, int32_t partCount, int32_t kind, char* text, char* firstPart,
                              const char* compareText, int32_t row) {
  if (text == nullptr || parts == nullptr || compareText == nullptr || partCount < 1) return 0;
  if (row != 0 || kind == midpost::kFacilityKind) {
    for (int32_t i = 0; i < partCount; ++i) {
      // Takes the first part that differs from compareText. When all parts equal it, text keeps
      // what it held and the result is still 1.
      if (std::strcmp(parts[i], compareText) == 0) continue;
      midpost::CopyGbk(text, kMidPostTextBytes, parts[i], kMidPostTextBytes);
      break;
    }
    return 1;
  }
  // firstPart is left alone here; while it is empty, MidPost_DrawRowName draws the row as a single
  // text.
  if (partCount == 1) {
    midpost::CopyGbk(text, kMidPostTextBytes, parts[0], kMidPostTextBytes);
    return 1;
  }
  if (firstPart != nullptr) midpost::CopyGbk(firstPart, kMidPostTextBytes, parts[0], kMidPostTextBytes);
  midpost::CopyGbk(text, kMidPostTextBytes, parts[1], kMidPostTextBytes);
  // "A:B:C" ends up as firstPart "A" and text "B/C"; a fourth part is not shown.
  if (partCount >= 3) {
    Append(text, "/");
    Append(text, parts[2]);
  }
  return 1;
}

int32_t MidPost_PickRowName(char* const* parts, int32_t partCount, int32_t kind, char* text) {
  if (parts == nullptr || text == nullptr || partCount < 1) return 0;
  int32_t pick = 0;
  // Kind 6 shows part 1 of two parts and part 2 of three or more; other kinds show part 0.
  if (kind == midpost::kFacilityKind && partCount >= 2) pick = partCount == 2 ? 1 : 2;
  midpost::CopyGbk(text, kMidPostTextBytes, parts[pick], kMidPostTextBytes);
  return 1;
}

void MidPost_DrawRowName(MidBitmap* frame, const tagMEKGUIDEPOST* post, const char* text, int32_t /*length*/,
                         char* firstPart, int32_t /*firstPartLength*/, const MidPostListLayout* layout, int32_t flags,
                         int32_t fontWidth, int32_t fontHeight, uint16_t colour, int32_t wrapMode, int32_t rotation,
                         int32_t row) {
  if (frame == nullptr || post == nullptr || text == nullptr || layout == nullptr || !RowValid(row)) return;
  const MidPostFont font{fontWidth, fontHeight};
  // A filled firstPart selects the two-text form: it goes into the row's own name slot and text
  // into the layout's single secondPart slot.
  if (post->kind != midpost::kFacilityKind && firstPart != nullptr && firstPart[0] != '\0') {
    midpost::DrawText(frame, firstPart, layout->names[row], flags, font, colour, wrapMode, rotation);
    // Cleared so that the next row does not take it as its own.
    std::memset(firstPart, 0, std::min<size_t>(4, std::strlen(firstPart) + 1));
    midpost::DrawText(frame, text, layout->secondPart, flags, font, colour, wrapMode, rotation);
    return;
  }
  midpost::DrawText(frame, text, layout->names[row], flags, font, colour, wrapMode, rotation);
}

void MidPost_DrawRowDistance(MidBitmap* frame, const tagMEKGUIDEPOST* post, char* text,
                             const MidPostListLayout* layout, int32_t flags, int32_t fontWidth, int32_t fontHeight,
                             uint16_t colour, int32_t wrapMode, int32_t rotation, int32_t row, int32_t postCount) {
  if (frame == nullptr || text == nullptr || layout == nullptr || !RowValid(row)) return;
  // A row past the last post shows "..." instead of a distance, so a null post is accepted here.
  // The text buffer must hold kMidPostShortTextBytes.
  if (row >= postCount || post == nullptr) {
    std::strcpy(text, "...");
  } else {
    // The 1 makes a distance of zero read "0m" rather than "...".
    MidPost_FormatDistance(post->distance, 1, text, kMidPostShortTextBytes);
  }
  midpost::DrawText(frame, text, layout->distances[row], flags, MidPostFont{fontWidth, fontHeight}, colour, wrapMode,
                    rotation);
}

void MidPost_DrawKindIcon(const tagMEKGUIDEPOST* post, const MidPostListLayout*, int32_t x, int32_t y) {
  if (post == nullptr) return;
  uint32_t ids[3] = {};  // kind 6, kinds 7-8, kind 9
  // All three icons must be reported as loaded, even though the post needs only one of them.
  if (MidView_LoadPostKindIcons(midpost::Language(), &ids[0], &ids[1], &ids[2]) != 1) return;
  int32_t image = 0;
  uint32_t id = 0;
  switch (post->kind) {
    case 6: image = kMidViewPostKind6Image, id = ids[0]; break;
    case 7:
    case 8: image = kMidViewPostKind7Image, id = ids[1]; break;
    case 9: image = kMidViewPostKind9Image, id = ids[2]; break;
    default: return;
  }
  const MidImage* picture = MidView_GetImage(image);
  if (picture == nullptr || picture->pixels == nullptr) return;
  midpost::DrawPicture(picture, x, y, id, true);
}

}  // extern "C"
