// lodepng's C interface for 8-bit RGBA pictures, carried out by libpng.
//
// Every call returns 0 on success or an error code that lodepng_error_text
// explains; decoded pixels are width x height x 4 bytes, rows top first, in a
// malloc'd block the caller releases with free(). On failure the outputs are
// null and 0. Pictures above 64 megapixels are refused.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

unsigned lodepng_decode32(unsigned char** out, unsigned* width, unsigned* height,
                          const unsigned char* in, size_t insize);
unsigned lodepng_decode32_file(unsigned char** out, unsigned* width, unsigned* height,
                               const char* filename);
unsigned lodepng_encode32_file(const char* filename, const unsigned char* image, unsigned width,
                               unsigned height);
const char* lodepng_error_text(unsigned code);

#ifdef __cplusplus
}
#endif
