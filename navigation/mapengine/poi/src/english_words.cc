// The English word set: the dictionary's English word records that begin
// with a keyword, for a keyboard's word completion in the single-byte coding.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "poi/poi_state.h"
#include "poi/search.h"
#include "poi/text.h"
#include "poi/user_data.h"

namespace {

constexpr size_t kWordKeywordBytes = 64;
constexpr size_t kMostWords = 48;
constexpr int16_t kWordSetKind = 11;
constexpr int16_t kNoRunKind = -1;  // no request has this kind

}  // namespace

namespace poi {
namespace {

// The set's English word records that begin with the keyword (blanks
// dropped, lower case): 1 with the list in the set's state, 0 without
// word records or outputs. An unchanged keyword answers the earlier list,
// unless another run (a next-character set) remembered it: that list is not
// this keyword's.
int FindEnglishWords(AreaState& s, const std::string& typed, int32_t* count, const tagMEKENGLISHWORD** list) {
  if (!s.open || s.dict.english.empty() || !count || !list) return 0;
  // At most 64 letters are kept; a word record holds 17 bytes, so the cut
  // never changes an answer.
  std::string keyword;
  for (char c : typed)
    if (c != ' ' && keyword.size() < kWordKeywordBytes) keyword += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The remembered keyword is shared with the next-character runs: one they
  // left is no word-set list, so the kind is checked too.
  if (s.lastKind != kWordSetKind || s.rememberedKeyword != keyword) {
    // Marked as no run's list while it is made: memory running out halfway
    // leaves nothing a later call would take for its keyword's list.
    s.lastKind = kNoRunKind;
    s.rememberedKeyword.clear();
    s.englishWords.clear();
    for (const std::string& record : s.dict.english) {
      if (s.englishWords.size() == kMostWords) break;
      std::string lower = record;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
      const MatchResult m = MatchBytesInOrder(lower, keyword);
      // Side by side and ending at the keyword's last letter: the word begins with it.
      if (m.score <= kScoreGapped || m.endPosition != static_cast<int32_t>(keyword.size()) - 1) continue;
      tagMEKENGLISHWORD w{};
      w.length = static_cast<uint8_t>(std::min(record.size(), sizeof w.text));
      std::memcpy(w.text, record.data(), w.length);
      s.englishWords.push_back(w);
    }
    s.rememberedKeyword = keyword;
    s.lastKind = kWordSetKind;
  }
  *count = static_cast<int32_t>(s.englishWords.size());
  *list = s.englishWords.data();
  return 1;
}

}  // namespace
}  // namespace poi

int POI_GetEnglishWordSet(const poi::SearchRequest& request, int32_t* count, const tagMEKENGLISHWORD** list) {
  using namespace poi;
  if (count) *count = 0;
  if (list) *list = nullptr;
  PoiIndexState* s = PoiIndex();
  if (!s || s->coding != Coding::kEnglish) return 0;
  return FindEnglishWords(*s, request.keyword, count, list);
}

int POI_GetUserEnglishWordSet(const std::string& keyword, int32_t* count, const tagMEKENGLISHWORD** list) {
  using namespace poi;
  if (count) *count = 0;
  if (list) *list = nullptr;
  PoiUserState* u = PoiUser();
  return u ? FindEnglishWords(*u, keyword, count, list) : 0;
}
