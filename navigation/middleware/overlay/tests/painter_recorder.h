// The painters' tests: every text drawn, recorded on its way to the real
// text call of its path; the guide road list the painters fetch, scripted;
// the text engine started on Debian's fonts; and a pack picture maker.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/data_root.h"
#include "mapwriter/icon_pack.h"
#include "navi/draw_records.h"
#include "navi/mek_guide_records.h"

namespace overlaytest {

struct DrawnText {
  std::string text;
  int32_t left, top, right, bottom;
  int32_t flags;
  int32_t fontWidth, fontHeight;
  uint16_t colour;
  int32_t wrapMode;
  bool gl;
};

std::vector<DrawnText>& DrawnTexts();
// The first recorded text with this top-left corner, or null.
const DrawnText* TextAt(int32_t left, int32_t top);

// The drawing engine's road icons (icon kind, x, y, width, height) and lane
// marks as drawn, recorded on their way.
std::vector<std::array<int32_t, 5>>& DrawnRoadIcons();
std::vector<LaneMarkQuad>& DrawnLaneMarks();
// The drawing engine's plain icon calls (x, y, width, height) as drawn.
std::vector<std::array<int32_t, 4>>& DrawnIcons();

// The drawing engine's cached-icon calls: the id and the target rectangles.
struct DrawnIconGroup {
  uint32_t id;
  std::vector<std::array<int32_t, 4>> rectangles;
};
std::vector<DrawnIconGroup>& DrawnIconGroups();

// Parameter 0xa00 (start and point marks shown), which the registry does not
// hold yet, as the painters read it.
int32_t& PointMarksParam();

// What MidGuide_GetRoadList hands out (null list when `roadListMissing`).
std::vector<tagMEKGUIDEROAD>& ScriptedRoads();
bool& RoadListMissing();

// UTF-8 as GBK bytes, through iconv.
std::string Gbk(const std::string& utf8);

// wqy-microhei (for GBK names) as the folder's "font.ttf", with the GBK
// table beside it, where the drawing engine looks for its font.
void PrepareFont(mapwriter::DataRoot& folder);
// The drawing engine's text without GL on that font; StopText undoes it.
void StartSoftwareText(mapwriter::DataRoot& folder);
void StopText();

}  // namespace overlaytest
