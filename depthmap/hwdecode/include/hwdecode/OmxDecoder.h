// The OpenMAX route of the hardware JPEG decoder module: one decoder
// instance is one context, driven through the steps below on a thread of its
// own. The component's callbacks meet that thread through the context's
// mutex and condition; every wait loops on its condition and gives up after
// kOmxDecCallbackTimeoutMs, so a callback that never comes ends the decode
// as a failure instead of holding it.
//
// The steps return OpenMAX error codes (OMX_ErrorNone on success).
#pragma once

#include <omx/OMX_Core.h>
#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "hwdecode/HwJpegDecoder.h"

inline constexpr int kOmxDecCallbackTimeoutMs = 2000;

// Decode states of a context.
enum omx_dec_state_t : int32_t {
  OMX_DEC_IDLE = 0,
  OMX_DEC_DECODING = 1,
  OMX_DEC_PORT_SETTINGS_CHANGED = 2,
};

// What zELdecode hands to a decoder instance.
typedef struct {
  uint32_t colorFormat;
  int32_t useIon;
  int32_t instances;
  int32_t width, height;
  int16_t rotation;
  dec_buffer_t* input;
  dec_buffer_t* output;
} omx_dec_args_t;

typedef struct omx_dec_ctx_t {
  uint32_t colorFormat;
  int32_t width, height;  // expected size in, decoded size out (0: the decoder's)
  int16_t rotation;
  int32_t useIon;  // an empty output record gets an ION buffer (else heap memory)
  int32_t scaling;
  struct {
    int32_t left, top, width, height;
  } crop;
  OMX_CALLBACKTYPE callbacks;
  std::mutex lock;
  std::condition_variable cond;
  OMX_BUFFERHEADERTYPE* inputHeader;
  OMX_BUFFERHEADERTYPE* outputHeader;
  dec_buffer_t* input;  // the caller's records
  dec_buffer_t* output;
  OMX_PLATFORM_BUFFER_INFO inputInfo, outputInfo;
  int32_t bufferCount;
  omx_dec_state_t state;
  OMX_HANDLETYPE component;
  OMX_STATETYPE componentState;  // the last state change the component completed
  OMX_PARAM_PORTDEFINITIONTYPE* inputPort;
  OMX_PARAM_PORTDEFINITIONTYPE* outputPort;
  int32_t error;              // an error event came in
  OMX_ERRORTYPE eventError;   // ... and what it reported
  OMX_COMMANDTYPE pendingCommand;
  int32_t eventPending;
  pthread_t thread;
  OMX_ERRORTYPE errorCode;
  int64_t decodeTimeMs;
  int32_t emptied, filled;
} omx_dec_ctx_t;

// The work of a state change, run after the command went out.
typedef OMX_ERRORTYPE (*omx_dec_action_t)(omx_dec_ctx_t* ctx);

extern "C" {

// Defaults: colour format 0x7F000300, ION buffers, one instance.
HWDEC_API void omx_dec_init_args(omx_dec_args_t* args);
// Takes the format, rotation, size and buffers of a request; -1 for a null
// or unusable request.
HWDEC_API int omx_dec_get_input(omx_dec_args_t* args, const dec_request_t* request);
HWDEC_API void omx_dec_init(omx_dec_ctx_t* ctx, const omx_dec_args_t* args);
// The decoder thread: the whole OpenMAX sequence; the result in ctx->errorCode.
HWDEC_API void* omx_dec_decode(void* ctx);

HWDEC_API OMX_ERRORTYPE omx_dec_set_io_ports(omx_dec_ctx_t* ctx);
HWDEC_API OMX_ERRORTYPE omx_dec_change_state(omx_dec_ctx_t* ctx, OMX_STATETYPE state, omx_dec_action_t action);
HWDEC_API OMX_ERRORTYPE omx_dec_send_buffers(omx_dec_ctx_t* ctx);
// Gives an empty record `bytes` of ION (useIon) or heap memory.
HWDEC_API OMX_ERRORTYPE omx_dec_allocate_buffer(dec_buffer_t* buffer, int32_t bytes, int32_t useIon);
HWDEC_API OMX_ERRORTYPE omx_dec_enable_output_port(omx_dec_ctx_t* ctx);
HWDEC_API OMX_ERRORTYPE omx_dec_disable_output_port(omx_dec_ctx_t* ctx);
HWDEC_API OMX_ERRORTYPE omx_dec_reconfig_output_port(omx_dec_ctx_t* ctx);
HWDEC_API int omx_dec_check_for_completion(const omx_dec_ctx_t* ctx);
HWDEC_API OMX_ERRORTYPE omx_dec_set_rotation_angle(omx_dec_ctx_t* ctx);
HWDEC_API OMX_ERRORTYPE omx_dec_set_scaling_params(omx_dec_ctx_t* ctx);
HWDEC_API OMX_ERRORTYPE omx_dec_free_buffers(omx_dec_ctx_t* ctx);
HWDEC_API OMX_ERRORTYPE omx_dec_deinit(omx_dec_ctx_t* ctx);

// The component's callbacks; the application data is the context.
HWDEC_API OMX_ERRORTYPE omx_dec_event_handler(OMX_HANDLETYPE component, OMX_PTR appData, OMX_EVENTTYPE event,
                                              OMX_U32 data1, OMX_U32 data2, OMX_PTR eventData);
HWDEC_API OMX_ERRORTYPE omx_dec_ebd(OMX_HANDLETYPE component, OMX_PTR appData, OMX_BUFFERHEADERTYPE* buffer);
HWDEC_API OMX_ERRORTYPE omx_dec_fbd(OMX_HANDLETYPE component, OMX_PTR appData, OMX_BUFFERHEADERTYPE* buffer);

}  // extern "C"
