// Constant-time bilateral smoothing of an 8-bit plane (or a box of it).
//
// The caller samples the plane on a coarse grid (grid rows x grid columns
// unsigned values 0-255 reached through a row table; one contiguous block in
// row order for QE and QC). The intensity range of the region is cut into n
// levels; for every level a range-weighted box mean of the grid is taken from
// summed tables, and every output pixel interpolates between the two levels
// that bracket its own intensity. Output pixel (Y, X) belongs to grid cell
// (Y / ds, X / ds) and reads its own intensity at (top + Y, left + X).
//
// Weights and products are single precision, table sums double precision.
// Normal runs on the calling thread; QE and QC run three stages of four workers
// (summed tables and level images split by levels, output split by quadrants).
// QE computes exactly what Normal computes; QC forms level values and the
// interpolation through per-intensity tables and may differ by a grey level.
// One call at a time per object.
#pragma once

#include "base/Export.h"
#include "face/records/FaceRecords.h"

HP_API_BEGIN

class CBilateralFilter {
 public:
  CBilateralFilter();
  ~CBilateralFilter();
  CBilateralFilter(const CBilateralFilter&) = delete;
  CBilateralFilter& operator=(const CBilateralFilter&) = delete;

  // Makes the tables for this geometry and exec mode; keeps them when all nine
  // values equal the stored ones. Returns 0, or -1 when a table cannot be
  // allocated (no tables are kept then and PerformFilter returns -1).
  int Init(unsigned gridRows, unsigned gridCols, unsigned stride, unsigned regionWidth,
           unsigned regionHeight, unsigned top, unsigned left, unsigned levels,
           BEAUTYSHOT_EXEC_MODE_t execMode);
  int Clean();
  void UpdateRangeTable(float sigmaRange);

  // Returns 0, or -1 for an unknown exec mode (nothing written), a missing
  // Init, a bad argument, or a horizontal radius above half the grid width
  // (grid columns x grid rows zero bytes from the first output row).
  int PerformFilter(unsigned char** outRows, unsigned char* source, unsigned int** grid,
                    float sigmaSpatial, float sigmaRange, int ds);
  int PerformFilter_Normal(unsigned char** outRows, unsigned char* source, unsigned int** grid,
                           float sigmaSpatial, float sigmaRange, int ds);
  int PerformFilter_QE(unsigned char** outRows, unsigned char* source, unsigned int** grid,
                       float sigmaSpatial, float sigmaRange, int ds);
  int PerformFilter_QC(unsigned char** outRows, unsigned char* source, unsigned int** grid,
                       float sigmaSpatial, float sigmaRange, int ds);

  // Read-only views for tests and the filters' own diagnostics.
  const double* RangeTable() const { return m_rangeTable; }
  const unsigned* LevelValues() const { return m_pLevelValue; }
  BEAUTYSHOT_EXEC_MODE_t ExecMode() const { return m_execMode; }

 private:
  struct Prepared;
  int Prepare(unsigned char** outRows, unsigned char* source, unsigned int** grid,
              float sigmaSpatial, float sigmaRange, int ds, bool accumulateSteps,
              Prepared* out);
  bool TablesReady() const;
  void FillFlatRegion(unsigned char** outRows, const Prepared& prep, unsigned extentWidth,
                      unsigned extentHeight);

  unsigned m_nGridRows;
  unsigned m_nGridCols;
  unsigned m_nLevels;
  unsigned m_nTop;
  unsigned m_nLeft;
  unsigned m_nStride;
  unsigned m_nRegionWidth;
  unsigned m_nRegionHeight;
  double*** m_pppNumTable;
  double* m_pLevelNumSum;
  double*** m_pppWeightTable;
  double* m_pLevelWeightSum;
  unsigned* m_pLevelValue;
  double m_rangeTable[256];
  double** m_ppLevelRange;
  float*** m_pppLevelImage;
  BEAUTYSHOT_EXEC_MODE_t m_execMode;
  bool m_bGeometrySet;
};

// Worker entry points of QE and QC, each started with its own argument record.
void* thread_func_sumtable(void* arg);
void* thread_func_bicompute(void* arg);
void* thread_func_genoutput(void* arg);
void* thread_func_genoutput_QC(void* arg);

HP_API_END
