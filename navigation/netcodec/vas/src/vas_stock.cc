// The stock service: requests "/stock/index/", "/stock/info/", "/stock/list/"
// and the answer (root "stock"): "Total", then "items" with one element per
// record; children after "items" are not read.
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qznet.h"
#include "guidenet/qz_room.h"
#include "guidenet/vas_stock.h"
#include "vas_rules.h"

namespace {

constexpr int kStockNameMax = 8;
// One more than the two letters compared, so that a longer text such as "sha" is read as "sha" and
// counts as another exchange instead of being cut to "sh".
constexpr int kExchangeWidthList = 3;
constexpr int kExchangeWidthInfo = 15;

// Any other type gives an empty text, which stands for no filter on the share type.
const char* ShareType(int32_t type) {
  switch (type) {
    case 1: return "A";
    case 2: return "B";
    case 3: return "AB";
    default: return "";
  }
}

const char* ExchangeName(int32_t exchange) {
  switch (exchange) {
    case STOCK_EXCHANGE_SH: return "sh";
    case STOCK_EXCHANGE_SZ: return "sz";
    default: return "";
  }
}

// Children may come in any order and unknown names are passed over. Fields without a child keep
// the zeroes that ListArray gave the record.
void ReadListItem(PtxElement* item, StockListItem* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (e->name == nullptr) continue;
    if (std::strcmp(e->name, "code") == 0) vas::Copied(e, record->code);
    else if (std::strcmp(e->name, "name") == 0) vas::Gbk(e, record->name);
    else if (std::strcmp(e->name, "pyname") == 0) vas::Copied(e, record->pyname);
    else if (std::strcmp(e->name, "exchange") == 0) record->exchange = vas::Exchange(e, kExchangeWidthList);
  }
}

struct NamedDouble {
  const char* name;
  double StockInfo::*field;
};
// ReadInfo looks a child's name up here and writes through the member pointer, so a further price
// needs just a row in this table.
constexpr NamedDouble kInfoPrices[] = {
    {"closing_price", &StockInfo::closing_price}, {"opening_price", &StockInfo::opening_price},
    {"low_price", &StockInfo::low_price},         {"high_price", &StockInfo::high_price},
    {"current_price", &StockInfo::current_price}, {"buying_price", &StockInfo::buying_price},
    {"selling_price", &StockInfo::selling_price}, {"ud_price", &StockInfo::ud_price},
    {"pe_ratio", &StockInfo::pe_ratio},
};

struct NamedIndexValue {
  const char* name;
  double StockIndex::*field;
};
constexpr NamedIndexValue kIndexValues[] = {
    {"closing_index", &StockIndex::closing_index}, {"opening_index", &StockIndex::opening_index},
    {"low_index", &StockIndex::low_index},         {"high_index", &StockIndex::high_index},
    {"current_index", &StockIndex::current_index},
};

// Reads the children that StockInfo and StockIndex have in common, and returns whether the name
// was one of them. On false the caller goes on to its own names; a true result means the child is
// dealt with, even if it held no text.
template <typename Record>
bool ReadShared(PtxElement* e, const char* name, Record* record) {
  if (std::strcmp(name, "code") == 0) vas::Copied(e, record->code);
  else if (std::strcmp(name, "name") == 0) vas::Gbk(e, record->name);
  else if (std::strcmp(name, "exchange") == 0) record->exchange = vas::Exchange(e, kExchangeWidthInfo);
  else if (std::strcmp(name, "trade_amount") == 0) vas::Copied(e, record->trade_amount);
  else if (std::strcmp(name, "turnover") == 0) vas::Copied(e, record->turnover);
  else if (std::strcmp(name, "timestamp") == 0) vas::Copied(e, record->timestamp);
  else return false;
  return true;
}

void ReadInfo(PtxElement* item, StockInfo* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (e->name == nullptr || ReadShared(e, e->name, record)) continue;
    if (std::strcmp(e->name, "ud_range") == 0) {
      // A repeated child would otherwise leak the earlier copy. The record starts zeroed, so the
      // first time round the pointer freed is null.
      qznet_free(record->ud_range);
      record->ud_range = vas::Owned(e);
    } else if (std::strcmp(e->name, "handover") == 0) {
      qznet_free(record->handover);
      record->handover = vas::Owned(e);
    } else if (std::strcmp(e->name, "status") == 0) {
      // An element without text gives -1, while a record with no status child at all stays at 0.
      record->status = vas::DecimalInt(e, -1);
    } else {
      for (const NamedDouble& price : kInfoPrices) {
        if (std::strcmp(e->name, price.name) == 0) record->*price.field = vas::DecimalFloat(e);
      }
    }
  }
}

void ReadIndex(PtxElement* item, StockIndex* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    // The null test has to come first, as ReadShared compares the name with strcmp.
    if (e->name == nullptr || ReadShared(e, e->name, record)) continue;
    for (const NamedIndexValue& value : kIndexValues) {
      if (std::strcmp(e->name, value.name) == 0) record->*value.field = vas::DecimalFloat(e);
    }
  }
}

// Fills the kind's array from the "items" list; its count, -1 without memory
// for the array or a record's field (what was read is freed with
// release(records, count)).
template <typename Record, typename Read, typename Release>
int ReadItems(PtxElement* items, Record** out, Read read, Release release) {
  auto* records = static_cast<Record*>(vas::ListArray(items, sizeof(Record)));
  // A null array has two meanings, told apart by the entry count: entries present means memory ran
  // out, none means an empty list. Neither case writes *out.
  if (records == nullptr) return items->nodeCount > 0 ? -1 : 0;
  int count = 0;
  int index = 0;
  // The readers return nothing that tells a failed allocation from a missing text, so the watch
  // covers the whole loop and is asked once at the end.
  const qz::FieldMemoryWatch watch;
  while (PtxElement* item = PtxEnumElements(items, &index)) read(item, &records[count++]);
  if (watch.ranOut()) {
    // count includes the record being read when memory ran out, so its owned texts are released
    // too. *out is set after this point, so the caller never receives the freed array.
    release(records, count);
    return -1;
  }
  *out = records;
  // May be less than the array's size, since the array was sized by entries and the loop fills
  // records for elements.
  return count;
}

}  // namespace

extern "C" {

int QZ_StockIndex_CombStr(StockIndexRequest request) try {
  qz::RequestRoom room(request.common.buffer, STOCK_REQUEST_MAX);
  // The request is a by-value copy, so pointing its buffer at the room's text does not change the
  // caller's record. The room must be built first, from the caller's buffer.
  char* out = request.common.buffer = room.text();
  if (out == nullptr || request.codeCount < 1) return 0;
  size_t at = vas::StartRequest(out, "/stock/index/?", request.common);
  // The output position is passed by value, while at grows by what was appended. A list that is
  // too long ends the request rather than going out shortened.
  if (!vas::WriteCodeList(out + at, request.codes, request.codeCount, &at)) return room.Refuse();
  return room.Hand(at) ? 1 : 0;
} EXPORT_GUARD(0)

int QZ_StockInfo_CombStr(StockInfoRequest request) try {
  qz::RequestRoom room(request.common.buffer, STOCK_REQUEST_MAX);
  char* out = request.common.buffer = room.text();
  const bool hasName = strnlen(request.name, sizeof request.name) > 0;
  const bool hasPyname = strnlen(request.pyname, sizeof request.pyname) > 0;
  // A lookup needs at least one code, a name or a pyname to go by.
  if (out == nullptr || (request.codeCount < 1 && !hasName && !hasPyname)) return 0;
  size_t at = vas::StartRequest(out, "/stock/info/?", request.common);
  at += static_cast<size_t>(QZ_CombineGbkString_GET("name", request.name, kStockNameMax, out + at));
  at += static_cast<size_t>(QZ_CombineUrlString("&pyname", request.pyname, kStockNameMax, out + at));
  // The count is tested first, so a request by name alone skips the code list and cannot be
  // refused for it.
  if (request.codeCount >= 1 && !vas::WriteCodeList(out + at, request.codes, request.codeCount, &at)) {
    return room.Refuse();
  }
  return room.Hand(at) ? 1 : 0;
} EXPORT_GUARD(0)

int QZ_StockList_CombStr(StockListRequest request) try {
  qz::RequestRoom room(request.common.buffer, STOCK_REQUEST_MAX);
  char* out = request.common.buffer = room.text();
  // Unlike the other two requests, this one needs no code or name: all its filters are optional.
  if (out == nullptr) return 0;
  size_t at = vas::StartRequest(out, "/stock/list/?", request.common);
  at += static_cast<size_t>(QZ_CombineGbkString_GET("name", request.name, kStockNameMax, out + at));
  at += static_cast<size_t>(QZ_CombineUrlString("&pyname", request.pyname, kStockNameMax, out + at));
  if (request.codeCount >= 1 && !vas::WriteCodeList(out + at, request.codes, request.codeCount, &at)) {
    return room.Refuse();
  }
  at += static_cast<size_t>(QZ_CombineUrlString("&type", ShareType(request.shareType), 2, out + at));
  at += static_cast<size_t>(QZ_CombineUrlString("&exchange", ExchangeName(request.exchange), 2, out + at));
  // Values below 1 add nothing to the query, so a pageindex of 0 is left out just like an unset
  // one.
  at += vas::PositiveNumber(out + at, "&pagesize", request.pagesize);
  at += vas::PositiveNumber(out + at, "&pageindex", request.pageindex);
  return room.Hand(at) ? 1 : 0;
} EXPORT_GUARD(0)

int QZ_TServiceStock_Parse(const char* answer, int length, StockListItem** list, StockInfo** info,
                           StockIndex** index, int* count, int* total, char* message, int kind) try {
  // The counts are cleared before any return, so early failures report 0. The record pointers are
  // not cleared; they are written when ReadItems succeeds with an array, so callers should go by
  // *count.
  if (count != nullptr) *count = 0;
  if (total != nullptr) *total = 0;
  // Nothing to hand the kind's records through: answered like no answer.
  if ((kind == STOCK_KIND_LIST && list == nullptr) || (kind == STOCK_KIND_INFO && info == nullptr) ||
      (kind == STOCK_KIND_INDEX && index == nullptr) || count == nullptr) {
    return QZ_NO_ANSWER;
  }
  vas::Answer parsed(answer, length, "stock", message);
  // QZ_OK is set only after a root was found, so root() is not null below.
  if (parsed.status() != QZ_OK) return parsed.status();
  int entry = 0;
  while (PtxNode* node = PtxEnumNodes(parsed.root(), &entry)) {
    if (PtxElement* e = vas::ElementNamed(node, "Total")) {
      // DecimalInt gives 0 both for a missing text and for a failed read; the watch tells the two
      // apart.
      const qz::FieldMemoryWatch watch;
      if (total != nullptr) *total = vas::DecimalInt(e, 0);
      if (!watch.ranOut()) continue;
      if (total != nullptr) *total = 0;  // a total read without memory is none of the answer's
      return QZ_NO_CONTENT;
    }
    PtxElement* items = vas::ElementNamed(node, "items");
    if (items == nullptr) continue;
    // Stays 0 for a kind that is none of the three, which then ends as QZ_OK with no records.
    int filled = 0;
    if (kind == STOCK_KIND_LIST) {
      // ReadItems calls release with records and count; the lambda drops the count, as list items
      // own no separate texts.
      filled = ReadItems(items, list, ReadListItem, [](StockListItem* records, int) { QZ_FreeStockList(records); });
    } else if (kind == STOCK_KIND_INFO) {
      filled = ReadItems(items, info, ReadInfo, QZ_FreeStockInfo);
    } else if (kind == STOCK_KIND_INDEX) {
      filled = ReadItems(items, index, ReadIndex, [](StockIndex* records, int) { QZ_FreeStockIndex(records); });
    }
    if (filled < 0) {
      // "Total" usually precedes "items", so it may already have been stored by now.
      if (total != nullptr) *total = 0;  // a failed answer hands out no total
      return QZ_NO_CONTENT;
    }
    *count = filled;
    // Stopping at the first list also keeps a second one from replacing, and so leaking, the array
    // just handed out.
    break;
  }
  return QZ_OK;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeStockInfo(StockInfo* array, int count) try {
  if (array == nullptr) return 1;
  // count must be the one the parse returned: a smaller one leaks the texts of the remaining
  // records, a larger one can run past the array.
  for (int i = 0; i < count; ++i) {
    qznet_free(array[i].ud_range);
    qznet_free(array[i].handover);
  }
  qznet_free(array);
  return 1;
} EXPORT_GUARD(0)

int QZ_FreeStockList(StockListItem* array) try {
  qznet_free(array);
  return 1;
} EXPORT_GUARD(0)

int QZ_FreeStockIndex(StockIndex* array) try {
  // Index records hold their texts in place, so releasing the array releases everything.
  qznet_free(array);
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
