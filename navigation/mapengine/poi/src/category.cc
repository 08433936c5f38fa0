// The POI category list and the on/off status of categories.
#include <algorithm>
#include <cstring>

#include "comm/last_error.h"
#include "poi/adarea.h"
#include "poi/dictionary.h"
#include "poi/poi_state.h"

namespace poi {
namespace {

// Highest class number the list and status calls accept.
constexpr int32_t kClasses = 24;
// Classes whose children the searches around a point use.
constexpr int32_t kSearchClasses = 23;
// Answer of POI_GetCategoryChildValue for a class outside 1..kSearchClasses, as opposed to 0 for a
// category that is not found.
constexpr int32_t kNoChildValue = 512;
// "All" in GBK and in the single-byte coding.
constexpr char kAllGbk[] = "\xC8\xAB\xB2\xBF";
constexpr char kAllEnglish[] = "All";
constexpr size_t kSecondNameBytes = 63;

// Index of the top category of a class, -1 when absent; *firstChild the index
// of its first child in the children list.
int FindTop(const CategoryTree& tree, int32_t cls, size_t* firstChild) {
  // The children of all tops lie in one flat list, in the order of the tops, and a top's
  // countOrValue is its number of children. Tops with 3, 5 and 2 children therefore start at 0, 3
  // and 8.
  size_t child = 0;
  for (size_t i = 0; i < tree.tops.size(); ++i) {
    if (tree.tops[i].number == cls) {
      *firstChild = child;
      return static_cast<int>(i);
    }
    child += tree.tops[i].countOrValue;
  }
  return -1;
}

Category* FindChildCategory(CategoryTree& tree, int top, size_t firstChild, int32_t number) {
  const size_t count = tree.tops[static_cast<size_t>(top)].countOrValue;
  // The second bound guards against counts that reach past the end of the children list.
  for (size_t i = firstChild; i < firstChild + count && i < tree.children.size(); ++i)
    if (tree.children[i].number == number) return &tree.children[i];
  return nullptr;
}

void NameEntry(const PoiIndexState& s, const Category& c, int32_t code, tagMEKCATEGORYITEM* e) {
  // Clearing the whole entry first leaves zeros after a shorter name.
  std::memset(e, 0, sizeof *e);
  e->code = code;
  if (s.coding == Coding::kEnglish)
    std::memcpy(e->name, c.secondName.data(), std::min(c.secondName.size(), kSecondNameBytes));
  else
    GetTextByIndex(s.dict, s.coding, false, c.name.data(), c.name.size(), e->name, sizeof e->name);
}

}  // namespace
}  // namespace poi

using poi::Category;
using poi::PoiIndexState;

// Codes come in as class * 100 + child, so 1205 is child 5 of class 12, and go out a hundred times
// larger, here 120500. The list handed out is the state's own array, which the next call
// overwrites; just the returned number of entries belongs to this answer.
int POI_GetCategoryList(int32_t code4, const tagMEKCATEGORYITEM** out) {
  PoiIndexState* sp = poi::PoiIndex();
  const int32_t cls = code4 / 100, second = code4 % 100;
  if (out) *out = nullptr;
  if (!sp) return 0;
  PoiIndexState& s = *sp;
  if (out) *out = s.categoryList.data();
  // Division truncates toward zero, so -5 would give class 0 and be answered with the top list if
  // code4 were not tested itself.
  if (cls > poi::kClasses || code4 < 0) {
    if (s.open) COMM_SetLastError(mekerr::kPoiBadArgument);
    return 0;
  }
  int n = 0;
  auto add = [&](const Category& c, int32_t code) {
    // Entries beyond the array's capacity are dropped without an error.
    if (n < poi::kCategoryListEntries) poi::NameEntry(s, c, code, &s.categoryList[static_cast<size_t>(n++)]);
  };
  // Codes 0 to 99 all land here, so the child part is ignored and the answer is "All" followed by
  // the top categories switched on.
  if (cls == 0) {
    tagMEKCATEGORYITEM& all = s.categoryList[0];
    std::memset(&all, 0, sizeof all);
    std::strcpy(all.name, s.coding == poi::Coding::kEnglish ? poi::kAllEnglish : poi::kAllGbk);
    n = 1;
    for (const Category& top : s.categories.tops)
      if (top.status == 1) add(top, top.number * 10000);
    return n;
  }
  size_t firstChild = 0;
  const int top = poi::FindTop(s.categories, cls, &firstChild);
  // A top that is switched off hides its children, whatever their own status.
  if (top < 0 || s.categories.tops[static_cast<size_t>(top)].status != 1) return 0;
  const size_t count = s.categories.tops[static_cast<size_t>(top)].countOrValue;
  for (size_t i = firstChild; i < firstChild + count && i < s.categories.children.size(); ++i) {
    const Category& child = s.categories.children[i];
    if (child.status == 1 && (second == 0 || child.number == second)) add(child, cls * 10000 + child.number * 100);
  }
  return n;
}

int POI_GetCategoryStatus(int32_t code4) {
  PoiIndexState* s = poi::PoiIndex();
  const int32_t cls = code4 / 100, second = code4 % 100;
  size_t firstChild = 0;
  if (!s || code4 < 0 || cls < 1 || cls > poi::kClasses) return 0;
  const int top = poi::FindTop(s->categories, cls, &firstChild);
  if (top < 0) return 0;
  const int32_t topStatus = s->categories.tops[static_cast<size_t>(top)].status;
  if (second == 0) return topStatus;
  // A child counts as off while its top is off, even if its own status is 1.
  if (topStatus != 1) return 0;
  const Category* child = poi::FindChildCategory(s->categories, top, firstChild, second);
  return child ? child->status : 0;
}

int POI_SetCategoryStatus(int32_t code4, int32_t status) {
  PoiIndexState* s = poi::PoiIndex();
  const int32_t cls = code4 / 100, second = code4 % 100;
  size_t firstChild = 0;
  if (!s || (status != 0 && status != 1) || code4 < 0 || cls < 1 || cls > poi::kClasses) return 0;
  const int top = poi::FindTop(s->categories, cls, &firstChild);
  if (top < 0) return 0;
  Category& topRecord = s->categories.tops[static_cast<size_t>(top)];
  // Switching a top leaves the statuses of its children alone, so turning it on again brings back
  // the earlier choice.
  if (second == 0) {
    topRecord.status = status;
    return 1;
  }
  Category* child = poi::FindChildCategory(s->categories, top, firstChild, second);
  if (!child) return 0;
  child->status = status;
  // Without this the child would still be reported as off, because its top hides it. Switching the
  // last child off does not switch the top off.
  if (status == 1) topRecord.status = 1;
  return 1;
}

int32_t POI_GetCategoryChildValue(int32_t code4) {
  PoiIndexState* s = poi::PoiIndex();
  const int32_t cls = code4 / 100, second = code4 % 100;
  if (cls < 1 || cls > poi::kSearchClasses) return poi::kNoChildValue;
  size_t firstChild = 0;
  const int top = s ? poi::FindTop(s->categories, cls, &firstChild) : -1;
  if (top < 0) return 0;
  // A class without a child part answers with the value of its first child, or 0 if it has none.
  if (second == 0) {
    const bool hasChild = s->categories.tops[static_cast<size_t>(top)].countOrValue > 0 &&
                          firstChild < s->categories.children.size();
    return hasChild ? s->categories.children[firstChild].countOrValue : 0;
  }
  const Category* child = poi::FindChildCategory(s->categories, top, firstChild, second);
  return child ? child->countOrValue : 0;
}

// Writes codes in the same form as code4, so child 5 of class 12 gives 1205. A result of 0 can
// also mean that the class itself is off or absent, not just that no child is disabled.
int POI_ListDisabledSubCategories(int32_t code4, int32_t* out, int capacity) {
  PoiIndexState* s = poi::PoiIndex();
  const int32_t cls = code4 / 100, second = code4 % 100;
  if (!s || !out || second != 0 || cls < 1 || cls > poi::kSearchClasses) return 0;
  size_t firstChild = 0;
  const int top = poi::FindTop(s->categories, cls, &firstChild);
  if (top < 0 || s->categories.tops[static_cast<size_t>(top)].status != 1) return 0;
  int n = 0;
  const size_t count = s->categories.tops[static_cast<size_t>(top)].countOrValue;
  for (size_t i = firstChild; i < firstChild + count && i < s->categories.children.size() && n < capacity; ++i)
    if (s->categories.children[i].status == 0) out[n++] = cls * 100 + s->categories.children[i].number;
  return n;
}
