// The hardware JPEG decoder module: JPEGs in ION buffers decoded by the
// platform's decoder into ION (or heap) buffers, shared by descriptor.
// Every function is a C entry point; failures are logged under "mm-still".
// HWDEC_API marks what the library exports.
#pragma once

#include <stdint.h>

#include <ion/ion.h>

#define HWDEC_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// One buffer. The ION records are filled by the allocation; `size` is the
// caller's byte count, `fd` -1 for plain heap memory.
typedef struct dec_buffer_t {
  ion_user_handle_t ionHandle;
  int32_t shareFd;
  struct ion_allocation_data alloc;
  int32_t fd;
  int32_t size;
  int32_t ionFd;
  void* vaddr;
} dec_buffer_t;

// One decode. In: the index into the colour format table, the expected
// picture size, the rotation, the JPEG (`input`, all of its `size` bytes) and
// the picture buffer (`output`). Out: the decoded size.
typedef struct {
  int32_t formatIndex;
  int32_t width;
  int32_t height;
  int16_t rotation;
  dec_buffer_t* input;
  dec_buffer_t* output;
} dec_request_t;

enum { kDecColorFormatCount = 16 };

typedef struct {
  const char* name;
  uint32_t format;
} dec_color_format_t;

// The sixteen colour formats a request may name by index.
extern const dec_color_format_t kDecColorFormats[kDecColorFormatCount];

// Chroma width and height factors and bytes per pixel of an output format.
HWDEC_API void omx_dec_get_subsampling_factor(uint32_t format, float* chromaWidth, float* chromaHeight, float* bytesPerPixel);

// An ION buffer of buffer->size bytes (rounded up to pages), mapped
// read-write and shared; the address, or null with the record left unmapped.
HWDEC_API void* buffer_allocate(dec_buffer_t* buffer);
// Unmaps and frees what buffer_allocate made; a record that holds nothing
// is left alone.
HWDEC_API void buffer_deallocate(dec_buffer_t* buffer);

// Decodes through the OpenMAX JPEG decoder: 0, or -1 when the core or the
// decoder cannot be had, a step is refused, the decoder reports an error, or
// a callback does not come in time. The picture is written into `output`
// (which must hold it; an empty record gets a buffer of the delivered size),
// and width and height become the decoded size.
HWDEC_API int zELdecode(dec_request_t* request);

// Frees plain memory (fd < 0) or releases the ION buffer; clears the record.
HWDEC_API void omx_dec_deallocate_buffer(dec_buffer_t* buffer);

// Decodes through the camera stack's JPEG service: 0, or -1 on any failure
// (no service, no session, a refused job, a decode error, or no answer within
// one second).
HWDEC_API int zELdecode2(dec_request_t* request);

#ifdef __cplusplus
}
#endif
