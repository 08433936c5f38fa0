// The camera stack's JPEG decoding interface: a client opened with
// jpegdec_open gets an operations table; a session carries decode jobs whose
// completion callback runs on the service's own thread. Buffers are shared by
// descriptor and address.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Colour formats a job may ask for (the camera stack's OpenMAX values).
#define MM_JPEG_COLOR_FORMAT_YCRCBLP_H2V2 0x7F000300u  // NV21
#define MM_JPEG_COLOR_FORMAT_YCBCRLP_H2V2 21u          // NV12
// Asked for as 4:4:4 semi-planar; this decoder delivers NV12 for it.
#define MM_JPEG_COLOR_FORMAT_YCBCRLP_H1V1 0x7F000305u

typedef enum { MM_JPEG_JOB_STATUS_DONE = 0, MM_JPEG_JOB_STATUS_ERROR = 1 } mm_jpeg_job_status_t;

typedef struct {
  int fd;        // shared descriptor, -1 for plain memory
  void* vaddr;   // mapped address
  uint32_t size; // bytes available at vaddr
  uint32_t offset;
} mm_jpeg_buf_t;

typedef struct {
  void* buf_vaddr;
  uint32_t buf_filled_len;
} mm_jpeg_output_t;

typedef void (*mm_jpeg_decode_callback_t)(mm_jpeg_job_status_t status, uint32_t client_hdl, uint32_t job_id,
                                          mm_jpeg_output_t* out, void* userdata);

// One decode: the JPEG in `src` (its first `src_len` bytes), the picture in
// `dst` with luma rows of `stride` bytes over `scanline` rows, then the
// interleaved chroma plane. A picture larger than stride x scanline fails.
typedef struct {
  uint32_t session_id;
  mm_jpeg_buf_t src;
  uint32_t src_len;
  mm_jpeg_buf_t dst;
  uint32_t color_format;
  uint32_t width, height;
  uint32_t stride, scanline;
  uint32_t luma_size, chroma_size;
  mm_jpeg_decode_callback_t callback;
  void* userdata;
} mm_jpeg_decode_job_t;

typedef struct {
  // 0 when the session was created; its id in *session_id (never 0).
  int32_t (*create_session)(uint32_t client_hdl, uint32_t* session_id);
  // 0 when the job was accepted; the callback then reports it exactly once.
  int32_t (*start_job)(mm_jpeg_decode_job_t* job, uint32_t* job_id);
  // Waits for the session's running jobs; no callback follows.
  int32_t (*destroy_session)(uint32_t session_id);
  int32_t (*close)(uint32_t client_hdl);
} mm_jpegdec_ops_t;

// Fills the operations table; the client handle, or 0 when the service
// cannot be reached.
uint32_t jpegdec_open(mm_jpegdec_ops_t* ops);

// Test hooks. Refused: jpegdec_open fails. Silent: jobs are accepted and
// never reported, as from a service that stopped answering.
void mm_jpeg_test_set_refused(int refused);
void mm_jpeg_test_set_silent(int silent);

#ifdef __cplusplus
}
#endif
