// Element lists of the frame's engine objects, the display class of a
// traffic event type and the class ids present in a frame.
#include <algorithm>
#include <iterator>

#include "guidemid/midview.h"

namespace {

// Answers three look-ups for a frame: the icon list of a channel, the display class of an event
// type, and the sorted distinct class ids found in raw object records. The lists are lent from the
// view's current paths and overviews, while the class ids are gathered in the caller's own array.
constexpr int32_t kListDone = 0;
constexpr int32_t kListBadArgument = -1;
constexpr int32_t kListNone = 3;
constexpr int32_t kObjectRecordSize = 16;
constexpr int32_t kClassByte = 2;
constexpr int32_t kEventClasses[] = {0, 0, 1, 6, 0, 2, 3, 4, 0, 7, 8, 5, 9};

// The first path object of an overview (its list record).
int32_t FirstPathList(const tagMEKOVERVIEWDATA* overview, void** list, int32_t* count) {
  if (overview == nullptr || overview->pathCount <= 0 || overview->paths == nullptr) return kListNone;
  *list = overview->paths[0].icons;
  *count = overview->paths[0].iconCount;
  return kListDone;
}

// The path object at the selected index of an overview.
int32_t SelectedPathList(const tagMEKOVERVIEWDATA* overview, int32_t selected, void** list, int32_t* count) {
  if (overview == nullptr || overview->paths == nullptr || selected < 0 || selected >= overview->pathCount) {
    return kListNone;
  }
  *list = overview->paths[selected].icons;
  *count = overview->paths[selected].iconCount;
  return kListDone;
}

// A set of class ids held in the caller's array. Entries of 0 or more count as used and negative
// ones as free. New ids are appended at the used count, so the used entries must stand together at
// the front.
class ClassSet {
 public:
  ClassSet(int32_t* entries, int32_t length) : entries_(entries), length_(length) {
    for (int32_t i = 0; i < length; ++i) {
      if (entries[i] >= 0) ++used_;
    }
    used_ = std::min(used_, length_);
  }
  void AddFrom(const uint8_t* records, int32_t count) {
    if (records == nullptr) return;
    // Stops as soon as the array is full; further ids are dropped without notice.
    for (int32_t i = 0; i < count && used_ < length_; ++i) {
      // Records are 16 bytes apart with the class in byte 2, so record 1 is read at offset 18. The
      // byte is signed: 0xFF becomes -1.
      const int32_t themeClass = static_cast<int8_t>(records[i * kObjectRecordSize + kClassByte]);
      // The search covers the free entries too, so a negative id equal to their marker is taken as
      // present and not added.
      if (std::find(entries_, entries_ + length_, themeClass) == entries_ + length_) entries_[used_++] = themeClass;
    }
  }
  int32_t SortUsed() {
    // Sorts only the used front part, which keeps the free entries behind it for a later call.
    std::sort(entries_, entries_ + used_);
    return used_;
  }

 private:
  int32_t* entries_;
  int32_t length_;
  int32_t used_ = 0;
};

}  // namespace

extern "C" {

int32_t MidView_EventTypeToClass(int32_t type) {
  // The cast folds both range checks into one: -1 becomes 4294967295, far past the 13 entries, and
  // gets class 0 like any other unknown type. Type 3 gives class 6.
  const uint32_t index = static_cast<uint32_t>(type);
  return index < std::size(kEventClasses) ? kEventClasses[index] : 0;
}

// The outputs are written only when a path supplies its list; in the other cases they keep the
// caller's values, so set them beforehand.
int32_t MidView_GetElementList(int32_t channel, void** list, int32_t* count) {
  if (list == nullptr || count == nullptr) return kListBadArgument;
  const MidViewState* view = MidView_Current();
  if (view == nullptr) return kListNone;
  switch (channel) {
    case 0:
    case 4:
    case 5:
      *list = view->routeEventPath.icons;
      *count = view->routeEventPath.iconCount;
      return kListDone;
    case 1: return FirstPathList(view->routeOverview, list, count);
    case 6: return FirstPathList(view->junctionOverview, list, count);
    case 7: return FirstPathList(view->trafficOverview, list, count);
    case 3: return SelectedPathList(view->routeOverview6, view->selectedIndex, list, count);
    case 8: return SelectedPathList(view->overview10, view->selectedIndex, list, count);
    case 9:
    case 10: return kListNone;
    default: return kListDone;
  }
}

int32_t MidView_CollectClassIds(const uint8_t* records, int32_t count, const MidClassRecords* container,
                                int32_t* destination, int32_t destinationLength, int32_t flag) {
  if (destinationLength <= 0 || destination == nullptr || (records == nullptr && container == nullptr)) return 0;
  // With flag 0 the call only clears the array: no record is read, and the 1 returned is not a
  // count of ids.
  if (flag == 0) {
    std::fill(destination, destination + destinationLength, 0);
    return 1;
  }
  ClassSet classes(destination, destinationLength);
  classes.AddFrom(records, count);
  if (container != nullptr) classes.AddFrom(container->records, container->count);
  return classes.SortUsed();
}

}  // extern "C"
