// The JPEG decoding service on libjpeg-turbo: each job decodes on a thread of
// its session straight to YCbCr (no RGB round trip) and is written as a
// semi-planar 4:2:0 picture, chroma averaged over 2x2 blocks.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <atomic>
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "mmjpeg/mm_jpeg_interface.h"

namespace {

struct Session {
  uint32_t client = 0;
  std::vector<std::thread> jobs;
};

struct Service {
  std::mutex lock;
  std::map<uint32_t, bool> clients;
  std::map<uint32_t, std::unique_ptr<Session>> sessions;
  uint32_t nextClient = 1;
  uint32_t nextSession = 1;
  uint32_t nextJob = 1;
};

Service& service() {
  static Service* state = new Service;  // jobs may still run at exit
  return *state;
}

std::atomic<bool> gRefused{false};
std::atomic<bool> gSilent{false};

struct ErrorExit {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1); }

bool ChromaFirstIsCb(uint32_t format, bool* known) {
  *known = true;
  if (format == MM_JPEG_COLOR_FORMAT_YCRCBLP_H2V2) return false;
  if (format == MM_JPEG_COLOR_FORMAT_YCBCRLP_H2V2 || format == MM_JPEG_COLOR_FORMAT_YCBCRLP_H1V1) return true;
  *known = false;
  return true;
}

struct Picture {
  unsigned char* y;
  unsigned char* uv;
  uint32_t stride, scanline;
  bool cbFirst;
  std::vector<unsigned char> row;  // one decoded row, 3 samples a pixel
  std::vector<unsigned> sums;      // chroma sums of the current row pair
};

// Decodes the JPEG into `picture`; false on a decoding error or a picture
// that does not fit. Only this frame's libjpeg state lives across the jump.
bool DecodeInto(const unsigned char* jpeg, uint32_t length, Picture& picture) {
  jpeg_decompress_struct info;
  ErrorExit error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg, length);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_YCbCr;
  jpeg_start_decompress(&info);
  if (info.output_components != 3 || info.output_width > picture.stride || info.output_height > picture.scanline) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  const uint32_t width = info.output_width, height = info.output_height;
  const int cb = picture.cbFirst ? 1 : 2, cr = picture.cbFirst ? 2 : 1;
  while (info.output_scanline < height) {
    const uint32_t r = info.output_scanline;
    JSAMPROW rows[1] = {picture.row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    if (r % 2 == 0) std::fill(picture.sums.begin(), picture.sums.end(), 0u);
    for (uint32_t c = 0; c < width; ++c) {
      const unsigned char* sample = &picture.row[size_t(c) * 3];
      picture.y[size_t(r) * picture.stride + c] = sample[0];
      picture.sums[(c / 2) * 2] += sample[cb];
      picture.sums[(c / 2) * 2 + 1] += sample[cr];
    }
    if (r % 2 == 0 && r + 1 != height) continue;  // the pair is not complete yet
    const unsigned rowsInPair = r % 2 == 1 ? 2 : 1;
    for (uint32_t c = 0; c < (width + 1) / 2; ++c) {
      const unsigned count = rowsInPair * (2 * c + 1 < width ? 2 : 1);
      for (size_t k = 0; k < 2; ++k)
        picture.uv[size_t(r / 2) * picture.stride + size_t(c) * 2 + k] =
            static_cast<unsigned char>((picture.sums[size_t(c) * 2 + k] + count / 2) / count);
    }
  }
  jpeg_finish_decompress(&info);
  // A damaged stream (cut short, corrupt data) only warns in libjpeg; the
  // decoder reports it as an error.
  const bool damaged = error.manager.num_warnings != 0;
  jpeg_destroy_decompress(&info);
  return !damaged;
}

// Decodes the job into its target picture; the written length, or 0.
uint32_t Decode(const mm_jpeg_decode_job_t& job) {
  bool known = false;
  const bool cbFirst = ChromaFirstIsCb(job.color_format, &known);
  if (!known || job.src.vaddr == nullptr || job.dst.vaddr == nullptr || job.src_len == 0 ||
      job.src_len > job.src.size || job.stride == 0 || job.scanline == 0 || (job.stride & 1u) != 0)
    return 0;
  const uint64_t luma = uint64_t(job.stride) * job.scanline;
  const uint64_t total = luma + luma / 2;
  if (total > job.dst.size) return 0;
  auto* y = static_cast<unsigned char*>(job.dst.vaddr);
  Picture picture{y, y + luma, job.stride, job.scanline, cbFirst,
                  std::vector<unsigned char>(size_t(job.stride) * 3), std::vector<unsigned>(size_t(job.stride) + 2)};
  return DecodeInto(static_cast<const unsigned char*>(job.src.vaddr), job.src_len, picture)
             ? static_cast<uint32_t>(total)
             : 0;
}

void RunJob(mm_jpeg_decode_job_t job, uint32_t client, uint32_t jobId) {
  const uint32_t written = Decode(job);
  mm_jpeg_output_t out{job.dst.vaddr, written};
  job.callback(written ? MM_JPEG_JOB_STATUS_DONE : MM_JPEG_JOB_STATUS_ERROR, client, jobId, &out, job.userdata);
}

int32_t CreateSession(uint32_t client, uint32_t* sessionId) {
  if (sessionId == nullptr) return -1;
  Service& state = service();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.clients.count(client)) return -1;
  const uint32_t id = state.nextSession++;
  auto session = std::make_unique<Session>();
  session->client = client;
  state.sessions[id] = std::move(session);
  *sessionId = id;
  return 0;
}

int32_t StartJob(mm_jpeg_decode_job_t* job, uint32_t* jobId) {
  if (job == nullptr || jobId == nullptr || job->callback == nullptr) return -1;
  Service& state = service();
  std::lock_guard<std::mutex> guard(state.lock);
  auto it = state.sessions.find(job->session_id);
  if (it == state.sessions.end()) return -1;
  *jobId = state.nextJob++;
  if (gSilent.load()) return 0;
  it->second->jobs.emplace_back(RunJob, *job, it->second->client, *jobId);
  return 0;
}

int32_t DestroySession(uint32_t sessionId) {
  std::unique_ptr<Session> session;
  {
    Service& state = service();
    std::lock_guard<std::mutex> guard(state.lock);
    auto it = state.sessions.find(sessionId);
    if (it == state.sessions.end()) return -1;
    session = std::move(it->second);
    state.sessions.erase(it);
  }
  for (std::thread& job : session->jobs) job.join();
  return 0;
}

int32_t CloseClient(uint32_t client) {
  Service& state = service();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.clients.erase(client) ? 0 : -1;
}

}  // namespace

extern "C" uint32_t jpegdec_open(mm_jpegdec_ops_t* ops) {
  if (ops == nullptr || gRefused.load()) return 0;
  ops->create_session = CreateSession;
  ops->start_job = StartJob;
  ops->destroy_session = DestroySession;
  ops->close = CloseClient;
  Service& state = service();
  std::lock_guard<std::mutex> guard(state.lock);
  const uint32_t client = state.nextClient++;
  state.clients[client] = true;
  return client;
}

extern "C" void mm_jpeg_test_set_refused(int refused) { gRefused.store(refused != 0); }
extern "C" void mm_jpeg_test_set_silent(int silent) { gSilent.store(silent != 0); }
