// The OpenMAX IL core: one component by name, made and freed on request.
#include <atomic>
#include <cstring>
#include <exception>

#include "JpegDecoderComponent.h"
#include "omx/OMX_Core.h"

namespace {

// Keeps a count of OMX_Init calls and a switch that makes the decoder unreachable, and passes
// creation, release and test settings on to the JPEG decoder's own functions. OMX_GetHandle works
// only while the count is above 0, and OMX_Deinit takes one init back.
std::atomic<int> gInitCount{0};
std::atomic<bool> gUnreachable{false};

}  // namespace

extern "C" OMX_ERRORTYPE OMX_Init(void) {
  if (gUnreachable.load()) return OMX_ErrorHardware;
  ++gInitCount;
  return OMX_ErrorNone;
}

extern "C" OMX_ERRORTYPE OMX_Deinit(void) {
  int count = gInitCount.load();
  // A plain decrement could push the count below 0 when two threads deinit at once. A failed
  // exchange reloads count, so the loop ends with one init taken back or at 0, which is an error.
  while (count > 0 && !gInitCount.compare_exchange_weak(count, count - 1)) {
  }
  return count > 0 ? OMX_ErrorNone : OMX_ErrorIncorrectStateOperation;
}

extern "C" OMX_ERRORTYPE OMX_GetHandle(OMX_HANDLETYPE* handle, OMX_STRING name, OMX_PTR appData,
                                       OMX_CALLBACKTYPE* callbacks) {
  if (handle == nullptr || name == nullptr || callbacks == nullptr) return OMX_ErrorBadParameter;
  *handle = nullptr;
  if (gInitCount.load() == 0) return OMX_ErrorIncorrectStateOperation;
  if (gUnreachable.load() || std::strcmp(name, omx::kJpegDecoderName) != 0) return OMX_ErrorComponentNotFound;
  // A failed allocation or thread start must not throw into a C caller.
  try {
    *handle = omx::NewJpegDecoder(appData, *callbacks);
  } catch (const std::exception&) {
    *handle = nullptr;
  }
  return *handle ? OMX_ErrorNone : OMX_ErrorInsufficientResources;
}

extern "C" OMX_ERRORTYPE OMX_FreeHandle(OMX_HANDLETYPE handle) {
  if (handle == nullptr) return OMX_ErrorBadParameter;
  omx::FreeJpegDecoder(static_cast<OMX_COMPONENTTYPE*>(handle));
  return OMX_ErrorNone;
}

extern "C" void omx_test_set_unreachable(int unreachable) { gUnreachable.store(unreachable != 0); }
extern "C" void omx_test_set_skip_port_settings(int skip) { omx::SetSkipPortSettings(skip != 0); }
extern "C" void omx_test_set_error_event(int delayMs) { omx::SetErrorEvent(delayMs); }
extern "C" int omx_test_live_components(void) { return omx::LiveJpegDecoders(); }
