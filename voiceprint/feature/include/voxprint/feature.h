// The scFTR feature extractor: 16-bit audio at 8 or 16 kHz in, frames of 13
// cepstral values (12 cepstra and an energy term) or 39 (with first and
// second differences) out, through byte rings. Configured by ftr_* keys,
// incremental, with an optional running cepstral mean.
#pragma once

#include <cstdint>

#include "voxprint/common.h"
#include "voxprint/data_ring.h"
#include "voxprint/exported.h"

constexpr uint32_t kScFtrGlobalMagic = 0xD8F18063;
constexpr uint32_t kScFtrInstanceMagic = 0xD8E08FBD;
constexpr int32_t kFtrChannels = 24;
constexpr int32_t kFtrCepstra = 12;
constexpr int32_t kFtrStatic = 13;   // 12 cepstra and the energy term
constexpr int32_t kFtrCoefs = 44;    // output shift and multiplier entries
constexpr int32_t kFtrMaxFft = 512;
constexpr int32_t kFtrMaxWindow = 400;

enum FtrType : int32_t { kFtrMfcc = 0, kFtrPlp = 1, kFtrLfcc = 2 };
// Band layouts: 0 "0~4000" and 1 "200~3400" at 8 kHz, 2 "0~8000" and 3
// "60~8000" at 16 kHz.
enum FtrBand : int32_t { kFtrBand0To4000 = 0, kFtrBand200To3400, kFtrBand0To8000, kFtrBand60To8000 };
// Input block states.
enum FtrInputState : int32_t { kFtrFirstBlock = 0, kFtrMoreBlocks = 1, kFtrLastBlock = 2 };

struct FtrParams {
  int32_t type;
  int32_t dimSize;     // 13 or 39
  int32_t sourceRate;  // sampling period in 100 ns: 625 (16 kHz) or 1250 (8 kHz)
  int32_t windowMs;
  int32_t band;
  int32_t hasEnergy;
  int32_t usePower;
  int32_t warpAlpha;   // 88 ... 112 hundredths
  int32_t cacheFrame;
  int32_t backFrame;
  int32_t lifterType;
  int32_t fixedModel;
  int32_t qMean;
  int32_t useCmn;
  int32_t cmnMinFrame;
  int32_t cmnUpdateCount;
  int32_t isVornak;
  int32_t rate;           // Hz, from sourceRate
  int32_t windowLength;   // samples
  int32_t windowBytes;
  int32_t step;           // samples per 10 ms
  int32_t cmnMean[kFtrStatic];
  int32_t shift[kFtrCoefs];
  int32_t multiplier[kFtrCoefs];
};

struct ScFtrGlobal {
  VxCommonObject* heap;
  uint32_t magic;
  int32_t privateHeap;
  FtrParams params;
};

// The tables and the work buffers of one instance's extraction.
struct FtrKernel {
  int32_t fftSize;                 // N
  int16_t window[kFtrMaxWindow];   // Q15
  uint8_t bandIndex[kFtrMaxFft / 2];
  int16_t bandWeight[kFtrMaxFft / 2];  // Q15 share of channel c - 1
  int16_t loudness[kFtrChannels];      // Q15
  int16_t cosine[kFtrMaxFft / 2];      // Q15 cos(2 pi k / N), k < N/2
  int16_t sine[kFtrMaxFft / 2];        // Q15 sin(2 pi k / N)
  int16_t bitReverse[kFtrMaxFft / 2];  // of the N/2-point complex FFT
  int16_t stageTwiddles[2 * kFtrMaxFft];  // the 16-bit FFT's twiddles, stage by stage
};

struct ScFtrInstance {
  VxCommonObject* heap;
  uint32_t magic;
  int32_t started;
  FtrParams params;
  FtrKernel* kernel;
  int16_t* audio;          // one window
  int32_t audioFill;
  scDR features;           // finished frames
  int32_t* scratch;        // one window, and the spectrum
  int32_t* history;        // backFrame static frames
  int32_t frameCounter;    // number of the next static frame (from 4)
  int32_t nextOutput;
  int32_t inputState;
  int32_t lastSeen;        // the last block has been processed
  int64_t cmnAccumulator[kFtrStatic];
  int32_t cmnCount;
  int32_t cmnPrior[kFtrStatic];
  int32_t cmnCurrent[kFtrStatic];
  int32_t cmnReady;        // the current mean is in use
  int32_t normalised;      // next frame to normalise
};

struct ScFtrAudioBlock {
  const int16_t* samples;
  int32_t bytes;
  int32_t reserved;
  int32_t state;  // FtrInputState
};

struct ScFtrData {
  void* data;     // the caller's buffer
  int32_t bytes;  // bytes copied
};

int32_t scFTRInitialize(ScFtrGlobal** out, VxCommonObject* heap, const char* options);
int32_t scFTRUninitialize(ScFtrGlobal* global);
int32_t scFTRCreateInstance(ScFtrGlobal* global, ScFtrInstance** out, VxCommonObject* heap, const char* options);
int32_t scFTRSetParam(ScFtrInstance* instance, const char* key, const char* value);
int32_t scFTRStart(ScFtrInstance* instance);
int32_t scFTRWriteData(ScFtrInstance* instance, const ScFtrAudioBlock* block);
int32_t scFTRReadData(ScFtrInstance* instance, ScFtrData* out, int32_t wanted);
int32_t scFTRStop(ScFtrInstance* instance);
int32_t scFTRDestroyInstance(void* reserved, ScFtrInstance* instance);

// Table selection of the kernel from the parameters; 3 for an unsupported
// rate, band or window length.
VX_EXPORTED int32_t FtrKerSetParam(FtrKernel* kernel, const FtrParams* params);
VX_EXPORTED int32_t FtrInstSetParm(ScFtrInstance* instance, const char* key, const char* value);

// The spectrum of one window (windowLength samples): re and im of bins
// 0 ... N/2, true value = value * 2^exponent. Answers N.
int32_t FtrFrameSpectrum(const FtrKernel* kernel, const FtrParams* params, const int16_t* samples, int32_t* re,
                         int32_t* im, int32_t* exponent);
// The 13 static values of one window: 12 cepstra in Q22 and the energy term
// in Q20.
void FtrStaticFeatures(const FtrKernel* kernel, const FtrParams* params, const int16_t* samples, int32_t* scratch,
                       int32_t* out);
