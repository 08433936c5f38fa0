// User data twins of main data functions that nothing in the engine calls:
// the letter record numbers of user dictionary numbers and the second
// category core, each the main data's code run over the user set.
#include <vector>

#include "poi/dictionary.h"
#include "poi/search_set.h"
#include "poi/user_data.h"

std::vector<uint16_t> POI_ExpandUserLetterNumbers(const std::vector<uint16_t>& numbers) {
  const poi::PoiUserState* u = poi::PoiUser();
  if (!u || !u->open) return {};
  return poi::ExpandLetterNumbers(u->dict, numbers);
}

int32_t POI_SearchUserCategoryAlt(const poi::SearchRequest& request) {
  poi::PoiIndexState* s = poi::PoiIndex();
  poi::PoiUserState* u = poi::PoiUser();
  if (!s || !u || !u->open) return 0;
  return poi::SearchCategoryIn(poi::SearchSet::User(*s, *u), request);
}
