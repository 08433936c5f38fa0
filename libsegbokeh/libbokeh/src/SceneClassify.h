// The progressive-scene scores, apart from the decision they feed.
#pragma once

#include "libbokeh/CObjectBokeh.h"

namespace bokeh {

struct ProgressiveScores {
  float horizontal;
  float vertical;
};

// Scores of the seven horizontal and seven vertical cross sections; the lines
// count more the lower (or the further right) they lie along the orientation.
ProgressiveScores ScoreProgressiveScene(CObjectBokeh& engine, uchar* raw, int w, int h);

}  // namespace bokeh
