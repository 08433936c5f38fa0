// The traffic event service (EVR_): the event request of a map area, named by
// the quad keys of the 256-pixel Web Mercator tiles that sample points of the
// area fall into, its JSON answer (read with cJSON), and the user's own
// report as a multipart/form-data body with its JSON answer. The module's
// hooks and g_ilevelOfDetail are process-wide; the caller serialises.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EVR_API __attribute__((visibility("default")))

// Finest level the pixel arithmetic takes (pixels stay within int32).
#define EVR_MAX_LEVEL 22
// Level of the answers' pixel coordinates.
#define EVR_ANSWER_LEVEL 20
// Room of a quad key list (4095 characters and the NUL).
#define EVR_TILE_LIST_SIZE 4096
// Room of the event request body.
#define EVR_EVENT_REQUEST_MAX (EVR_TILE_LIST_SIZE + 128)
// Room of a report body with a photo of photoLength bytes.
#define EVR_UPLOAD_BODY_MAX(photoLength) (4096 + (photoLength))
// Sample grids of more points are not made (the tile list is then empty).
#define EVR_MAX_SAMPLE_POINTS 65536

// Writes the hexadecimal MD5 digest of input.
typedef void (*EvrMd5Func)(char* output, int outputSize, const char* input);
// Converts input; the bytes written, 0 on failure.
typedef int (*EvrCodeTransFunc)(char* output, int outputSize, const char* input);

typedef struct EvrEventRequest {
  int32_t x1;  // longitude, 1e-6 degree; (x1, y1) the north-west corner
  int32_t y1;  // latitude
  int32_t x2;
  int32_t y2;
  int32_t firstPixelSize;   // scales the latitude span
  int32_t secondPixelSize;  // scales the longitude span
  int32_t level;
} EvrEventRequest;

typedef struct EvrEvent {
  int32_t id;
  int32_t uid;
  char nick[32];  // GBK
  int32_t layer;
  int32_t layertag;
  char spare[32];
  int32_t x;  // longitude, 1e-6 degree
  int32_t y;  // latitude
  char address[256];  // GBK
  char title[256];    // GBK
  char picurl[256];
  int32_t time;
} EvrEvent;

typedef struct EvrEventList {
  int32_t unused;
  int32_t count;
  char ac[16];
  char result[32];
  char desc[32];  // GBK
  int32_t errcode;
  EvrEvent* events;  // owned; EVR_FreeGetTraffic frees
} EvrEventList;

typedef struct EvrReport {
  char channel[32];
  char appid[32];
  int32_t longitude;  // 1e-6 degree
  int32_t latitude;
  int32_t layerid;
  int32_t layertag;
  char address[256];  // GBK
  char content[256];  // GBK
  const uint8_t* photo;
  int32_t photoLength;
} EvrReport;

typedef struct EvrReportResult {
  char version[32];
  int32_t result;  // 1 when "result" is "true"
  int32_t code;
  char message[32];
  int32_t timestamp;
  int32_t id;
} EvrReportResult;

EVR_API extern int32_t g_ilevelOfDetail;

EVR_API int EVR_Init(void);
EVR_API EvrMd5Func EVR_SetMD5Func(EvrMd5Func md5);
EVR_API void EVR_SetCodeTransFunc(EvrCodeTransFunc toUtf8, EvrCodeTransFunc toGbk);

// output holds EVR_EVENT_REQUEST_MAX bytes. 1, 0 without output or input,
// 2 when a pixel size is 0.
EVR_API int EVR_GetTraffic_Event_CombStr(const EvrEventRequest* request, char* output, int* length);
// 1, 0 without text or with flag 0, 4 when the JSON does not parse.
EVR_API int EVR_GetTraffic_Event_Parse(const char* json, int flag, EvrEventList* result);
EVR_API void EVR_FreeGetTraffic(EvrEventList* result);
// output holds EVR_UPLOAD_BODY_MAX(photoLength) bytes. 1, 0 without output or
// input, 2 for a missing field or one that could break the body (CR, LF or
// the boundary), 3 when signing is not possible.
EVR_API int EVR_UserTrafficUpload_CombStr(const EvrReport* report, char* output, int* length);
EVR_API int EVR_UserTrafficUpload_Parse(const char* json, int flag, EvrReportResult* result);
// The body of a raw HTTP answer (from the blank line after the head, bounded
// by Content-Length when present) in a new NUL-terminated allocation (free
// with qznet_free); 1, or 0 with *length 0.
EVR_API int EVR_GetJsonString(const char* raw, char** body, int* length);
EVR_API double EVR_atof(const char* text);
EVR_API int32_t EVR_atol(const char* text);

// Tile arithmetic (levels 0 to EVR_MAX_LEVEL; others are refused with 0 or
// an empty result).
EVR_API int LatLongToPixels(double latitude, double longitude, int level, int* pixelX, int* pixelY);
// Degrees x 1e6, rounded.
EVR_API int PixelsToLatLong(int pixelX, int pixelY, int level, int* latitude, int* longitude);
EVR_API void PixelsToTile(int pixelX, int pixelY, int* tileX, int* tileY);
EVR_API void PixelsToPixels(int pixelX, int pixelY, int toLevel, int fromLevel, int* outX, int* outY);
// Appends the level's digits to output (which holds at least level + 1 bytes
// more than its text).
EVR_API void TileToQuadKey(char* output, int tileX, int tileY, int level);
EVR_API void QuadKeyToTile(const char* quadKey, int* tileX, int* tileY, int* level);
EVR_API void GetPixCenter(double x1, double y1, double x2, double y2, double* centerX, double* centerY);
// Sample points (x, y pairs) of the area; free with qznet_free. Null with
// count 0 when the grid would pass EVR_MAX_SAMPLE_POINTS.
EVR_API double* GetPMover(double x1, double y1, double x2, double y2, int firstSize, int secondSize, int* count);
// The sorted, distinct quad keys of the area's sample points joined with ','
// into output (EVR_TILE_LIST_SIZE bytes, whole keys only); the length.
EVR_API int GetgetTileid(char* output, int x1, int y1, int x2, int y2, int firstSize, int secondSize, int level);
// Pixel points (x, y pairs) around the area's centre; free with qznet_free.
EVR_API int32_t* GetPixMover(double x1, double y1, double x2, double y2, int firstSize, int secondSize, int level,
                             int* count);

#ifdef __cplusplus
}
#endif
