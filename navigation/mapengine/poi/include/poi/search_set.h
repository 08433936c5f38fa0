// The data set a search core runs over: the main data under the POI data
// root or the user data set. A core reads the set's selected area, names,
// match flags, remembered keyword and stop flag; it keeps its candidates
// and hands out its records through the main state, which both sets share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "poi/area_state.h"
#include "poi/poi_state.h"
#include "poi/search.h"
#include "poi/search_cores.h"
#include "poi/user_data.h"

namespace poi {

// The main data's record builder (1, or 0 when the data is not open); twins
// must also score the same when sameScoreTwins is set.
int BuildMainRecords(int keywordLength, int count, bool sameScoreTwins);

class SearchSet {
 public:
  static SearchSet Main(PoiIndexState& s) { return SearchSet(s, s, false); }
  static SearchSet User(PoiIndexState& s, PoiUserState& u) { return SearchSet(s, u, true); }

  PoiIndexState& main() const { return main_; }
  AreaState& data() const { return data_; }
  bool user() const { return user_; }
  bool stopped() const { return data_.stop == 1; }
  // Selects the code's area with its names loaded: the selection's result
  // (kSelectFailed when it cannot be searched).
  int SelectNames(int32_t code) const;
  // Appends the records of the first count candidates to the main state's
  // batch: the main data's records of its loaded area, or the user data's
  // (of its area or loaded block), marked as such. Records of one name
  // within 30 units of each other are one record; with sameScoreTwins (the
  // searches around a point) only when their scores are equal too.
  void BuildRecords(int keywordLength, int count, bool sameScoreTwins = false) const;

 private:
  SearchSet(PoiIndexState& main, AreaState& data, bool user) : main_(main), data_(data), user_(user) {}
  PoiIndexState& main_;
  AreaState& data_;
  bool user_;
};

// Builds the records of the first count candidates of the set, adds
// distances from the reference point and hands them to the result
// callback, unless the stop flag is set.
void DeliverCandidates(const SearchSet& set, const SearchRequest& r, int keywordLength, size_t count,
                       const RecordAdjust& adjust = nullptr);

// The whole-area cores over the selected city of a set: kinds 0 and 2
// (names, their initials), 1 (category), 3 (telephone), 5 (address) and,
// in the single-byte coding, 0 and 5 by English words.
int32_t SearchNamesIn(const SearchSet& set, const SearchRequest& r);
int32_t SearchInitialsIn(const SearchSet& set, const SearchRequest& r);
int32_t SearchCategoryIn(const SearchSet& set, const SearchRequest& r);
int32_t SearchPhoneIn(const SearchSet& set, const SearchRequest& r);
int32_t SearchAddressIn(const SearchSet& set, const SearchRequest& r);
int32_t SearchNameEnIn(const SearchSet& set, const SearchRequest& r);
int32_t SearchAddressEnIn(const SearchSet& set, const SearchRequest& r);

// The letters A to Z that follow the keyword (upper-cased, matched byte by
// byte in order) in the English names of the selected city, in the set's
// list as 26 letters in order with their counts: the number of matching
// names. Runs on one more letter examine only the names matched before.
int32_t NextLettersOfNamesEn(const SearchSet& set, const SearchRequest& r);

}  // namespace poi
