// Versions, map data information and position codes.
#pragma once

#include <cstdint>

#include "navi/mek_version_records.h"

// Parses "digits.digits..." into the four numbers and prints the text; a text
// of 30 characters or more gives an all-zero record.
void COMM_ScanVersionNumbers(tagMEKVERSION* version, const char* text);
void COMM_ParseVersionText(tagMEKVERSION* version, const char* text);
int COMM_GetMapEngineVer(tagMEKVERSION* version);

// Reads the information block of dbdata/china/map.dat under the root: 1, or 0
// with a zero record when the file is missing or too short.
int COMM_GetDataInfo(const char* mapDataRoot, tagMEKDATAINFO* info);
int COMM_GetDataVer(const char* mapDataRoot, tagMEKVERSION* version);
int COMM_GetNaviDataStatus(const char* mapDataRoot);
int COMM_GetMapOffset(const char* mapDataRoot, int32_t* offsetX, int32_t* offsetY);
int COMM_GetMapCode(const char* mapDataRoot, char* code);
