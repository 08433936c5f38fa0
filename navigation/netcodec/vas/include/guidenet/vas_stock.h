// The stock service of the value-added services: index, info and list
// requests, and their answers read into records the library allocates.
// Texts are GBK; a fixed field of n bytes holds at most n-1 characters.
#pragma once

#include <stdint.h>

#include "guidenet/qz_common.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VAS_API __attribute__((visibility("default")))

// Stock codes: at most 6 characters each, stored in 6 bytes (NUL-padded when
// shorter), back to back.
#define STOCK_CODE_SIZE 6

enum StockKind { STOCK_KIND_LIST = 1, STOCK_KIND_INFO = 2, STOCK_KIND_INDEX = 3 };
enum StockExchange { STOCK_EXCHANGE_SH = 1, STOCK_EXCHANGE_SZ = 2, STOCK_EXCHANGE_OTHER = 3 };

typedef struct StockIndexRequest {
  int32_t codeCount;
  const char* codes;
  QZCommonParam common;
} StockIndexRequest;

typedef struct StockInfoRequest {
  int32_t codeCount;
  const char* codes;
  char name[8];  // GBK
  char pyname[8];
  QZCommonParam common;
} StockInfoRequest;

typedef struct StockListRequest {
  int32_t shareType;  // 1 "A", 2 "B", 3 "AB"
  int32_t exchange;   // 1 "sh", 2 "sz"
  int32_t pagesize;
  int32_t pageindex;
  int32_t codeCount;
  const char* codes;
  char name[8];  // GBK
  char pyname[8];
  QZCommonParam common;
} StockListRequest;

typedef struct StockListItem {
  int32_t exchange;
  char code[7];
  char name[9];
  char pyname[8];
} StockListItem;

typedef struct StockInfo {
  char code[7];
  char name[9];
  double closing_price;
  double opening_price;
  double low_price;
  double high_price;
  double current_price;
  double buying_price;
  double selling_price;
  double ud_price;
  double pe_ratio;
  char* ud_range;  // owned
  char* handover;  // owned
  int32_t exchange;
  char trade_amount[16];
  char turnover[16];
  int32_t status;  // -1 when the answer's element is empty
  char timestamp[20];
} StockInfo;

typedef struct StockIndex {
  char code[7];
  char name[9];
  double closing_index;
  double opening_index;
  double low_index;
  double high_index;
  double current_index;
  int32_t exchange;
  char trade_amount[16];
  char turnover[16];
  char timestamp[20];
} StockIndex;

// Room a stock request needs in common.buffer.
#define STOCK_REQUEST_MAX 1024

// Write the request into common.buffer and terminate it; 1, or 0 (nothing
// written) when a required field is missing.
VAS_API int QZ_StockIndex_CombStr(StockIndexRequest request);
VAS_API int QZ_StockInfo_CombStr(StockInfoRequest request);
VAS_API int QZ_StockList_CombStr(StockListRequest request);

// Reads a stock answer of the kind; only the array pointer of the kind is
// written. total (may be null) gets the answer's "Total" when it comes before
// "items"; message (may be null, QZ_MESSAGE_TEXT_SIZE bytes) the answer's
// message or the reader's error text. 0, or 2 no answer, 3 not well-formed,
// 4 no root, 5 no memory, or the code of the result text.
VAS_API int QZ_TServiceStock_Parse(const char* answer, int length, StockListItem** list, StockInfo** info,
                                   StockIndex** index, int* count, int* total, char* message, int kind);
VAS_API int QZ_FreeStockInfo(StockInfo* array, int count);
VAS_API int QZ_FreeStockList(StockListItem* array);
VAS_API int QZ_FreeStockIndex(StockIndex* array);

#ifdef __cplusplus
}
#endif
