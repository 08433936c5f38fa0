// Layout of navi/dealer_records.h: every offset of the dealer entry and the
// list's order up to its pointer.
#include "navi/dealer_records.h"

#include <cstddef>

#include "record_order.h"

static_assert(sizeof(tagQDEALER) == 420);
static_assert(offsetof(tagQDEALER, zero) == 0);
static_assert(offsetof(tagQDEALER, adminCode) == 4);
static_assert(offsetof(tagQDEALER, x) == 8);
static_assert(offsetof(tagQDEALER, y) == 12);
// Two values of two bytes share the slot from 16 to 20, which leaves name aligned at 20 without
// padding.
static_assert(offsetof(tagQDEALER, value1) == 16);
static_assert(offsetof(tagQDEALER, value2) == 18);
static_assert(offsetof(tagQDEALER, name) == 20);
static_assert(offsetof(tagQDEALER, address) == 149);
static_assert(offsetof(tagQDEALER, third) == 278);
// The texts span 129, 129, 65 and 65 bytes. 20 + 258 + 130 = 408, already a multiple of four, so
// number follows without a gap, and the last two texts need a shorter limit when copying.
static_assert(offsetof(tagQDEALER, fifth) == 343);
static_assert(offsetof(tagQDEALER, number) == 408);
static_assert(offsetof(tagQDEALER, brand) == 412);
static_assert(offsetof(tagQDEALER, distance) == 416);

static_assert(offsetof(tagQDEALERLIST, count) == 0);
CHECK_FOLLOWS(tagQDEALERLIST, items, count);
CHECK_ENDS_WITH(tagQDEALERLIST, items);
