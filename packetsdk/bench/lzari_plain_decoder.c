/*
 * Decodes an LZARI stream: an adaptive arithmetic decoder yields symbols, each either a literal
 * byte or a match length followed by a position in a 4096-byte ring of recent output.
 * PlainLzariDecode sets up the state on its stack, then loops over decode_char and, for matches,
 * decode_position. Both narrow the interval low..high and renormalise it, which pulls in further
 * bits. The models must change exactly as the encoder's do, or every later symbol is misread.
 */
#include "lzari_plain_decoder.h"

#include <string.h>

/* N_CHAR is 256 - 2 + 60 = 314: symbols 0 to 255 are literals, 256 to 313 are match lengths 3 to
   60. */
enum { N = 4096, F = 60, THRESHOLD = 2, N_CHAR = 256 - THRESHOLD + F, M = 15 };
#define Q1 (1u << M)
#define Q2 (2 * Q1)
#define Q3 (3 * Q1)
#define MAX_CUM (Q1 - 1)

struct plain_state {
  const uint8_t* in;
  size_t size, index;
  unsigned buffer, mask;
  uint32_t low, high, value;
  int char_to_sym[N_CHAR], sym_to_char[N_CHAR + 1];
  uint32_t sym_freq[N_CHAR + 1], sym_cum[N_CHAR + 1], position_cum[N + 1];
  uint8_t ring[N];
};

static int get_bit(struct plain_state* s) {
  /* The mask starts at 0, so the first call loads a byte. Bits come highest first, and past the
     end of the input they read as zeros. */
  if ((s->mask >>= 1) == 0) {
    s->buffer = s->index < s->size ? s->in[s->index++] : 0;
    s->mask = 128;
  }
  return (s->buffer & s->mask) != 0;
}

static void start_model(struct plain_state* s) {
  int ch, sym, i;
  s->sym_cum[N_CHAR] = 0;
  for (sym = N_CHAR; sym >= 1; sym--) {
    ch = sym - 1;
    s->char_to_sym[ch] = sym;
    s->sym_to_char[sym] = ch;
    s->sym_freq[sym] = 1;
    s->sym_cum[sym - 1] = s->sym_cum[sym] + s->sym_freq[sym];
  }
  s->sym_freq[0] = 0;
  s->position_cum[N] = 0;
  for (i = N; i >= 1; i--) s->position_cum[i - 1] = s->position_cum[i] + 10000 / (i + 200);
}

static void update_model(struct plain_state* s, int sym) {
  int i, c, ch_i, ch_sym;
  /* Halving rounds up, so 5 becomes 3 and 1 stays 1: no symbol loses its share. Keeping the total
     below Q1 also keeps the products in decode_char within 32 bits. */
  if (s->sym_cum[0] >= MAX_CUM) {
    c = 0;
    for (i = N_CHAR; i > 0; i--) {
      s->sym_cum[i] = c;
      c += (s->sym_freq[i] = (s->sym_freq[i] + 1) >> 1);
    }
    s->sym_cum[0] = c;
  }
  /* Frequencies are kept in descending order. The symbol swaps with the first of its equals before
     it is counted: with 3, 2, 2, 2, symbol 4 moves to place 2, giving 3, 3, 2, 2. sym_freq[0] is 0
     and stops the scan. */
  for (i = sym; s->sym_freq[i] == s->sym_freq[i - 1]; i--) {
  }
  if (i < sym) {
    ch_i = s->sym_to_char[i];
    ch_sym = s->sym_to_char[sym];
    s->sym_to_char[i] = ch_sym;
    s->sym_to_char[sym] = ch_i;
    s->char_to_sym[ch_i] = sym;
    s->char_to_sym[ch_sym] = i;
  }
  s->sym_freq[i]++;
  while (--i >= 0) s->sym_cum[i]++;
}

/* The table descends; the result is the first index from 1 whose entry is not above x. For 4, 3,
   1, 0 and x = 1 that is 2. */
static int search(const uint32_t* table, int n, uint32_t x) {
  int i = 1, j = n, k;
  while (i < j) {
    k = (i + j) / 2;
    if (table[k] > x)
      i = k + 1;
    else
      j = k;
  }
  return i;
}

static void renormalise(struct plain_state* s) {
  for (;;) {
    if (s->low >= Q2) {
      s->value -= Q2;
      s->low -= Q2;
      s->high -= Q2;
    } else if (s->low >= Q1 && s->high <= Q3) {
      /* The interval straddles the midpoint but lies within the middle half, so it is shifted down
         by a quarter before doubling; otherwise it could shrink too far to tell symbols apart. */
      s->value -= Q1;
      s->low -= Q1;
      s->high -= Q1;
    } else if (s->high > Q2) {
      break;
    }
    s->low += s->low;
    s->high += s->high;
    s->value = 2 * s->value + get_bit(s);
  }
}

static int decode_char(struct plain_state* s) {
  uint32_t range = s->high - s->low;
  int sym = search(s->sym_cum, N_CHAR, ((s->value - s->low + 1) * s->sym_cum[0] - 1) / range);
  /* high must be set first, because it needs the old low. */
  s->high = s->low + range * s->sym_cum[sym - 1] / s->sym_cum[0];
  s->low += range * s->sym_cum[sym] / s->sym_cum[0];
  renormalise(s);
  int ch = s->sym_to_char[sym];
  update_model(s, sym);
  return ch;
}

static int decode_position(struct plain_state* s) {
  uint32_t range = s->high - s->low;
  int position = search(s->position_cum, N, ((s->value - s->low + 1) * s->position_cum[0] - 1) / range) - 1;
  s->high = s->low + range * s->position_cum[position] / s->position_cum[0];
  s->low += range * s->position_cum[position + 1] / s->position_cum[0];
  renormalise(s);
  return position;
}

void PlainLzariDecode(const uint8_t* in, size_t in_size, uint32_t length, uint8_t* out) {
  struct plain_state s;
  uint32_t produced = 0;
  unsigned r = N - F, start, k, count;
  int c, i;
  if (length == 0) return;
  s.in = in;
  s.size = in_size;
  s.index = 0;
  s.buffer = 0;
  s.mask = 0;
  s.low = 0;
  s.high = 4 * Q1;
  s.value = 0;
  for (i = 0; i < M + 2; i++) s.value = 2 * s.value + get_bit(&s);
  start_model(&s);
  memset(s.ring, ' ', N - F);
  memset(s.ring + N - F, 0, F);
  while (produced < length) {
    c = decode_char(&s);
    if (c < 256) {
      out[produced++] = (uint8_t)c;
      s.ring[r] = (uint8_t)c;
      r = (r + 1) & (N - 1);
    } else {
      /* Position 0 is the byte written last. Copying byte by byte lets a match overlap its own
         output, so position 0 with count 5 repeats that byte five times. */
      start = (r - decode_position(&s) - 1) & (N - 1);
      count = (unsigned)c - 255 + THRESHOLD;
      for (k = 0; k < count && produced < length; k++) {
        out[produced++] = s.ring[(start + k) & (N - 1)];
        s.ring[r] = out[produced - 1];
        r = (r + 1) & (N - 1);
      }
    }
  }
  out[length] = 0;
}
