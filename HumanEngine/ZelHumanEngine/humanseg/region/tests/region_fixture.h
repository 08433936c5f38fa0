// A region toolkit over a label image written as text rows, one character a
// label ('0'...'9', '-' for -1), so test images read like the pictures they are.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "humanseg/region/RegionToolkit.h"

// Lets tests write a label image as text, run toolkit methods on it and read the result back as
// text. TestToolkit allocates the label buffer on construction and exposes the protected label
// image, region list and size. The base class keeps a reference to the log gate, so the gate is a
// function static that outlives the toolkits.
inline zellog::Gate& RegionTestLog() {
  static zellog::Gate gate("region_test");
  return gate;
}

class TestToolkit : public CRegionToolkit {
 public:
  // The size comes from the first row, so the list must not be empty and later rows must be at
  // least as long.
  explicit TestToolkit(const std::vector<std::string>& rows)
      : CRegionToolkit(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), RegionTestLog()) {
    EXPECT_EQ(AllocRegionIdx(), 0);
    SetLabels(rows);
  }
  TestToolkit(int width, int height) : CRegionToolkit(width, height, RegionTestLog()) { EXPECT_EQ(AllocRegionIdx(), 0); }

  void SetLabels(const std::vector<std::string>& rows) {
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        const char c = rows[y][x];
        m_imgRegionIdx[y * m_width + x] = c == '-' ? -1 : c - '0';
      }
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> rows(m_height, std::string(m_width, '?'));
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        const int v = m_imgRegionIdx[y * m_width + x];
        // Reverses SetLabels for labels -1 to 9 only.
        rows[y][x] = v == -1 ? '-' : static_cast<char>('0' + v);
      }
    return rows;
  }
  int* labels() { return m_imgRegionIdx; }
  REGION_List_t& list() { return m_regionList; }
  int width() const { return m_width; }
  int height() const { return m_height; }
};
