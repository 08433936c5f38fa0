// Decoding through the camera stack's JPEG service: one client, one session,
// one job, and a bounded wait for its completion callback.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>

#include <mmjpeg/mm_jpeg_interface.h>

#include <exportguard/export_guard.h>

#include "HwDecodeLog.h"
#include "hwdecode/HwJpegDecoder.h"

namespace {

// The service answers within this time or the decode has failed.
constexpr std::chrono::seconds kJobTimeout{1};
constexpr uint32_t kRowAlignment = 16;

// Lives on the stack of Decode and reaches the service's callback as userdata. The lock guards
// both flags: reported ends the wait whatever the outcome, succeeded tells which outcome it was.
struct Completion {
  std::mutex lock;
  std::condition_variable done;
  bool reported = false;
  bool succeeded = false;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Rounds up to a multiple of 16: 1080 gives 1095 / 16 = 68, so 1088, while 1920 stays 1920.
uint32_t Aligned(uint32_t value) { return (value + kRowAlignment - 1) / kRowAlignment * kRowAlignment; }

void mm_jpegdec_decode_cb(mm_jpeg_job_status_t status, uint32_t /*client*/, uint32_t jobId, mm_jpeg_output_t* out,
                          void* userdata) {
  auto* completion = static_cast<Completion*>(userdata);
  std::lock_guard<std::mutex> guard(completion->lock);
  if (status == MM_JPEG_JOB_STATUS_ERROR) {
    HWDEC_LOGE("%s: decode error for job %u", "mm_jpegdec_decode_cb", jobId);
  } else {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                               completion->started);
    HWDEC_LOGE("%s: decode time %lld ms, output %p length %u", "mm_jpegdec_decode_cb",
               static_cast<long long>(elapsed.count()), out ? out->buf_vaddr : nullptr,
               out ? out->buf_filled_len : 0u);
  }
  // A status that is neither DONE nor ERROR is logged above with its time but still counts as a
  // failure. Both flags change under the lock, so the waiter sees them together.
  completion->succeeded = status == MM_JPEG_JOB_STATUS_DONE;
  completion->reported = true;
  completion->done.notify_all();
}

// Both buffers must already have memory here, unlike on the OpenMAX route, which can fill an empty
// output record. The index is checked before Decode uses it to read kDecColorFormats.
bool ValidRequest(const dec_request_t* request) {
  if (request == nullptr || request->input == nullptr || request->output == nullptr) return false;
  if (request->formatIndex < 0 || request->formatIndex >= kDecColorFormatCount) return false;
  if (request->width <= 0 || request->height <= 0) return false;
  if (request->input->vaddr == nullptr || request->output->vaddr == nullptr) return false;
  if (request->input->size <= 0 || request->output->size <= 0) return false;
  // Aligned sizes and the luma plane must stay within 32 bits.
  return uint64_t(Aligned(uint32_t(request->width))) * Aligned(uint32_t(request->height)) * 3 / 2 <= UINT32_MAX &&
         request->width <= INT32_MAX - int32_t(kRowAlignment) && request->height <= INT32_MAX - int32_t(kRowAlignment);
}

mm_jpeg_buf_t BufferOf(const dec_buffer_t& buffer) {
  return mm_jpeg_buf_t{buffer.fd, buffer.vaddr, uint32_t(buffer.size), 0};
}

int Decode(dec_request_t* request) {
  if (!ValidRequest(request)) {
    HWDEC_LOGE("%s: invalid decode request", __func__);
    return -1;
  }
  // The clock starts when this is constructed, so the time logged by the callback includes opening
  // the client and the session.
  Completion completion;
  mm_jpeg_decode_job_t job{};
  job.src = BufferOf(*request->input);
  job.src_len = uint32_t(request->input->size);
  job.dst = BufferOf(*request->output);
  job.color_format = kDecColorFormats[request->formatIndex].format;
  job.width = uint32_t(request->width);
  job.height = uint32_t(request->height);
  job.stride = Aligned(job.width);
  job.scanline = Aligned(job.height);
  // A 1920 x 1080 picture has stride 1920 and scanline 1088, so 2088960 luma bytes. The product
  // fits 32 bits because ValidRequest has already bounded it in 64-bit arithmetic.
  job.luma_size = job.stride * job.scanline;
  job.chroma_size = job.luma_size / 2;
  job.callback = mm_jpegdec_decode_cb;
  job.userdata = &completion;

  mm_jpegdec_ops_t ops{};
  const uint32_t client = jpegdec_open(&ops);
  if (client == 0) {
    HWDEC_LOGE("%s: jpegdec_open failed", __func__);
    return -1;
  }
  uint32_t session = 0;
  // A session id of 0 is treated as a failure even when the call reports success. With no session
  // to destroy, the client is all that has to be closed.
  if (ops.create_session(client, &session) != 0 || session == 0) {
    HWDEC_LOGE("%s: create_session failed", __func__);
    ops.close(client);
    return -1;
  }
  job.session_id = session;
  uint32_t jobId = 0;
  int result = 0;
  if (ops.start_job(&job, &jobId) != 0) {
    HWDEC_LOGE("%s: start_job failed", __func__);
    result = -1;
  } else {
    std::unique_lock<std::mutex> hold(completion.lock);
    // The predicate is tested before sleeping, so an answer that came before this thread took the
    // lock is not missed, and a spurious wake-up does not end the wait. The lock is let go at the
    // end of this block, before the session is destroyed, so a late callback can still take it and
    // finish.
    if (!completion.done.wait_until(hold, std::chrono::steady_clock::now() + kJobTimeout,
                                    [&] { return completion.reported; })) {
      HWDEC_LOGE("%s: no answer for job %u within %lld s", __func__, jobId,
                 static_cast<long long>(kJobTimeout.count()));
      result = -1;
    } else if (!completion.succeeded) {
      result = -1;
    }
  }
  // The session ends with its job, so no callback can reach `completion`
  // after this frame.
  ops.destroy_session(session);
  // Reached on success, refusal and time-out alike; the session goes before the client it was
  // created on.
  ops.close(client);
  return result;
}

}  // namespace

extern "C" int zELdecode2(dec_request_t* request) try {
  try {
    return Decode(request);
  } catch (const std::exception& e) {
    HWDEC_LOGE("%s: %s", __func__, e.what());
    return -1;
  }
} EXPORT_GUARD(-1)
