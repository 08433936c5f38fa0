// The my-space archive (position reports, POIs saved by id, a user-defined
// POI, the space listing, deleting records and cleaning folders) and the
// tips service. Requests are written into the record's buffer (the user-defined
// POI into its own path and body buffers); answers read into records the
// library allocates. Texts are GBK; coordinates in 1e-6 degree.
#pragma once

#include <stdint.h>

#include "guidenet/qz_common.h"
#include "guidenet/user_place.h"

#ifdef __cplusplus
extern "C" {
#endif

#define USER_API __attribute__((visibility("default")))

// The archive requests are assembled in a work area of this size; a request
// that does not fit is refused (0).
#define ARCH_WORK_AREA_SIZE 512
// Room the space listing and the tips request need in their buffer; the
// user-defined POI body never passes it either (its length bounds it too).
#define ARCH_REQUEST_MAX 2048
// Room the user-defined POI's path buffer needs.
#define ARCH_PATH_SIZE 32
#define ARCH_SAVE_ID_COUNT 50
#define ARCH_DELETE_ID_COUNT 20
#define ARCH_FOLDER_TOTALS 12
#define TIP_TEXT_SIZE 260

// Sources: 1 call center, 2 the user's own, 4 a friend (8: all, for clean).
enum ArchSource { ARCH_FROM_CALLCENTER = 1, ARCH_FROM_MYSELF = 2, ARCH_FROM_FRIEND = 4, ARCH_FROM_ALL = 8 };
// Folder flags (16: all folders).
enum ArchFolder {
  ARCH_FOLDER_DISPLAY = 1,
  ARCH_FOLDER_DESTINATION = 2,
  ARCH_FOLDER_ROUTING = 4,
  ARCH_FOLDER_DYNAMICPARKING = 8,
  ARCH_FOLDER_ALL = 16
};

typedef struct ArchReportRequest {
  int32_t longitude;
  int32_t latitude;
  QZCommonHeader common;
  int32_t accuracy;
  int32_t is_offset;  // 1 sends "&is_offset=true"
  int32_t speed;
  int32_t direct;
  char* buffer;
} ArchReportRequest;

typedef struct ArchSavePoisRequest {
  int32_t unused;
  int32_t idCount;
  char ids[ARCH_SAVE_ID_COUNT][20];
  int32_t use_type;  // 1 or 2
  QZCommonHeader common;
  char* buffer;
} ArchSavePoisRequest;

typedef struct ArchUserPoiRequest {
  int32_t longitude;
  int32_t latitude;
  int16_t origin_type;
  int16_t bind_road;
  int32_t unused;
  int32_t adcode;
  char name[120];
  char address[120];
  char tel[64];
  char town[64];
  char description[512];
  int32_t is_offset;
  QZCommonHeader common;
  char pin[10];
  char uid[20];
  char* path;  // ARCH_PATH_SIZE bytes
  char* body;
  int32_t bodyLength;
} ArchUserPoiRequest;

typedef struct ArchSpaceRequest {
  int32_t sources;     // a set of ArchSource values 1..7 (8: all)
  int32_t poi_folder;  // 1, 2 or 4 (all)
  int32_t folders;     // ArchFolder flags
  int32_t pagesize;
  int32_t pagenum;
  QZCommonHeader common;
  char* buffer;
} ArchSpaceRequest;

typedef struct ArchDeleteRequest {
  int32_t source;
  int32_t poi_folder;
  int32_t folder;
  int32_t ids[ARCH_DELETE_ID_COUNT];
  int32_t idCount;
  QZCommonHeader common;
  char* buffer;
} ArchDeleteRequest;

typedef struct ArchCleanRequest {
  int32_t source;
  int32_t poi_folder;
  int32_t folder;
  QZCommonHeader common;
  char* buffer;
} ArchCleanRequest;

typedef struct TipsRequest {
  char words[100];
  QZCommonHeader common;
  char city[4];  // up to four characters, no terminator needed
  int32_t pagesize;
  int32_t pagenum;
  char* buffer;
} TipsRequest;

typedef struct ArchSpaceItem {
  int32_t source;  // ArchSource
  int32_t folder;  // ArchFolder
  int32_t record_id;
  SpacePlace place;
  char maker[20];
  char last_update[20];
} ArchSpaceItem;

typedef struct TipsResult {
  int32_t count;
  int32_t total;
  char (*tips)[TIP_TEXT_SIZE];  // GBK; freed with QZ_Free_Tips
} TipsResult;

// 1 written, 0 (nothing copied) when refused.
USER_API int Arch_ReportingComstr(ArchReportRequest request);
USER_API int Arch_OffPOISaveComstr(ArchSavePoisRequest request);
USER_API int Arch_DelComstr(ArchDeleteRequest request);
USER_API int Arch_CleanComstr(ArchCleanRequest request);
// Writes the common parameters before it checks its selectors.
USER_API int Arch_MySpaceComstr(ArchSpaceRequest request);
USER_API int QZ_TipsReqCombStr(TipsRequest request);
// The path and the XML body: the body length, or -1 when it did not fit.
USER_API int Arch_UserPOISaveComstr(ArchUserPoiRequest request);

// 0, 2 no answer, 3 not well-formed, 4 neither element, or the service code.
USER_API int Arch_Reporting_Parse(const char* answer, int length, char* message);
USER_API int Arch_UserPOISave_Parse(const char* answer, int length, char* message);
USER_API int Arch_OffPOISave_Parse(const char* answer, int length, char* message);
USER_API int Arch_Clean_Parse(const char* answer, int length, char* message);
USER_API int Arch_Delete_Parse(const char* answer, int length, char* message);
// totals: ARCH_FOLDER_TOTALS slots (runs of display, destination, routing,
// dynamicparking for the call center, own and friend sources).
USER_API int Arch_MyspaceXml_Parse(const char* answer, int length, ArchSpaceItem** items, int* count,
                                   int32_t* totals, char* message);
USER_API int getArchiMyspaceXmlInfo(XmlAccessorOps* ops, XmlFileAccessor* accessor, ArchSpaceItem** items,
                                    int* count, int32_t* totals);
USER_API int QZ_Tips_Parse(const char* answer, int length, TipsResult* tips, char* message);
USER_API int Arch_FreeMSITEMInfo(ArchSpaceItem* items);
USER_API int QZ_Free_Tips(char (*tips)[TIP_TEXT_SIZE]);
// Reserved for a traffic configuration; both return 0.
USER_API int QZ_TraConfigReqCombStr(void);
USER_API int QZ_TraConfigParse(void);

enum ArchCode { TIPS_NOTFOUND = 27, TIPS_SEARCH_ERROR = 28, ARCH_DONOTHING = 29 };

#ifdef __cplusplus
}
#endif
