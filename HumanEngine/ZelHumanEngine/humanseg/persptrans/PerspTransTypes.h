// Records of the mask perspective transform and its measurement toolkit.
#pragma once

// Perspective parameters: angles in degrees, the focal length of the
// projection and its centre in pixels. The two spare words carry nothing.
struct t_perspectpara {
  float fAngleX;
  float fAngleY;  // yaw
  float fAngleZ;  // roll
  float fScale;
  float fFocal;
  float fSpare[2];
  int nCenterX;
  int nCenterY;
};

// m[0..8] a 3 x 3 rotation in rows, m[9..11] a translation, m[12..15] the
// perspective row.
struct t_affinematrix {
  float m[16];
};

struct t_glcm_features {
  float contrast;
  float energy;
  float entropy;
  float homogeneity;
};

enum GLCM_DIRECTION { GLCM_HORIZONTAL = 0, GLCM_VERTICAL = 1, GLCM_DIAGONAL = 2 };

// GLCM features in the horizontal, vertical and diagonal direction.
struct t_texture_features {
  t_glcm_features dir[3];
};

// Colour statistics of a rectangle, per channel and between channels.
struct t_color_features {
  float mean[3];
  float mode[3];
  float sd[3];
  float unused[9];
  float covariance[9];   // row i, column j
  float correlation[9];  // row i, column j
};
static_assert(sizeof(t_color_features) == 36 * sizeof(float), "t_color_features is 36 floats");

// Index of the Gaussian kernel of the colour densities: b = 0..9 has sigma
// 5 (b + 1); 10 and above is a zero kernel.
enum GAUSSIAN_BW { GAUSSIAN_BW_5 = 0, GAUSSIAN_BW_10, GAUSSIAN_BW_15, GAUSSIAN_BW_20, GAUSSIAN_BW_25,
                   GAUSSIAN_BW_30, GAUSSIAN_BW_35, GAUSSIAN_BW_40, GAUSSIAN_BW_45, GAUSSIAN_BW_50,
                   GAUSSIAN_BW_NONE };
