// touridx.tdt from outside: the reader must refuse damage without reading
// past the bytes, keep every name within its field and every child range
// within the records, and decode any id without running off a table.
#include <cstddef>
#include <cstdint>

#include "tur/tour_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tur::TourIndex index;
  if (!tur::ParseTourIndex(data, size, &index)) return 0;
  if (index.groupCount > index.classes.size() || index.provinceCount > index.admins.size()) __builtin_trap();
  for (const tur::TourAdmin& a : index.admins) {
    if (a.firstChild + a.childCount > index.admins.size() || a.name.size() > tur::kMaxNameIds ||
        a.initials.size() > tur::kMaxInitials)
      __builtin_trap();
    if (tur::DecodeIds(index, a.name).size() > 2 * tur::kMaxWordBytes * tur::kMaxNameIds) __builtin_trap();
  }
  for (const tur::TourClass& c : index.classes)
    if (c.name.size() > tur::kMaxNameIds) __builtin_trap();
  for (const tur::TourDescription& d : index.descriptions) {
    tur::Ids ids;
    if (tur::ReadDescriptionIds(data, size, d.offset, &ids)) tur::DecodeIds(index, ids);
  }
  return 0;
}
