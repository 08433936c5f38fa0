// The outside stereo depth engine ("SDE2", libalDE_SDE_TWO) and its dynamic
// warping companion (libalDynamicWarping_SDW_TWO), as the depth map service
// calls them. The stand-in computes disparity with OpenCV's semi-global
// matcher on the two Y planes, band by band.
//
// Disparity samples: 16 bits, the low 10 bits 0..1022 (larger = nearer),
// 1023 = no depth. Planes: Y, U, V of width x height bytes each, one after
// the other; only Y is read.
#pragma once

#include <cstdint>

extern "C" {

// DisparityGen results.
enum {
  kAlDeFailure = 1,
  kAlDeFailureWarp = 5,
  kAlDeAborted = 26,
};

int alDE_DisparityBase_Set_SDE_TWO(int base);
// 0 when the engine is ready for width x height images with this calibration.
int alDE_Init_SDE_TWO(const uint8_t* calibration, int calibrationSize, int width, int height, int option,
                      const uint8_t* otp);
void alDE_SDE_MODE_Set_SDE_TWO(int option);
void alDE_VersionInfo_Get_SDE_TWO(char* text, int size);
void alDE_ThreadNumber_Set_SDE_TWO(int threads);
void alDE_ThreadNumber_Get_SDE_TWO(int* threads);
void alDE_Skip_Set_SDE_TWO(bool skip);
void alDE_Skip_Get_SDE_TWO(uint8_t* skip);
void alDE_UseMacroMode4ThisFrame_SDE_TWO(int macro);
// The engine fills both width x height maps during the next computation:
// occlusion from the left-right check, noise where the matcher found nothing.
void alDE_RequestDisparityExtraInfo_SDE_TWO(uint8_t* occlusion, uint8_t* noise);
void alDE_CamPose_Set_SDE_TWO(uint64_t pose);
void alDE_UseDynamicWarping_SDE_TWO(uint32_t option);
// Fills `depth` from the two images (left: main, right: secondary). 0 on
// success, kAlDeFailure / kAlDeFailureWarp on failure, kAlDeAborted after
// alDE_Abort_SDE_TWO.
int alDE_DisparityGen_SDE_TWO(uint16_t* depth, const uint8_t* subPlanes, const uint8_t* mainPlanes, int vcm);
// Writes width x height samples of `depth` turned back to the image geometry.
void alDE_DisparityInverseRectification_SDE_TWO(uint16_t* target, const uint16_t* depth);
int alDE_Disparity_Dynamic_Warped_SDE_TWO();
// 0: accepted (a running computation then ends with kAlDeAborted).
int alDE_Abort_SDE_TWO();
void alDE_Close_SDE_TWO();

const char* alDW_Version_Get_SDW_TWO();
void alDW_SetFocusZoneAndVCM_SDW_TWO(double vcm, uint16_t x, uint16_t y, uint16_t width, uint16_t height, int flag);
void alDW_SetDeformTh_SDW_TWO(int a, int b, int c, int d);
// Four values, the deformation cause, four values, one value.
void alDW_DeformInfo_Fetch_SDW_TWO(int* a0, int* a1, int* a2, int* a3, int* cause, int* b0, int* b1, int* b2, int* b3,
                                   int* c0);
}
