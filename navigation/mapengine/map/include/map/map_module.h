// The map module: its state (open map files, parameters, the mesh cache and
// the hit table) and the operations the other map parts and the tests use.
// One thread calls the engine; the state lives between MAP_Init and MAP_Release.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "comm/owned_file.h"
#include "map/mesh_slot.h"
#include "map/road_state.h"
#include "navi/mek_map_records.h"
#include "navi/mek_view_records.h"

namespace mapdata {

using File = comm::OwnedFile;

constexpr int kMeshSlots = 14;
constexpr int kLevel0FirstSlot = 8, kLevel0LastSlot = 11;  // searched from the last downward
constexpr int kCoarseFirstSlot = 0, kCoarseLastSlot = 11;  // searched upward
constexpr int kRoadSpareSlot = 12, kMapLineSpareSlot = 13;
constexpr int kMaxHits = 34999;
constexpr int32_t kRequestWord = 65535;
// Road hit tables: 1 road list A, 0 road list B.
constexpr int kListAFlag = 1;
// The coordinate a point lookup is given to mean the query position, and
// the query position's value before one is set.
constexpr int32_t kNoQueryPosition = -1;
// A road binding asked with no heading.
constexpr int32_t kNoHeading = -1;

// tagMEKMESHREQ
struct MeshRequest {
  int16_t slot = -1;
  uint32_t word = kRequestWord;
  int32_t mesh = 0;
};
// tagMEKMAPHIT
struct MapHit {
  uint16_t slot;
  uint16_t record;
  int16_t listFlag;  // 1 road list A or area list, 0 road list B
  int32_t inside;
};

struct MapFiles {
  File index[kLevelCount];
  File index0Second;
  File heldBlock;  // block file of the last single-mesh request
  std::string root, dataPrefix, resourcePrefix;
  char separator = '/';
  std::string versionText;  // "V a.b.cccc.dddd"
  int32_t offsetBias = 0;
};

struct MapParams {
  int columns = kDefaultGridColumns, rows = kDefaultGridRows;  // level 0, from mapidx0.dat
  double width[kLevelCount] = {kMeshWidthMinutes[0], kMeshWidthMinutes[1], kMeshWidthMinutes[2]};
  double height[kLevelCount] = {kMeshHeightMinutes[0], kMeshHeightMinutes[1], kMeshHeightMinutes[2]};
  int32_t mainView = 480 | 272 << 16;
  int32_t zoomView = 180 | 120 << 16;
  int32_t labelSize = 18 | 18 << 16;
  int32_t pictureSize = 16 | 16 << 16;
  int32_t labelStyle = 0, pointDrawing = 0, mapWord = 1, displayFlags = 0;
  int32_t secondSize = 18 | 18 << 16;
  int32_t secondPosition = 0;  // 68
  int32_t keepTriangles = 0;   // 78
  int32_t userMapOption = 0;   // 87
  // The module's own copies of the common cells 34 and 40: another module
  // re-opening (the POI module's Uninit and Init) may reset the cells.
  int32_t textMode = 0;        // 34: 1 single-byte (English) texts
  int32_t dataSet = 0;         // 40
  int32_t advanceWidths[128] = {};
  // The point filter's masks by summary type (map parameter 15).
  int32_t typeMasks[9] = {1, 2, 4, 8, 16, 32, 64, 128, 256};
};

// The country overview (level 3): the whole file image of china/china.dat and
// the offsets of its records.
struct CountryAreaIndex {
  int32_t minX, maxY, maxX, minY;
  uint32_t offset;
};
struct CountrySlot {
  bool loaded = false;
  uint16_t firstPointCount = 0;
  std::vector<uint8_t> image;
  std::vector<CountryAreaIndex> areas;
  std::vector<uint32_t> lines, points;
};

struct MapModule {
  MapFiles files;
  MapParams params;
  CountrySlot country;
  MeshSlot slots[kMeshSlots];
  int32_t dataSetAtLastLoad = 0;  // map parameter 40 at the last mesh load
  std::vector<MapHit> hits;
  tagMEKMESHDATA meshData{};
  RoadState roads;
  int32_t eastEdge = 144000000, southEdge = 8000000;
  // Where the point lookups look when given -1, -1 (none until set).
  int32_t queryX = kNoQueryPosition, queryY = kNoQueryPosition;
};

// The module state; null before MAP_Init and after MAP_Release.
MapModule* MapState();
// Map parameters 34 (text mode) and 40 (data set) as the module keeps them;
// 0 without a module.
int32_t MapTextMode();
int32_t MapDataSet();

// A point given as -1, -1 becomes the query position (which stays -1, -1
// until set, and without a module).
void ResolveQueryPoint(int32_t* x, int32_t* y);

// Mesh number (from 1) of a point on the level's grid; 0 when the point lies
// west or north of the grid, or beyond its columns or rows.
int32_t MeshNumberAt(const MapModule& m, int level, int32_t x, int32_t y);
int LevelColumns(const MapModule& m, int level);
int LevelRows(const MapModule& m, int level);
// Mesh size of the level in 1e-6 degree.
double MeshWidthUnits(const MapModule& m, int level);
double MeshHeightUnits(const MapModule& m, int level);

// Reads the mesh's index record from the level's open index file (bias
// removed, second position under parameter 68); false (and an empty record)
// when it cannot be read or its origin is not the mesh's corner.
bool ReadMeshIndex(const MapModule& m, int level, std::FILE* index, int32_t mesh, MeshIndexRecord* out);
// Opens map<level>.dat of the area folder; null when the folder name is not
// a safe name or the file does not open.
File OpenBlockFile(const MapModule& m, const char* folder, int level);

// Loads the meshes of a rectangle (left, top, right, bottom) at level 0-2
// into the cache; returns the number of request entries written (at most 14).
int MAP_LoadMeshesForRect(int level, MeshRequest* requests, int32_t left, int32_t top, int32_t right,
                          int32_t bottom);
void MAP_MarkMeshCells(int32_t left, int32_t top, int32_t right, int32_t bottom, const MeshRequest* requests,
                       int count, int level);
void MAP_FreeMeshSlot(int slot);
void MAP_FreeAllMeshSlots();
// The level-0 meshes (at most 2 x 2) of the box widened by 10,000 units; the
// entries' slots are not set.
int MAP_ListMeshesInBox(MeshRequest* entries, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The same meshes with the level-0 slot holding each (-1 when not cached);
// the holders are marked in use and *slots points at mesh slot 0.
int MAP_FindCachedMeshes(MeshRequest* entries, MeshSlot** slots, int32_t left, int32_t top, int32_t right,
                         int32_t bottom);
// Mesh numbers of the box at a level that no slot holds (level 3: 65535 while
// the country slot is empty); the holders are marked in use.
int MAP_ListUncachedMeshes(int level, int32_t* meshes, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The mesh whose origin is at or north-west of the point while its south-east
// neighbour's is at or south-east of it; 0 when none.
int32_t MAP_FindMeshOfPoint(int32_t x, int32_t y, int level);
// Reads china/china.dat into the country slot; 1 on success.
int MAP_LoadCountryData();
// Loads road list A of one level-0 mesh into a slot for the road searches.
MeshSlot* MAP_LoadMeshRoads(int32_t mesh, int slot);

// Object kinds of the selection (0-18; the names are those the map module uses).
enum class ObjectKind { kAreas = 0, kLines = 1, kPoints = 3, kMainLines = 4, kAdminAreas = 10 };
// The data level of a kind at the map object's scale level: 1 and *level set
// when the kind has data there, 0 when not; *scale is always written. Kinds
// 11-13 and unknown kinds give 1 and leave *level alone.
int MAP_ChooseDataLevel(const tagMEKMAPOBJECT* mapObject, int kind, int32_t* word, int* level, int* scale);
// Loads the meshes of the rectangle (left, top, right, bottom) at a level 0-3.
int MAP_LoadMeshesForLevel(int level, MeshRequest* requests, const int32_t rect[4]);
// Lists the records of the kind in the rectangle from the requested slots
// into the hit table (slots of the level, or the country slot at level 3);
// 1 when a worker ran.
int MAP_SelectObjectsInMeshes(int kind, const int32_t rect[4], int* hitCount, const MeshRequest* requests, int count,
                              int level, int scale);
// Level choice by the main map object, loading and selection in one.
int MAP_SelectObjectsInRect(int kind, int32_t left, int32_t top, int32_t right, int32_t bottom, int* hitCount,
                            int* level, int* scale);

int32_t MAP_FindAdmincode(int32_t x, int32_t y);
int MAP_IsInCountryArea(int32_t x, int32_t y);
int32_t MAP_ReadAdcodeGrid(int32_t x, int32_t y, const char* root);
int32_t MAP_GetAdmincodeByMapIndex(int32_t x, int32_t y);
int32_t MAP_GetAdmincodeEx(int32_t x, int32_t y, const char* root);

}  // namespace mapdata

// Entry points named by the engine.
int MAP_FreeChinaSlot();
int MAP_FreeAllMeshData();
int MAP_GetDataByMeshNo(int32_t mesh, int32_t level, int32_t* word, tagMEKMESHDATA** record);
int MAP_GetPointArrayArrival(const int32_t* points, int32_t count);
int MAP_GetMapDataInfo(int32_t x, int32_t y, int32_t* level, int32_t* meshes);
