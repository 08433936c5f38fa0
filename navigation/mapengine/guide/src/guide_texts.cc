/*
 * Fills a table of guidance texts for one language and looks them up by entry number or maneuver
 * code, giving an empty string instead of null when there is no text.
 */
#include "guide/guide_texts.h"

namespace guide {
namespace {

constexpr int kTextCount = kLastText - kFirstText + 1;
#include "guide_text_table.inc"

}  // namespace

void TextTable::Fill(int language) {
  for (int i = 0; i < kTextCount; ++i) {
    if (language == kLanguageEnglish) {
      // An entry without an English text keeps what the table held before.
      if (kEnglishTexts[i] != nullptr) texts_[i] = kEnglishTexts[i];
    } else {
      texts_[i] = kChineseTexts[i];
    }
  }
  if (language != kLanguageEnglish && language != 0) {
    // Replaces single entries, so it must follow the full Chinese fill.
    for (const TextVariant& v : kChineseVariant) texts_[v.entry - kFirstText] = v.text;
  }
}

const char* TextTable::Text(int entry) const {
  if (entry < kFirstText || entry > kLastText) return "";
  const char* t = texts_[entry - kFirstText];
  return t != nullptr ? t : "";
}

const char* TextTable::Maneuver(int code) const {
  if (code < 0 || code > kLastManeuverCode) return "";
  return Text(code + kManeuverTextBase);
}

}  // namespace guide
