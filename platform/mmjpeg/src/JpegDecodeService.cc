// The JPEG decoding service: each job decodes on a thread of its session into
// a semi-planar 4:2:0 picture.
#include <semiplanar/JpegToSemiPlanar.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "mmjpeg/mm_jpeg_interface.h"

namespace {

// Serves JPEG decode jobs through the function table that jpegdec_open fills: a client handle
// leads to sessions, and a started job gets a thread of its own that decodes and then calls the
// job's callback. One process-wide Service holds the client and session tables and the id
// counters; its lock covers those, not the decoding. Calls go open, create session, start jobs,
// destroy session, close. A session keeps the threads of finished jobs too, until DestroySession
// joins them.
struct Session {
  uint32_t client = 0;
  std::vector<std::thread> jobs;
};

struct Service {
  std::mutex lock;
  std::map<uint32_t, bool> clients;
  std::map<uint32_t, std::unique_ptr<Session>> sessions;
  // Ids start at 1, which leaves 0 free as jpegdec_open's failure value.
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

// The result counts only when *known is true.
bool ChromaFirstIsCb(uint32_t format, bool* known) {
  *known = true;
  if (format == MM_JPEG_COLOR_FORMAT_YCRCBLP_H2V2) return false;
  if (format == MM_JPEG_COLOR_FORMAT_YCBCRLP_H2V2 || format == MM_JPEG_COLOR_FORMAT_YCBCRLP_H1V1) return true;
  *known = false;
  return true;
}

// Decodes the job into its target picture; the written length, or 0.
uint32_t Decode(const mm_jpeg_decode_job_t& job) {
  bool known = false;
  const bool cbFirst = ChromaFirstIsCb(job.color_format, &known);
  if (!known || job.src_len > job.src.size) return 0;
  const platform::SemiPlanarPicture picture{static_cast<uint8_t*>(job.dst.vaddr), job.dst.size, job.stride,
                                            job.scanline, cbFirst};
  if (!platform::DecodeJpegToSemiPlanar(static_cast<const uint8_t*>(job.src.vaddr), job.src_len, picture)) return 0;
  // The length follows from stride and scanline, not from the JPEG's own size; 0 is kept for
  // failure, which RunJob turns into the error status.
  return static_cast<uint32_t>(platform::SemiPlanarBytes(job.stride, job.scanline));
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
  // The id is already given out, but no thread starts, so DestroySession has nothing to wait for.
  if (gSilent.load()) return 0;
  // The job struct is copied, so the caller's may go once this returns, but the buffers it points
  // to must last until the callback. That callback can run before StartJob returns, because the
  // thread does not take the service lock.
  it->second->jobs.emplace_back(RunJob, *job, it->second->client, *jobId);
  return 0;
}

// The session leaves the table under the lock and is joined after the lock is released, so
// callbacks can still call the service meanwhile. It must not be called from a callback of the
// same session, whose thread it would join.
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
