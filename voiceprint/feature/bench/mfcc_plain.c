/*
 * Turns 16-bit samples into 13 floats a frame, with plain single-precision loops over tables made
 * beforehand. mfcc_plain_init has to succeed first; after that the struct is only read and the
 * work arrays live on the stack, so nothing passes from frame to frame. mfcc_plain_run moves the
 * window over the samples and calls frame, which goes from the windowed samples through
 * complex_fft, the mel channels and their logs to the cepstra.
 */
#include "mfcc_plain.h"

#include <math.h>
#include <string.h>

static const double kPi = 3.14159265358979323846;

static double mel(double hz) { return 1127.0 * log(1.0 + hz / 700.0); }

int mfcc_plain_init(struct mfcc_plain* m, int rate, int window, int step, int fft) {
  int bits = 0;
  while ((1 << bits) < fft / 2) ++bits;
  /* bits is now the smallest exponent that reaches fft / 2, 8 for an fft of 512. The check comes
     before the first store, so a refused call leaves m as it was. */
  if (window > MFCC_PLAIN_MAX_WINDOW || fft > MFCC_PLAIN_MAX_FFT || (1 << bits) != fft / 2) return -1;
  m->window = window;
  m->step = step;
  m->fft = fft;
  for (int n = 0; n < window; ++n) m->hamming[n] = (float)(0.54 - 0.46 * cos(2 * kPi * n / (window - 1)));
  for (int t = 0; t < fft / 2; ++t) {
    m->cosine[t] = (float)cos(2 * kPi * t / fft);
    m->sine[t] = (float)sin(2 * kPi * t / fft);
    int r = 0;
    for (int b = 0; b < bits; ++b) r |= ((t >> b) & 1) << (bits - 1 - b);
    m->bit_reverse[t] = r;
  }
  double centre[MFCC_PLAIN_CHANNELS + 2];
  const double lo = mel(60.0), hi = mel(rate / 2.0);
  for (int c = 0; c < MFCC_PLAIN_CHANNELS + 2; ++c) centre[c] = lo + (hi - lo) * c / (MFCC_PLAIN_CHANNELS + 1);
  for (int k = 1; k < fft / 2; ++k) {
    const double f = mel((double)k * rate / fft);
    int c = 1;
    while (c < MFCC_PLAIN_CHANNELS + 1 && centre[c] < f) ++c;
    /* centre[c] is the first centre at or above the bin. At 16 kHz with an fft of 512, bin 1 lies
       at 31.25 Hz, below 60 Hz, and is marked outside; bin 2 at 62.5 Hz gets channel 0. */
    m->channel[k] = f < lo ? MFCC_PLAIN_CHANNELS + 1 : c - 1;
    m->weight[k] = (float)((centre[c] - f) / (centre[c] - centre[c - 1]));
  }
  for (int i = 0; i < MFCC_PLAIN_CEPSTRA; ++i) {
    const double lifter = 1.0 + 11.0 * sin(kPi * (i + 1) / 22.0);
    for (int j = 0; j < MFCC_PLAIN_CHANNELS; ++j)
      m->dct[i][j] = (float)(sqrt(2.0 / MFCC_PLAIN_CHANNELS) * lifter * cos(kPi * (i + 1) * (j + 0.5) / MFCC_PLAIN_CHANNELS));
  }
  return 0;
}

/* Complex FFT of m->fft / 2 points in place, input in bit-reversed order. */
static void complex_fft(const struct mfcc_plain* m, float* re, float* im) {
  const int n = m->fft / 2;
  for (int half = 1; half < n; half *= 2) {
    const int stride = m->fft / (2 * half); /* twiddles of the n-point tables */
    for (int start = 0; start < n; start += 2 * half) {
      for (int j = 0; j < half; ++j) {
        const float c = m->cosine[j * stride], s = m->sine[j * stride];
        float* ar = re + start + j;
        float* ai = im + start + j;
        const float tr = ar[half] * c + ai[half] * s, ti = ai[half] * c - ar[half] * s;
        /* The differences are stored first because they need *ar and *ai before the sums overwrite
           them. */
        ar[half] = *ar - tr;
        ai[half] = *ai - ti;
        *ar += tr;
        *ai += ti;
      }
    }
  }
}

static void frame(const struct mfcc_plain* m, const short* x, float* out) {
  const int n = m->fft, half = n / 2;
  float y[MFCC_PLAIN_MAX_FFT];
  float mean = 0;
  for (int i = 0; i < m->window; ++i) mean += x[i];
  mean /= m->window;
  memset(y, 0, sizeof y);
  for (int i = m->window - 1; i > 0; --i) y[i] = m->hamming[i] * ((x[i] - mean) - 0.97f * (x[i - 1] - mean));
  y[0] = m->hamming[0] * (x[0] - mean);
  float re[MFCC_PLAIN_MAX_FFT / 2], im[MFCC_PLAIN_MAX_FFT / 2];
  for (int k = 0; k < half; ++k) {
    re[m->bit_reverse[k]] = y[2 * k];
    im[m->bit_reverse[k]] = y[2 * k + 1];
  }
  complex_fft(m, re, im);
  float channels[MFCC_PLAIN_CHANNELS + 2] = {0};
  /* Even samples went in as real parts and odd ones as imaginary parts, so bin k is recovered from
     the complex bins k and half - k. */
  for (int k = 1; k < half; ++k) {
    const float zr = re[k], zi = im[k], wr = re[half - k], wi = -im[half - k];
    const float er = zr + wr, ei = zi + wi, dr = zi - wi, di = wr - zr;
    const float c = m->cosine[k], s = m->sine[k];
    const float xr = 0.5f * (er + dr * c + di * s), xi = 0.5f * (ei + di * c - dr * s);
    const float power = xr * xr + xi * xi;
    const int ch = m->channel[k];
    if (ch > MFCC_PLAIN_CHANNELS) continue;
    /* Entries 0 and 25 of channels catch the shares beyond the outer channels and are not read
       afterwards. */
    channels[ch + 1] += power * (1 - m->weight[k]);
    channels[ch] += power * m->weight[k];
  }
  float logs[MFCC_PLAIN_CHANNELS];
  float energy = 0;
  for (int j = 0; j < MFCC_PLAIN_CHANNELS; ++j) {
    /* The added 1 gives an empty channel a log of 0 instead of minus infinity. */
    logs[j] = logf(channels[j + 1] + 1.0f);
    energy += logs[j];
  }
  for (int i = 0; i < MFCC_PLAIN_CEPSTRA; ++i) {
    float c = 0;
    for (int j = 0; j < MFCC_PLAIN_CHANNELS; ++j) c += m->dct[i][j] * logs[j];
    out[i] = c;
  }
  out[MFCC_PLAIN_CEPSTRA] = energy * (float)sqrt(1.0 / MFCC_PLAIN_CHANNELS);
}

int mfcc_plain_run(const struct mfcc_plain* m, const short* samples, int count, float* out) {
  int frames = 0;
  for (int at = 0; at + m->window <= count; at += m->step, ++frames)
    frame(m, samples + at, out + frames * (MFCC_PLAIN_CEPSTRA + 1));
  return frames;
}
