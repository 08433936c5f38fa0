// The common request and answer functions of the service families: the
// common parameter string, key/value and XML writers with their character
// set handling, the request signature, answer import and result reading,
// field getters with entity decoding, numbers and Base64. They keep no
// state; the only global state is the three host hooks, set once at start-up.
//
// Every value spliced into a URL, query or POST body is percent-encoded
// (letters, digits and "-._~,:/@" stay); XML field values are escaped.
#pragma once

#include <stdint.h>

#include "guidenet/xml_accessor.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QZ_API __attribute__((visibility("default")))

// Host hooks. MD5: writes 32 hexadecimal digits and a NUL into output.
// Conversions: write the converted NUL-terminated input into output (at most
// outputSize bytes) and return the bytes written, 0 on failure.
typedef void (*QzMd5Func)(char* output, int outputSize, const char* input);
typedef int (*QzCodeTransFunc)(char* output, int outputSize, const char* input);
QZ_API extern QzMd5Func g_MD5;
QZ_API extern QzCodeTransFunc g_CodeTransToUtf8;
QZ_API extern QzCodeTransFunc g_CodeTransToGbk;

QZ_API extern const char T_HEXC[17];
// The entity names and their replacements (GBK), searched in order.
#define QZ_ENTITY_COUNT 20
QZ_API extern const char* const t_WebElement[QZ_ENTITY_COUNT];
QZ_API extern const char* const t_WebEleParse[QZ_ENTITY_COUNT];

typedef struct QZCommonParam {
  char from[10];
  char language[10];
  char output[10];
  char channel[30];
  int32_t compress;  // 1 asks for compressed answers
  char* buffer;      // where QZ_CombineParamString writes
} QZCommonParam;

// The common request header the account-side request records embed: the
// fields of QZCommonParam before its buffer, which those records carry as
// their own last pointer.
typedef struct QZCommonHeader {
  char from[10];
  char language[10];
  char output[10];
  char channel[30];
  int32_t compress;
} QZCommonHeader;

// Room a request needs beyond its service path for the common parameters
// (every value percent-encoded, up to three times its length).
#define QZ_COMMON_PARAMS_MAX 256
// Room QZ_CombineUrlString and QZ_CombineGbkString_GET may append, with a
// key (or name) of at most QZ_URL_KEY_MAX characters; a longer key appends
// nothing.
#define QZ_URL_PAIR_MAX 1600
#define QZ_URL_KEY_MAX 64
#define QZ_RESULT_TEXT_SIZE 30
#define QZ_MESSAGE_TEXT_SIZE 256
#define QZ_TEL_NUMBER_SIZE 64
// The digest output of a signature: 32 hexadecimal digits, NUL, room to spare.
#define QZ_SIGN_DIGEST_SIZE 35

// Request writers: each returns the characters it appended and appends
// nothing for an empty value.
// Path, then "?language=", "&from=", "&output=", "&channel=", "&compress=" into
// param.buffer (strlen(path) + QZ_COMMON_PARAMS_MAX bytes); the length.
QZ_API int QZ_CombineParamString(const char* path, QZCommonParam param);
// key (with its leading '?' or '&'), '=' and at most length (and 511) bytes of value.
QZ_API int QZ_CombineUrlString(const char* key, const char* value, int length, char* output);
// '&', name, '=' and the GBK value (at most 128 bytes) as UTF-8 (at most 192 bytes).
QZ_API int QZ_CombineGbkString_GET(const char* name, const char* value, int length, char* output);
// As the GET form with at most 1024 bytes of value, bounded by outputSize (the
// room at output); *overflow is set when the name does not fit.
QZ_API int QZ_CombineGbkString_POST(const char* name, const char* value, int length, char* output, int outputSize,
                                    int* overflow);
// '<' name '>' value '</' name '>', the value (at most 1024 bytes, converted
// to UTF-8 when convert is 1 and the hook is set) escaped and bounded by
// outputSize; *overflow is set when a tag does not fit. Terminated.
QZ_API int QZ_CombineXML(int convert, const char* name, const char* value, int length, char* output,
                         int outputSize, int* overflow);
// Letters and digits as they are, every other byte as '%' and two upper-case
// hexadecimal digits; output holds 3 x strlen(text) + 1 bytes. The length.
QZ_API int T_EnCodeChineseWord(const char* text, char* output);
// The upper-case MD5 digest of text (converted to UTF-8 when the hook is
// set); 0 without the MD5 hook or when the conversion fails.
QZ_API int MD5Func(char* digest, int digestSize, const char* text);

// Answer reading.
// Sets the table up on first use, releases any previous tree, loads the
// answer; 1, or 0 with the parser's error text (XML_ERROR_TEXT_SIZE bytes).
QZ_API int T_ImportXMLData(XmlAccessorOps* ops, XmlFileAccessor* accessor, const char* answer, int length,
                           char* errorText);
// Reads the answer's "result" (QZ_RESULT_TEXT_SIZE), "code" and "message"
// (QZ_MESSAGE_TEXT_SIZE, optional; reading stops there) children; the code.
QZ_API int QZ_GetXMLResult(PtxElement* element, char* result, char* message);
QZ_API int T_CheckResult(int code);
QZ_API int T_VASCheckResult(const char* result);
// The text of a text entry, the value of a clear entry or attribute, with
// entities decoded, cut to size - 1; null when there is none.
QZ_API char* T_GetFieldData(char* output, int outputSize, PtxNode* node);
// A malloc'd copy (the caller frees it) through *output; its length, 0 when none.
QZ_API int T_GetFieldDataEx(char** output, PtxNode* node);
QZ_API char* T_GetFieldData_GBK(char* output, int outputSize, PtxNode* node);
QZ_API int T_GetFieldDataEx_GBK(char** output, PtxNode* node);
// Decodes entities in place; the bytes removed.
QZ_API int T_WebElementParse(char* text);
QZ_API double Myatof(const char* text);
QZ_API int32_t Myatol(const char* text);
// Reads a phone number answer into number (QZ_TEL_NUMBER_SIZE bytes); 0, or
// 2 no answer, 3 not parsed, 4 no root, 5 no number, 6 "NOLOGIN", 1 other.
QZ_API int QZ_GetTelNumParse(const char* answer, int length, char* number, char* errorText);

// Base64 with "\r\n" after every 76 characters; no NUL written. Returns the
// characters written.
QZ_API int PRB_Base64Encode(const uint8_t* input, int length, char* output);
// CR and LF skipped; *count grows by the bytes written. 0 for a character
// outside the alphabet (the bytes before it are kept), 1 otherwise.
QZ_API int PRB_Base64Decode(const char* text, int length, int* count, uint8_t* output);
// Appends text to the file at a device path (owner-only, never through a
// link); 1, or 0 when it cannot be opened.
QZ_API int T_NaviLog(const char* text, const char* path);

// Facade codes of the answer readers.
enum QzResultCode {
  QZ_OK = 0,
  QZ_OTHER_RESULT = 1,
  QZ_NO_ANSWER = 2,
  QZ_NOT_WELL_FORMED = 3,
  QZ_NO_ROOT = 4,
  QZ_NO_CONTENT = 5,  // also: allocation failure
  QZ_NOLOGIN = 6,
  QZ_UNKNOWN_ERROR = 7,
  QZ_PARAMS_ERROR = 8,
  QZ_NOTFOUND = 30,
  QZ_SEARCH_ERROR = 31,
};

#ifdef __cplusplus
}
#endif
