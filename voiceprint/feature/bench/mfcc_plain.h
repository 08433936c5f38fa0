/* A plain single-precision MFCC, the reference of the feature benchmark:
 * frames of `window` samples every `step`, DC removal, pre-emphasis 0.97, a
 * Hamming window, an n-point real FFT (as an n/2-point complex one), power
 * spectrum, 24 triangular mel channels, natural log, 12 DCT-II cepstra with
 * a sine lifter and the zeroth term as energy. Tables are made by
 * mfcc_plain_init. */
#ifndef MFCC_PLAIN_H
#define MFCC_PLAIN_H

#ifdef __cplusplus
extern "C" {
#endif

#define MFCC_PLAIN_MAX_FFT 512
#define MFCC_PLAIN_MAX_WINDOW 400
#define MFCC_PLAIN_CHANNELS 24
#define MFCC_PLAIN_CEPSTRA 12

struct mfcc_plain {
  int window, step, fft;
  float hamming[MFCC_PLAIN_MAX_WINDOW];
  float cosine[MFCC_PLAIN_MAX_FFT / 2], sine[MFCC_PLAIN_MAX_FFT / 2];
  int bit_reverse[MFCC_PLAIN_MAX_FFT / 2];
  int channel[MFCC_PLAIN_MAX_FFT / 2]; /* of bin k, MFCC_PLAIN_CHANNELS + 1 outside */
  float weight[MFCC_PLAIN_MAX_FFT / 2]; /* share of channel - 1 */
  float dct[MFCC_PLAIN_CEPSTRA][MFCC_PLAIN_CHANNELS];
};

/* 0 on success; -1 for a window above MFCC_PLAIN_MAX_WINDOW or an fft that
 * is not a power of two up to MFCC_PLAIN_MAX_FFT. */
int mfcc_plain_init(struct mfcc_plain* m, int rate, int window, int step, int fft);
/* Features of every whole frame of `count` samples, 13 floats a frame
 * (c1 ... c12, energy); returns the number of frames. */
int mfcc_plain_run(const struct mfcc_plain* m, const short* samples, int count, float* out);

#ifdef __cplusplus
}
#endif

#endif
