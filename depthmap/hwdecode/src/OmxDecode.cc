// Decoding through the OpenMAX JPEG decoder: the component is loaded, its
// input port set to the JPEG, moved to Idle with the JPEG buffer and on to
// Executing; once it announces the picture, the output port is disabled and
// enabled again with a buffer of the announced size, the buffer is filled,
// and the component goes back through Idle to Loaded and is freed.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include <exportguard/export_guard.h>

#include "HwDecodeLog.h"
#include "hwdecode/OmxDecoder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kDecoderName[] = "OMX.qcom.image.jpeg.decoder";
constexpr OMX_U32 kInputPort = 0;
constexpr OMX_U32 kOutputPort = 1;
constexpr uint32_t kDefaultColorFormat = 0x7F000300u;
constexpr std::chrono::milliseconds kCallbackTimeout{kOmxDecCallbackTimeoutMs};

// Waits under the context's lock until `done` holds or an error event came
// in; false when the callbacks stayed away for the whole time-out.
template <typename Done>
bool WaitForCallback(omx_dec_ctx_t* ctx, std::unique_lock<std::mutex>& hold, Done done) {
  // True also when an error event ended the wait, so callers have to look at ctx->error
  // afterwards. The condition is tested before sleeping, which covers a callback that ran before
  // the lock was taken.
  return ctx->cond.wait_for(hold, kCallbackTimeout, [&] { return ctx->error != 0 || done(); });
}

// Turns the outcome of a wait into an error code and must be called with the context's lock held,
// as it reads the error fields. An error event gives OMX_ErrorIncorrectStateTransition; the code
// the component reported goes to the log.
OMX_ERRORTYPE ErrorOrTimeout(omx_dec_ctx_t* ctx, bool answered, const char* what) {
  if (!answered) {
    HWDEC_LOGE("%s: no answer from the decoder within %d ms", what, kOmxDecCallbackTimeoutMs);
    return OMX_ErrorTimeout;
  }
  if (ctx->error) {
    HWDEC_LOGE("%s: the decoder reported error 0x%x", what, unsigned(ctx->eventError));
    return OMX_ErrorIncorrectStateTransition;
  }
  return OMX_ErrorNone;
}

// Sends a port command and waits for its completion.
OMX_ERRORTYPE PortCommand(omx_dec_ctx_t* ctx, OMX_COMMANDTYPE command) {
  {
    // The pending command is recorded before it is sent, since the completion may arrive on
    // another thread before OMX_SendCommand returns. Recorded afterwards, it would set
    // eventPending again and the wait would run into its time-out. The lock is released before the
    // send so that the callback can take it.
    std::lock_guard<std::mutex> hold(ctx->lock);
    ctx->pendingCommand = command;
    ctx->eventPending = 1;
  }
  OMX_ERRORTYPE ret = OMX_SendCommand(ctx->component, command, kOutputPort, nullptr);
  if (ret != OMX_ErrorNone) {
    HWDEC_LOGE("%s: command %d refused: 0x%x", __func__, int(command), unsigned(ret));
    return ret;
  }
  std::unique_lock<std::mutex> hold(ctx->lock);
  const bool answered = WaitForCallback(ctx, hold, [&] { return ctx->eventPending == 0; });
  return ErrorOrTimeout(ctx, answered, command == OMX_CommandPortEnable ? "port enable" : "port disable");
}

// OpenMAX reads nSize and nPortIndex from the structure to know its layout and which port is
// meant, so both are set before the first OMX_GetParameter. The result is heap memory that
// omx_dec_deinit frees, or null.
OMX_PARAM_PORTDEFINITIONTYPE* NewPortDefinition(OMX_U32 port) {
  auto* def = static_cast<OMX_PARAM_PORTDEFINITIONTYPE*>(std::calloc(1, sizeof(OMX_PARAM_PORTDEFINITIONTYPE)));
  if (def) {
    def->nSize = sizeof *def;
    def->nPortIndex = port;
  }
  return def;
}

int64_t MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The steps of the decoder thread up to the finished (or failed) decode.
OMX_ERRORTYPE Decode(omx_dec_ctx_t* ctx) {
  // The context goes along as application data and comes back in each callback, so it has to
  // outlive the component handle.
  OMX_ERRORTYPE ret = OMX_GetHandle(&ctx->component, const_cast<char*>(kDecoderName), ctx, &ctx->callbacks);
  if (ret != OMX_ErrorNone || ctx->component == nullptr) {
    HWDEC_LOGE("%s: no decoder component: 0x%x", __func__, unsigned(ret));
    // A null component tells omx_dec_deinit that there is nothing to walk back or free.
    ctx->component = nullptr;
    return ret != OMX_ErrorNone ? ret : OMX_ErrorUndefined;
  }
  if ((ret = omx_dec_set_io_ports(ctx)) != OMX_ErrorNone) return ret;
  // The JPEG buffer is handed over as the action of this state change, because the component
  // reaches Idle once its buffers have been supplied.
  if ((ret = omx_dec_change_state(ctx, OMX_StateIdle, omx_dec_send_buffers)) != OMX_ErrorNone) return ret;

  const auto start = Clock::now();
  {
    std::lock_guard<std::mutex> hold(ctx->lock);
    // Set before the JPEG goes out. Set any later, it could overwrite the
    // OMX_DEC_PORT_SETTINGS_CHANGED that the event handler stores as soon as the picture is
    // announced.
    ctx->state = OMX_DEC_DECODING;
  }
  if ((ret = omx_dec_change_state(ctx, OMX_StateExecuting, nullptr)) != OMX_ErrorNone) return ret;
  ctx->inputHeader->nFilledLen = OMX_U32(ctx->input->size);
  ctx->inputHeader->nOffset = 0;
  if ((ret = OMX_EmptyThisBuffer(ctx->component, ctx->inputHeader)) != OMX_ErrorNone) {
    HWDEC_LOGE("%s: EmptyThisBuffer failed: 0x%x", __func__, unsigned(ret));
    return ret;
  }
  omx_dec_state_t state;
  {
    std::unique_lock<std::mutex> hold(ctx->lock);
    // Ends in one of three ways: the picture is announced, both buffers are already back, or an
    // error event came in. An error without an announcement skips the reconfiguration and is
    // picked up by the check further down.
    const bool answered = WaitForCallback(ctx, hold, [&] {
      return (ctx->emptied != 0 && ctx->filled != 0) || ctx->state == OMX_DEC_PORT_SETTINGS_CHANGED;
    });
    if (!answered) {
      HWDEC_LOGE("%s: the decoder announced no picture within %d ms", __func__, kOmxDecCallbackTimeoutMs);
      return OMX_ErrorTimeout;
    }
    // Copied under the lock because the event handler writes it from the component's side; the
    // reconfiguration must then run without the lock, as its own steps take it.
    state = ctx->state;
  }
  if (state == OMX_DEC_PORT_SETTINGS_CHANGED && (ret = omx_dec_reconfig_output_port(ctx)) != OMX_ErrorNone)
    return ret;
  ctx->decodeTimeMs = MillisecondsSince(start);

  std::lock_guard<std::mutex> hold(ctx->lock);
  // omx_dec_reconfig_output_port also returns success when an error event ended its wait, so the
  // error has to be tested here before the picture is accepted.
  if (ctx->error) {
    HWDEC_LOGE("%s: the decoder reported error 0x%x", __func__, unsigned(ctx->eventError));
    return ctx->eventError != OMX_ErrorNone ? ctx->eventError : OMX_ErrorUndefined;
  }
  // A picture counts only when both buffers came back and the output holds it.
  if (!omx_dec_check_for_completion(ctx) || ctx->outputHeader == nullptr || ctx->outputHeader->nFilledLen == 0) {
    HWDEC_LOGE("%s: the decoder gave back no picture", __func__);
    return OMX_ErrorUndefined;
  }
  return OMX_ErrorNone;
}

}  // namespace

extern "C" void omx_dec_init_args(omx_dec_args_t* args) try {
  std::memset(args, 0, sizeof *args);
  args->colorFormat = kDefaultColorFormat;
  args->useIon = 1;
  args->instances = 1;
} EXPORT_GUARD_VOID()

extern "C" int omx_dec_get_input(omx_dec_args_t* args, const dec_request_t* request) try {
  // Checks come before the first assignment, so a refused request leaves args as they were. An
  // output record without memory is allowed, and so is a size of 0, which leaves the picture size
  // to the decoder.
  if (args == nullptr || request == nullptr || request->input == nullptr || request->output == nullptr) return -1;
  if (request->formatIndex < 0 || request->formatIndex >= kDecColorFormatCount) return -1;
  if (request->width < 0 || request->height < 0) return -1;
  if (request->input->vaddr == nullptr || request->input->size <= 0) return -1;
  args->colorFormat = kDecColorFormats[request->formatIndex].format;
  args->rotation = request->rotation;
  args->width = request->width;
  args->height = request->height;
  args->input = request->input;
  args->output = request->output;
  return 0;
} EXPORT_GUARD(-1)

extern "C" void omx_dec_init(omx_dec_ctx_t* ctx, const omx_dec_args_t* args) try {
  // Sets just the fields with a starting value. The counters, headers and error flag are expected
  // to be zero already, and the context cannot be cleared with memset because it holds a mutex and
  // a condition variable.
  ctx->colorFormat = args->colorFormat;
  ctx->width = args->width;
  ctx->height = args->height;
  ctx->rotation = args->rotation;
  ctx->useIon = args->useIon;
  ctx->input = args->input;
  ctx->output = args->output;
  ctx->bufferCount = 1;
  ctx->callbacks = OMX_CALLBACKTYPE{omx_dec_event_handler, omx_dec_ebd, omx_dec_fbd};
  ctx->state = OMX_DEC_IDLE;
  // A freshly loaded component is in Loaded; omx_dec_change_state moves this on with each
  // completed transition.
  ctx->componentState = OMX_StateLoaded;
  ctx->errorCode = OMX_ErrorNone;
} EXPORT_GUARD_VOID()

extern "C" void* omx_dec_decode(void* raw) try {
  auto* ctx = static_cast<omx_dec_ctx_t*>(raw);
  OMX_ERRORTYPE ret;
  try {
    // Exceptions are caught around this call alone, so that omx_dec_deinit still runs and the
    // component and port definitions are released.
    ret = Decode(ctx);
  } catch (const std::exception& e) {
    HWDEC_LOGE("%s: %s", __func__, e.what());
    ret = OMX_ErrorUndefined;
  }
  const OMX_ERRORTYPE released = omx_dec_deinit(ctx);
  // The first failure wins: an error while releasing is reported when the decode itself went well.
  ctx->errorCode = ret != OMX_ErrorNone ? ret : released;
  return nullptr;
} EXPORT_GUARD(nullptr)

extern "C" OMX_ERRORTYPE omx_dec_set_io_ports(omx_dec_ctx_t* ctx) try {
  // Both definitions belong to the context from here on, so when one allocation fails the other is
  // still freed by omx_dec_deinit. The output definition is read here but written back later, in
  // omx_dec_enable_output_port, when the picture is known.
  ctx->inputPort = NewPortDefinition(kInputPort);
  ctx->outputPort = NewPortDefinition(kOutputPort);
  if (ctx->inputPort == nullptr || ctx->outputPort == nullptr) return OMX_ErrorInsufficientResources;
  // The component's own values are read first, so that the fields not set below go back unchanged.
  OMX_ERRORTYPE ret = OMX_GetParameter(ctx->component, OMX_IndexParamPortDefinition, ctx->inputPort);
  if (ret == OMX_ErrorNone) ret = OMX_GetParameter(ctx->component, OMX_IndexParamPortDefinition, ctx->outputPort);
  if (ret != OMX_ErrorNone) {
    HWDEC_LOGE("%s: GetParameter failed: 0x%x", __func__, unsigned(ret));
    return ret;
  }
  OMX_IMAGE_PORTDEFINITIONTYPE& image = ctx->inputPort->format.image;
  image.nFrameWidth = OMX_U32(ctx->width);
  image.nStride = ctx->width;
  image.nFrameHeight = OMX_U32(ctx->height);
  image.nSliceHeight = OMX_U32(ctx->height);
  image.eColorFormat = ctx->colorFormat;
  ctx->inputPort->nBufferSize = OMX_U32(ctx->input->size);
  ctx->inputPort->nBufferCountActual = OMX_U32(ctx->bufferCount);
  ret = OMX_SetParameter(ctx->component, OMX_IndexParamPortDefinition, ctx->inputPort);
  if (ret != OMX_ErrorNone) HWDEC_LOGE("%s: SetParameter failed: 0x%x", __func__, unsigned(ret));
  return ret;
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" OMX_ERRORTYPE omx_dec_change_state(omx_dec_ctx_t* ctx, OMX_STATETYPE state, omx_dec_action_t action) try {
  {
    // Recorded before the command goes out, for the reason given in PortCommand.
    std::lock_guard<std::mutex> hold(ctx->lock);
    ctx->pendingCommand = OMX_CommandStateSet;
    ctx->eventPending = 1;
  }
  OMX_ERRORTYPE ret = OMX_SendCommand(ctx->component, OMX_CommandStateSet, OMX_U32(state), nullptr);
  // The action has to run between the command and the wait. By the OpenMAX rules, Loaded to Idle
  // completes once buffers are supplied and Idle to Loaded once they are freed, so waiting first
  // would end in a time-out.
  if (ret == OMX_ErrorNone && action != nullptr) ret = action(ctx);
  std::unique_lock<std::mutex> hold(ctx->lock);
  // After a refused command or a failed action the completion may never come, so the wait is
  // skipped.
  if (ret != OMX_ErrorNone || ctx->error) {
    HWDEC_LOGE("%s: to state %d failed: 0x%x", __func__, int(state), unsigned(ret));
    return OMX_ErrorIncorrectStateTransition;
  }
  const bool answered = WaitForCallback(ctx, hold, [&] { return ctx->eventPending == 0; });
  ret = ErrorOrTimeout(ctx, answered, "state change");
  // Changes on a confirmed completion alone; omx_dec_deinit relies on it to choose the way back.
  if (ret == OMX_ErrorNone) ctx->componentState = state;
  return ret;
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" OMX_ERRORTYPE omx_dec_send_buffers(omx_dec_ctx_t* ctx) try {
  // Kept in the context rather than on the stack, because the component is handed a pointer to it
  // together with the buffer.
  ctx->inputInfo = OMX_PLATFORM_BUFFER_INFO{ctx->input->fd, 0};
  const OMX_ERRORTYPE ret = OMX_UseBuffer(ctx->component, &ctx->inputHeader, kInputPort, &ctx->inputInfo,
                                          OMX_U32(ctx->input->size), static_cast<OMX_U8*>(ctx->input->vaddr));
  if (ret != OMX_ErrorNone) {
    HWDEC_LOGE("%s: UseBuffer of the input failed: 0x%x", __func__, unsigned(ret));
    // A null header makes omx_dec_free_buffers skip this port.
    ctx->inputHeader = nullptr;
  }
  return ret;
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" OMX_ERRORTYPE omx_dec_allocate_buffer(dec_buffer_t* buffer, int32_t bytes, int32_t useIon) try {
  if (buffer == nullptr || bytes <= 0) return OMX_ErrorBadParameter;
  // Forgets what the record held without releasing it, so the record must be empty. The size is
  // set afterwards because buffer_allocate takes its length from it.
  std::memset(buffer, 0, sizeof *buffer);
  buffer->size = bytes;
  if (useIon) return buffer_allocate(buffer) ? OMX_ErrorNone : OMX_ErrorUndefined;
  // The negative fd marks heap memory, which omx_dec_deallocate_buffer then gives to free instead
  // of to ION.
  buffer->fd = buffer->shareFd = buffer->ionFd = -1;
  buffer->vaddr = std::malloc(size_t(bytes));
  return buffer->vaddr ? OMX_ErrorNone : OMX_ErrorUndefined;
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" void omx_dec_deallocate_buffer(dec_buffer_t* buffer) try {
  if (buffer == nullptr || buffer->vaddr == nullptr) return;
  if (buffer->fd >= 0) {
    buffer_deallocate(buffer);
    return;
  }
  std::free(buffer->vaddr);
  // As with ION buffers, the cleared record keeps its size. The null vaddr makes a second call do
  // nothing.
  const int32_t size = buffer->size;
  std::memset(buffer, 0, sizeof *buffer);
  buffer->size = size;
  buffer->fd = buffer->shareFd = buffer->ionFd = -1;
} EXPORT_GUARD_VOID()

extern "C" OMX_ERRORTYPE omx_dec_enable_output_port(omx_dec_ctx_t* ctx) try {
  OMX_PARAM_PORTDEFINITIONTYPE* def = ctx->outputPort;
  // Read again, because the component has updated the definition since omx_dec_set_io_ports by the
  // time it announces the picture.
  OMX_ERRORTYPE ret = OMX_GetParameter(ctx->component, OMX_IndexParamPortDefinition, def);
  if (ret != OMX_ErrorNone) return ret;
  OMX_IMAGE_PORTDEFINITIONTYPE& image = def->format.image;
  // A caller who gave both sizes replaces the component's frame, stride and slice height; a 0 in
  // either keeps the values just read.
  if (ctx->width != 0 && ctx->height != 0) {
    image.nFrameWidth = OMX_U32(ctx->width);
    image.nStride = ctx->width;
    image.nFrameHeight = OMX_U32(ctx->height);
    image.nSliceHeight = OMX_U32(ctx->height);
  }
  // Sized for the format the decoder delivers, whatever was asked for.
  float chromaWidth, chromaHeight, bytesPerPixel;
  omx_dec_get_subsampling_factor(image.eColorFormat, &chromaWidth, &chromaHeight, &bytesPerPixel);
  // The size settled here is what zELdecode writes back into the request.
  ctx->width = int32_t(image.nFrameWidth);
  ctx->height = int32_t(image.nFrameHeight);
  // With stride 640, slice height 480 and 1.5 bytes per pixel this gives 460800. The product is
  // formed in double, so a huge stride or height is caught by the INT32_MAX test instead of
  // overflowing first.
  const double bytes = double(image.nStride) * double(image.nSliceHeight) * bytesPerPixel;
  if (image.nStride <= 0 || bytes <= 0 || bytes > double(INT32_MAX)) {
    HWDEC_LOGE("%s: unusable picture %u x %u", __func__, unsigned(image.nFrameWidth), unsigned(image.nFrameHeight));
    return OMX_ErrorBadParameter;
  }
  const int32_t size = int32_t(bytes);
  // An empty record gets its buffer here and keeps it after the decode: omx_dec_free_buffers gives
  // back the OpenMAX header, not this memory, which the caller releases with
  // omx_dec_deallocate_buffer. A record with memory is used as it is and has to be large enough.
  if (ctx->output->vaddr == nullptr) {
    if (omx_dec_allocate_buffer(ctx->output, size, ctx->useIon) != OMX_ErrorNone) {
      HWDEC_LOGE("%s: no output buffer of %d bytes", __func__, size);
      return OMX_ErrorUndefined;
    }
  } else if (ctx->output->size < size) {
    HWDEC_LOGE("%s: the output buffer holds %d bytes, the picture needs %d", __func__, ctx->output->size, size);
    return OMX_ErrorInsufficientResources;
  }
  def->nBufferSize = OMX_U32(size);
  def->nBufferCountActual = OMX_U32(ctx->bufferCount);
  if ((ret = OMX_SetParameter(ctx->component, OMX_IndexParamPortDefinition, def)) != OMX_ErrorNone) {
    HWDEC_LOGE("%s: SetParameter failed: 0x%x", __func__, unsigned(ret));
    return ret;
  }
  {
    std::lock_guard<std::mutex> hold(ctx->lock);
    ctx->pendingCommand = OMX_CommandPortEnable;
    ctx->eventPending = 1;
  }
  // PortCommand cannot serve here, since it waits right after sending. Enabling the port completes
  // when its buffer has been handed over, so OMX_UseBuffer has to come between the command and the
  // wait.
  if ((ret = OMX_SendCommand(ctx->component, OMX_CommandPortEnable, kOutputPort, nullptr)) != OMX_ErrorNone)
    return ret;
  ctx->outputInfo = OMX_PLATFORM_BUFFER_INFO{ctx->output->fd, 0};
  // Passes the picture's size, not the record's, so that it agrees with nBufferSize set above even
  // when the caller's buffer is larger.
  ret = OMX_UseBuffer(ctx->component, &ctx->outputHeader, kOutputPort, &ctx->outputInfo, OMX_U32(size),
                      static_cast<OMX_U8*>(ctx->output->vaddr));
  if (ret != OMX_ErrorNone) {
    HWDEC_LOGE("%s: UseBuffer of the output failed: 0x%x", __func__, unsigned(ret));
    ctx->outputHeader = nullptr;
    return ret;
  }
  std::unique_lock<std::mutex> hold(ctx->lock);
  if (ctx->error) return OMX_ErrorIncorrectStateTransition;
  const bool answered = WaitForCallback(ctx, hold, [&] { return ctx->eventPending == 0; });
  return ErrorOrTimeout(ctx, answered, "port enable");
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" OMX_ERRORTYPE omx_dec_disable_output_port(omx_dec_ctx_t* ctx) try {
  return PortCommand(ctx, OMX_CommandPortDisable);
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" OMX_ERRORTYPE omx_dec_reconfig_output_port(omx_dec_ctx_t* ctx) try {
  // The order matters: the port's definition and buffer are changed while it is disabled, and
  // enabling it with the new buffer puts them into use.
  OMX_ERRORTYPE ret = omx_dec_disable_output_port(ctx);
  if (ret == OMX_ErrorNone) ret = omx_dec_enable_output_port(ctx);
  if (ret != OMX_ErrorNone) return ret;
  {
    // omx_dec_fbd counts an output buffer in this state alone, so it has to be set before the
    // buffer is sent off to be filled.
    std::lock_guard<std::mutex> hold(ctx->lock);
    ctx->state = OMX_DEC_DECODING;
  }
  if ((ret = OMX_FillThisBuffer(ctx->component, ctx->outputHeader)) != OMX_ErrorNone) {
    HWDEC_LOGE("%s: FillThisBuffer failed: 0x%x", __func__, unsigned(ret));
    return ret;
  }
  std::unique_lock<std::mutex> hold(ctx->lock);
  // True also after an error event; Decode then finds ctx->error set and fails the decode.
  if (!WaitForCallback(ctx, hold, [&] { return omx_dec_check_for_completion(ctx) != 0; })) {
    HWDEC_LOGE("%s: the decoder gave back no picture within %d ms", __func__, kOmxDecCallbackTimeoutMs);
    return OMX_ErrorTimeout;
  }
  return OMX_ErrorNone;
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" int omx_dec_check_for_completion(const omx_dec_ctx_t* ctx) try {
  // With a bufferCount of 1, emptied 1 and filled 1 is complete, while emptied 1 and filled 0 is
  // not. While the component is running, the caller holds the context's lock, since the callbacks
  // change both counters.
  return ctx->emptied == ctx->bufferCount && ctx->filled == ctx->emptied;
} EXPORT_GUARD(0)

extern "C" OMX_ERRORTYPE omx_dec_set_rotation_angle(omx_dec_ctx_t* ctx) try {
  OMX_CONFIG_ROTATIONTYPE rotation{sizeof(OMX_CONFIG_ROTATIONTYPE), kOutputPort, ctx->rotation};
  const OMX_ERRORTYPE ret = OMX_SetConfig(ctx->component, OMX_IndexConfigCommonRotate, &rotation);
  if (ret != OMX_ErrorNone) HWDEC_LOGE("%s: rotation %d refused: 0x%x", __func__, int(ctx->rotation), unsigned(ret));
  return ret;
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" OMX_ERRORTYPE omx_dec_set_scaling_params(omx_dec_ctx_t* ctx) try {
  if (!ctx->scaling) {
    HWDEC_LOGE("%s: no scaling asked for", __func__);
    return OMX_ErrorNone;
  }
  OMX_CONFIG_RECTTYPE crop{sizeof(OMX_CONFIG_RECTTYPE), kOutputPort, ctx->crop.left, ctx->crop.top,
                           OMX_U32(ctx->crop.width), OMX_U32(ctx->crop.height)};
  const OMX_ERRORTYPE ret = OMX_SetConfig(ctx->component, OMX_IndexConfigCommonOutputCrop, &crop);
  if (ret != OMX_ErrorNone) HWDEC_LOGE("%s: crop refused: 0x%x", __func__, unsigned(ret));
  return ret;
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" OMX_ERRORTYPE omx_dec_free_buffers(omx_dec_ctx_t* ctx) try {
  OMX_ERRORTYPE ret = OMX_ErrorNone;
  // A failure here does not stop the output header from being given back as well. Both headers are
  // cleared either way, so a second call does nothing, and the first error is the one returned.
  if (ctx->inputHeader && (ret = OMX_FreeBuffer(ctx->component, kInputPort, ctx->inputHeader)) != OMX_ErrorNone)
    HWDEC_LOGE("%s: FreeBuffer of the input failed: 0x%x", __func__, unsigned(ret));
  ctx->inputHeader = nullptr;
  OMX_ERRORTYPE out = OMX_ErrorNone;
  if (ctx->outputHeader && (out = OMX_FreeBuffer(ctx->component, kOutputPort, ctx->outputHeader)) != OMX_ErrorNone)
    HWDEC_LOGE("%s: FreeBuffer of the output failed: 0x%x", __func__, unsigned(out));
  ctx->outputHeader = nullptr;
  return ret != OMX_ErrorNone ? ret : out;
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

// Goes back through Idle to Loaded from wherever the component got to, so
// that every buffer is given back, then frees the component.
extern "C" OMX_ERRORTYPE omx_dec_deinit(omx_dec_ctx_t* ctx) try {
  OMX_ERRORTYPE ret = OMX_ErrorNone;
  if (ctx->component != nullptr) {
    {
      std::lock_guard<std::mutex> hold(ctx->lock);
      ctx->state = OMX_DEC_IDLE;
      // Cleared because a leftover error would make each state change below fail at once. The code
      // returned by Decode is already kept by omx_dec_decode.
      ctx->error = 0;
    }
    // When this succeeds, componentState becomes Idle and the next test goes on to Loaded. When it
    // fails, componentState stays Executing and the buffers are given back directly.
    if (ctx->componentState == OMX_StateExecuting) ret = omx_dec_change_state(ctx, OMX_StateIdle, nullptr);
    if (ctx->componentState == OMX_StateIdle) {
      // Freeing the buffers is the action of this change, because the component reaches Loaded
      // once it holds none.
      const OMX_ERRORTYPE loaded = omx_dec_change_state(ctx, OMX_StateLoaded, omx_dec_free_buffers);
      if (ret == OMX_ErrorNone) ret = loaded;
    } else {
      // A move to Idle that never completed: the buffers handed in go back directly.
      const OMX_ERRORTYPE freed = omx_dec_free_buffers(ctx);
      if (ret == OMX_ErrorNone) ret = freed;
    }
    // Done whatever the steps above returned, so the component does not outlive the context it
    // calls back into.
    OMX_FreeHandle(ctx->component);
    ctx->component = nullptr;
  }
  std::free(ctx->inputPort);
  std::free(ctx->outputPort);
  ctx->inputPort = ctx->outputPort = nullptr;
  return ret;
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" OMX_ERRORTYPE omx_dec_event_handler(OMX_HANDLETYPE, OMX_PTR appData, OMX_EVENTTYPE event, OMX_U32 data1,
                                              OMX_U32 data2, OMX_PTR) try {
  auto* ctx = static_cast<omx_dec_ctx_t*>(appData);
  std::lock_guard<std::mutex> hold(ctx->lock);
  switch (event) {
    case OMX_EventCmdComplete:
      // For a completion, data1 is the command that finished. The context tracks one command at a
      // time, so a late port disable arriving while an enable is pending is logged and does not
      // end that wait.
      if (data1 == OMX_U32(ctx->pendingCommand)) {
        ctx->eventPending = 0;
        ctx->cond.notify_all();
      } else {
        HWDEC_LOGE("%s: unexpected completion of command %u (%u)", __func__, unsigned(data1), unsigned(data2));
      }
      break;
    case OMX_EventError:
      HWDEC_LOGE("%s: error event 0x%x", __func__, unsigned(data1));
      // Stays set until omx_dec_deinit clears it, so an error that arrives between two waits makes
      // the next one return at once.
      ctx->error = 1;
      ctx->eventError = OMX_ERRORTYPE(data1);
      ctx->cond.notify_all();
      break;
    case OMX_EventPortSettingsChanged:
      // Ends the wait in Decode, which then reconfigures the output port.
      ctx->state = OMX_DEC_PORT_SETTINGS_CHANGED;
      ctx->eventPending = 0;
      ctx->cond.notify_all();
      break;
    default:
      break;
  }
  return OMX_ErrorNone;
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" OMX_ERRORTYPE omx_dec_ebd(OMX_HANDLETYPE, OMX_PTR appData, OMX_BUFFERHEADERTYPE*) try {
  auto* ctx = static_cast<omx_dec_ctx_t*>(appData);
  std::lock_guard<std::mutex> hold(ctx->lock);
  // The JPEG coming back first wakes nobody: the waits need the filled picture too, and
  // omx_dec_fbd notifies once that arrives.
  ++ctx->emptied;
  if (omx_dec_check_for_completion(ctx)) ctx->cond.notify_all();
  return OMX_ErrorNone;
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" OMX_ERRORTYPE omx_dec_fbd(OMX_HANDLETYPE, OMX_PTR appData, OMX_BUFFERHEADERTYPE*) try {
  auto* ctx = static_cast<omx_dec_ctx_t*>(appData);
  std::lock_guard<std::mutex> hold(ctx->lock);
  // An output buffer that comes back while the port is being reconfigured, or once omx_dec_deinit
  // has set OMX_DEC_IDLE, holds no picture to count.
  if (ctx->state == OMX_DEC_DECODING) ++ctx->filled;
  if (omx_dec_check_for_completion(ctx)) ctx->cond.notify_all();
  return OMX_ErrorNone;
} EXPORT_GUARD(OMX_ErrorInsufficientResources)

extern "C" int zELdecode(dec_request_t* request) try {
  try {
    if (OMX_Init() != OMX_ErrorNone) {
      HWDEC_LOGE("%s: OMX_Init failed", __func__);
      return -1;
    }
    omx_dec_args_t args;
    omx_dec_init_args(&args);
    if (omx_dec_get_input(&args, request) != 0) {
      HWDEC_LOGE("%s: invalid decode request", __func__);
      OMX_Deinit();
      return -1;
    }
    // make_unique value-initialises the context, which zeroes the headers, counters and error flag
    // that omx_dec_init leaves alone.
    auto ctx = std::make_unique<omx_dec_ctx_t>();
    omx_dec_init(ctx.get(), &args);
    const int started = pthread_create(&ctx->thread, nullptr, omx_dec_decode, ctx.get());
    if (started != 0) {
      // pthread_create returns its error number rather than setting errno, so that value goes to
      // strerror.
      HWDEC_LOGE("%s: no decoder thread: %s", __func__, std::strerror(started));
      OMX_Deinit();
      return -1;
    }
    // The caller blocks until the decode and its clean-up are over. After the join, the context
    // can be read without its lock and destroyed.
    pthread_join(ctx->thread, nullptr);
    // Written back on failure too. If the decode ended before the output port was set up, these
    // are still the sizes the request came with.
    request->width = ctx->width;
    request->height = ctx->height;
    OMX_Deinit();
    const bool succeeded = ctx->errorCode == OMX_ErrorNone;
    HWDEC_LOGE("%s: decoder 0 completed %s in %lld ms", __func__, succeeded ? "successfully" : "in failure",
               static_cast<long long>(ctx->decodeTimeMs));
    return succeeded ? 0 : -1;
  } catch (const std::exception& e) {
    HWDEC_LOGE("%s: %s", __func__, e.what());
    return -1;
  }
} EXPORT_GUARD(-1)
