// The JPEG decoder component. Calls from the client only record what was
// asked and wake the component's thread; that thread moves the states and
// ports, looks at the JPEG, decodes it and sends every callback, never while
// it holds the component's lock.
//
// The decoder announces its picture (port settings changed on port 1) once
// it has read the JPEG's header; the output port takes its buffer after
// that, so the move to Idle waits only for the input port's buffer. It
// delivers NV12 when asked for 4:2:0 or 4:4:4 Cb-first semi-planar, NV21 for
// Cr-first 4:2:0, and writes the picture at its own size: a port set to
// another frame size, a crop or a rotation is refused.
#include "JpegDecoderComponent.h"

#include <sys/mman.h>

#include <semiplanar/JpegToSemiPlanar.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace omx {

// Takes a JPEG through an OpenMAX component: the function table's entries find the JpegDecoder
// behind the handle, which notes requests in its pending and held fields and sets kicked_. Run
// lets Step settle states and ports, does the Inspect or Decode that Step picks, and hands the
// queued callbacks to Send. A client sets the input port, asks for Idle, gives the input buffer,
// moves to Executing and hands in the JPEG; after the port settings event it supplies the output
// buffer Decode needs. lock_ guards what both sides share.
const char kJpegDecoderName[] = "OMX.qcom.image.jpeg.decoder";

namespace {

constexpr OMX_U32 kInputPort = 0;
constexpr OMX_U32 kOutputPort = 1;
constexpr OMX_U32 kPortCount = 2;

std::atomic<int> gLive{0};
// The test settings hold for the whole process, and a component reads them when it inspects a
// JPEG, not when it is made.
std::atomic<bool> gSkipPortSettings{false};
std::atomic<int> gErrorDelayMs{-1};

// One buffer given to the component; the header's platform pointer leads back here.
struct Buffer {
  OMX_BUFFERHEADERTYPE header{};
  void* mapping = nullptr;  // the component's own map of a shared descriptor
  size_t mapLength = 0;

  ~Buffer() {
    if (mapping) munmap(mapping, mapLength);
  }
  // The mapping begins at the offset given to mmap, so that offset is not added again here.
  uint8_t* Data() const { return static_cast<uint8_t*>(mapping ? mapping : header.pBuffer); }
};

// A callback that is due, recorded under the lock and made later by Send; the order in the vector
// is the order the client sees.
struct Callback {
  enum Kind { kEvent, kEmptied, kFilled } kind;
  OMX_EVENTTYPE event;
  OMX_U32 data1, data2;
  OMX_BUFFERHEADERTYPE* buffer;
};
using Callbacks = std::vector<Callback>;

Callback Event(OMX_EVENTTYPE event, OMX_U32 data1, OMX_U32 data2 = 0) {
  return {Callback::kEvent, event, data1, data2, nullptr};
}
// The event value is only a filler, since Send does not read it for buffer callbacks.
Callback Emptied(OMX_BUFFERHEADERTYPE* buffer) { return {Callback::kEmptied, OMX_EventMark, 0, 0, buffer}; }
Callback Filled(OMX_BUFFERHEADERTYPE* buffer) { return {Callback::kFilled, OMX_EventMark, 0, 0, buffer}; }

// Maps the colour asked for to the one written: a 4:4:4 request yields plain 4:2:0 Cb-first. On
// false, *delivered is left untouched.
bool Delivers(OMX_COLOR_FORMATTYPE asked, OMX_COLOR_FORMATTYPE* delivered) {
  switch (asked) {
    case OMX_COLOR_FormatYUV420SemiPlanar:
    case OMX_QCOM_COLOR_FormatYUV444SemiPlanar:
      *delivered = OMX_COLOR_FormatYUV420SemiPlanar;
      return true;
    case OMX_QCOM_COLOR_FormatYVU420SemiPlanar:
      *delivered = OMX_QCOM_COLOR_FormatYVU420SemiPlanar;
      return true;
    default:
      return false;
  }
}

// Sizes start at 0; SetParameter fills them in, and for the output port Inspect does so too.
OMX_PARAM_PORTDEFINITIONTYPE PortDefinition(OMX_U32 port) {
  OMX_PARAM_PORTDEFINITIONTYPE def{};
  def.nSize = sizeof def;
  def.nPortIndex = port;
  def.eDir = port == kInputPort ? OMX_DirInput : OMX_DirOutput;
  def.nBufferCountActual = 1;
  def.nBufferCountMin = 1;
  def.bEnabled = OMX_TRUE;
  def.format.image.eColorFormat = OMX_COLOR_FormatYUV420SemiPlanar;
  return def;
}

class JpegDecoder {
 public:
  JpegDecoder(OMX_PTR appData, const OMX_CALLBACKTYPE& callbacks) : appData_(appData), callbacks_(callbacks) {
    component_.nSize = sizeof component_;
    component_.pComponentPrivate = this;
    // Lambdas without captures convert to the plain function pointers the table needs, so the
    // object has to be found from the handle through Of.
    component_.GetParameter = [](OMX_HANDLETYPE h, OMX_INDEXTYPE i, OMX_PTR p) { return Of(h)->GetParameter(i, p); };
    component_.SetParameter = [](OMX_HANDLETYPE h, OMX_INDEXTYPE i, OMX_PTR p) { return Of(h)->SetParameter(i, p); };
    component_.SetConfig = [](OMX_HANDLETYPE h, OMX_INDEXTYPE i, OMX_PTR p) { return Of(h)->SetConfig(i, p); };
    component_.SendCommand = [](OMX_HANDLETYPE h, OMX_COMMANDTYPE c, OMX_U32 p, OMX_PTR) {
      return Of(h)->SendCommand(c, p);
    };
    component_.UseBuffer = [](OMX_HANDLETYPE h, OMX_BUFFERHEADERTYPE** header, OMX_U32 port, OMX_PTR app,
                              OMX_U32 bytes, OMX_U8* buffer) {
      return Of(h)->UseBuffer(header, port, app, bytes, buffer);
    };
    component_.FreeBuffer = [](OMX_HANDLETYPE h, OMX_U32 port, OMX_BUFFERHEADERTYPE* header) {
      return Of(h)->FreeBuffer(port, header);
    };
    component_.EmptyThisBuffer = [](OMX_HANDLETYPE h, OMX_BUFFERHEADERTYPE* header) { return Of(h)->Take(header, kInputPort); };
    component_.FillThisBuffer = [](OMX_HANDLETYPE h, OMX_BUFFERHEADERTYPE* header) { return Of(h)->Take(header, kOutputPort); };
    for (OMX_U32 p = 0; p < kPortCount; ++p) ports_[p] = PortDefinition(p);
    // Started after the ports are set, since Run uses them. If the thread cannot start, the
    // constructor throws before gLive has counted the component.
    thread_ = std::thread(&JpegDecoder::Run, this);
    ++gLive;
  }

  // Run looks at stopping_ between passes, so a decode under way and its callbacks finish before
  // join returns, while requests not yet handled are dropped. Deleting the component from one of
  // its callbacks would make the thread join itself.
  ~JpegDecoder() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    --gLive;
  }

  OMX_COMPONENTTYPE* component() { return &component_; }

 private:
  static JpegDecoder* Of(OMX_HANDLETYPE handle) {
    return static_cast<JpegDecoder*>(static_cast<OMX_COMPONENTTYPE*>(handle)->pComponentPrivate);
  }

  // What the thread does outside the lock after a step.
  enum class Job { kNone, kInspect, kDecode };

  // The caller fills in nPortIndex to choose the port, and then the whole struct is overwritten.
  // After the port settings event, port 1 shows the picture's size here.
  OMX_ERRORTYPE GetParameter(OMX_INDEXTYPE index, OMX_PTR param) {
    if (param == nullptr) return OMX_ErrorBadParameter;
    if (index != OMX_IndexParamPortDefinition) return OMX_ErrorUnsupportedIndex;
    auto* def = static_cast<OMX_PARAM_PORTDEFINITIONTYPE*>(param);
    std::lock_guard<std::mutex> hold(lock_);
    if (def->nPortIndex >= kPortCount) return OMX_ErrorBadPortIndex;
    *def = ports_[def->nPortIndex];
    return OMX_ErrorNone;
  }

  OMX_ERRORTYPE SetParameter(OMX_INDEXTYPE index, OMX_PTR param) {
    if (param == nullptr) return OMX_ErrorBadParameter;
    if (index != OMX_IndexParamPortDefinition) return OMX_ErrorUnsupportedIndex;
    const auto& def = *static_cast<const OMX_PARAM_PORTDEFINITIONTYPE*>(param);
    std::lock_guard<std::mutex> hold(lock_);
    if (def.nPortIndex >= kPortCount) return OMX_ErrorBadPortIndex;
    OMX_PARAM_PORTDEFINITIONTYPE& port = ports_[def.nPortIndex];
    // Outside Loaded a port can change only once its disable has completed, which is how the
    // output port is refitted after the picture is announced.
    if (state_ != OMX_StateLoaded && port.bEnabled) return OMX_ErrorIncorrectStateOperation;
    if (def.nBufferCountActual != 1) return OMX_ErrorBadParameter;
    const OMX_IMAGE_PORTDEFINITIONTYPE& image = def.format.image;
    if (def.nPortIndex == kInputPort) {
      OMX_COLOR_FORMATTYPE delivered;
      if (!Delivers(image.eColorFormat, &delivered)) return OMX_ErrorUnsupportedSetting;
      port.format.image = image;
      port.nBufferSize = def.nBufferSize;
      // The input port's colour decides the output port's, so the input port is set first and an
      // output definition must then repeat the delivered colour.
      ports_[kOutputPort].format.image.eColorFormat = delivered;
      return OMX_ErrorNone;
    }
    if (image.eColorFormat != port.format.image.eColorFormat) return OMX_ErrorUnsupportedSetting;
    if (announced_ && (image.nFrameWidth != pictureWidth_ || image.nFrameHeight != pictureHeight_))
      return OMX_ErrorUnsupportedSetting;  // no scaling
    // Interleaved chroma is made of two-byte pairs, so the stride must be even. Inspect announces
    // the picture's plain width as stride: for a width of 641 the client has to raise it to at
    // least 642 to pass here.
    if (image.nStride <= 0 || OMX_U32(image.nStride) < image.nFrameWidth || image.nStride % 2 != 0 ||
        image.nSliceHeight < image.nFrameHeight ||
        def.nBufferSize < platform::SemiPlanarBytes(OMX_U32(image.nStride), image.nSliceHeight))
      return OMX_ErrorBadParameter;
    port.format.image = image;
    port.nBufferSize = def.nBufferSize;
    return OMX_ErrorNone;
  }

  OMX_ERRORTYPE SetConfig(OMX_INDEXTYPE index, OMX_PTR config) {
    if (config == nullptr) return OMX_ErrorBadParameter;
    // Nothing is stored, so no lock is needed: 0 degrees is accepted because it changes nothing,
    // while 90 is refused.
    if (index == OMX_IndexConfigCommonRotate) {
      const auto& rotation = *static_cast<const OMX_CONFIG_ROTATIONTYPE*>(config);
      if (rotation.nPortIndex != kOutputPort) return OMX_ErrorBadPortIndex;
      return rotation.nRotation == 0 ? OMX_ErrorNone : OMX_ErrorUnsupportedSetting;
    }
    if (index == OMX_IndexConfigCommonOutputCrop) return OMX_ErrorUnsupportedSetting;
    return OMX_ErrorUnsupportedIndex;
  }

  OMX_ERRORTYPE SendCommand(OMX_COMMANDTYPE command, OMX_U32 param) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      switch (command) {
        case OMX_CommandStateSet:
          // One state change at a time: another is refused until the thread has settled this one.
          // Whether the transition is legal is decided later in StepState, so that error arrives
          // as an event and not as this call's result.
          if (pendingState_) return OMX_ErrorIncorrectStateOperation;
          pendingState_ = OMX_STATETYPE(param);
          break;
        case OMX_CommandPortDisable:
          if (param >= kPortCount) return OMX_ErrorBadPortIndex;
          pendingDisable_[param] = true;
          break;
        case OMX_CommandPortEnable:
          if (param >= kPortCount) return OMX_ErrorBadPortIndex;
          // Enabled at once, because Populated requires it before the command can complete.
          // Outside Loaded this also closes the port to SetParameter, so its definition must be
          // set before the enable is sent.
          ports_[param].bEnabled = OMX_TRUE;
          pendingEnable_[param] = true;
          break;
        default:
          return OMX_ErrorBadParameter;
      }
      // The flag outlives the notification: a request made while the thread is decoding is still
      // found at its next wait.
      kicked_ = true;
    }
    wake_.notify_all();
    return OMX_ErrorNone;
  }

  OMX_ERRORTYPE UseBuffer(OMX_BUFFERHEADERTYPE** header, OMX_U32 port, OMX_PTR appPrivate, OMX_U32 bytes,
                          OMX_U8* data) {
    if (header == nullptr || data == nullptr || bytes == 0) return OMX_ErrorBadParameter;
    if (port >= kPortCount) return OMX_ErrorBadPortIndex;
    // Made before the lock is taken; on a refusal further down the Buffer is destroyed, which also
    // undoes its mapping.
    auto buffer = std::make_unique<Buffer>();
    const auto* shared = static_cast<const OMX_PLATFORM_BUFFER_INFO*>(appPrivate);
    if (shared != nullptr && shared->fd >= 0) {
      // mmap accepts only offsets that are multiples of the page size; another offset ends in the
      // error below.
      void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, shared->fd, shared->offset);
      if (mapping == MAP_FAILED) return OMX_ErrorInsufficientResources;
      buffer->mapping = mapping;
      buffer->mapLength = bytes;
    }
    OMX_BUFFERHEADERTYPE& h = buffer->header;
    h.nSize = sizeof h;
    h.pBuffer = data;
    h.nAllocLen = bytes;
    h.pAppPrivate = appPrivate;
    h.pPlatformPrivate = buffer.get();
    h.nInputPortIndex = h.nOutputPortIndex = port;
    {
      std::lock_guard<std::mutex> hold(lock_);
      // Buffers are taken only while a move from Loaded to Idle is pending or the port is being
      // enabled, so the command must be sent first. The input buffer alone lets that move
      // complete, after which an output buffer needs a port enable.
      const bool loading = state_ == OMX_StateLoaded && pendingState_ == OMX_StateIdle;
      if (!loading && !pendingEnable_[port]) return OMX_ErrorIncorrectStateOperation;
      if (buffers_[port].size() >= ports_[port].nBufferCountActual) return OMX_ErrorInsufficientResources;
      *header = &h;
      buffers_[port].push_back(std::move(buffer));
      kicked_ = true;
    }
    wake_.notify_all();
    return OMX_ErrorNone;
  }

  OMX_ERRORTYPE FreeBuffer(OMX_U32 port, OMX_BUFFERHEADERTYPE* header) {
    if (port >= kPortCount || header == nullptr) return OMX_ErrorBadParameter;
    // Declared outside the locked block so that the unmapping happens after the lock is released.
    std::unique_ptr<Buffer> freed;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [&] { return !busy_; });  // the decoder may be reading or writing it
      auto& list = buffers_[port];
      for (auto it = list.begin(); it != list.end(); ++it)
        if (&(*it)->header == header) {
          freed = std::move(*it);
          list.erase(it);
          break;
        }
      if (!freed) return OMX_ErrorBadParameter;
      // A buffer freed while still held is forgotten without an EmptyBufferDone or FillBufferDone.
      if (held_[port] == header) held_[port] = nullptr;
      // A port disable or a move to Loaded may be waiting for this list to become empty.
      kicked_ = true;
    }
    wake_.notify_all();
    return OMX_ErrorNone;
  }

  // EmptyThisBuffer (port 0) and FillThisBuffer (port 1).
  OMX_ERRORTYPE Take(OMX_BUFFERHEADERTYPE* header, OMX_U32 port) {
    if (header == nullptr) return OMX_ErrorBadParameter;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (state_ != OMX_StateExecuting) return OMX_ErrorIncorrectStateOperation;
      bool known = false;
      // Only addresses are compared, so a header that was already freed is refused without being
      // read.
      for (const auto& buffer : buffers_[port]) known = known || &buffer->header == header;
      if (!known) return OMX_ErrorBadParameter;
      if (!ports_[port].bEnabled) return OMX_ErrorIncorrectStateOperation;
      // A port holds one buffer at a time; the next is accepted once this one has been given back.
      if (held_[port] != nullptr) return OMX_ErrorInsufficientResources;
      held_[port] = header;
      kicked_ = true;
    }
    wake_.notify_all();
    return OMX_ErrorNone;
  }

  bool Populated(OMX_U32 port) const {
    return ports_[port].bEnabled && buffers_[port].size() >= ports_[port].nBufferCountActual;
  }

  // Gives back the buffers the decoder holds, as a move to Idle or a disabled port does.
  void ReturnHeld(OMX_U32 port, Callbacks& out) {
    OMX_BUFFERHEADERTYPE*& held = held_[port];
    if (held == nullptr) return;
    if (port == kInputPort) {
      out.push_back(Emptied(held));
    } else {
      // A length of 0 tells the client that the buffer comes back without a picture.
      held->nFilledLen = 0;
      out.push_back(Filled(held));
    }
    held = nullptr;
  }

  // One pass over what was asked for, under the lock; the callbacks due go
  // to `out`, the decoder's next piece of work is returned.
  Job Step(Callbacks& out) {
    // Settling one request may make another one ready, so the pass repeats until nothing moves. It
    // ends because each step of progress clears a pending request and the lock keeps new ones out.
    for (bool progress = true; progress;) {
      progress = false;
      if (pendingState_) progress = StepState(out) || progress;
      for (OMX_U32 p = 0; p < kPortCount; ++p) {
        if (pendingDisable_[p]) {
          // The held buffer goes back first, since the client can then free it. FreeBuffer kicks
          // the thread, and a later pass finds the list empty and completes the disable.
          ReturnHeld(p, out);
          if (buffers_[p].empty()) {
            ports_[p].bEnabled = OMX_FALSE;
            pendingDisable_[p] = false;
            out.push_back(Event(OMX_EventCmdComplete, OMX_CommandPortDisable, p));
            progress = true;
          }
        }
        if (pendingEnable_[p] && Populated(p)) {
          pendingEnable_[p] = false;
          out.push_back(Event(OMX_EventCmdComplete, OMX_CommandPortEnable, p));
          progress = true;
        }
      }
    }
    // With streamDone_ set, a further input buffer is held but not looked at until a move to Idle
    // clears the flag.
    if (state_ != OMX_StateExecuting || held_[kInputPort] == nullptr || streamDone_) return Job::kNone;
    if (!announced_) return Job::kInspect;
    // While the output port is being refitted the JPEG simply stays held. The client's
    // FillThisBuffer after the enable sets kicked_, and the next Step chooses the decode.
    const bool outputReady = held_[kOutputPort] != nullptr && ports_[kOutputPort].bEnabled &&
                             !pendingDisable_[kOutputPort] && !pendingEnable_[kOutputPort];
    return outputReady ? Job::kDecode : Job::kNone;
  }

  // Returns true once the request is settled, by completion or by an error event. False leaves it
  // pending, to be tried again when a later UseBuffer or FreeBuffer kicks the thread.
  bool StepState(Callbacks& out) {
    const OMX_STATETYPE target = *pendingState_;
    auto complete = [&](OMX_STATETYPE state) {
      state_ = state;
      pendingState_.reset();
      out.push_back(Event(OMX_EventCmdComplete, OMX_CommandStateSet, state));
      return true;
    };
    if (target == state_) {
      pendingState_.reset();
      out.push_back(Event(OMX_EventError, OMX_ErrorSameState));
      return true;
    }
    // complete runs only if the port is populated, so the state stays Loaded until the input
    // buffer is there.
    if (state_ == OMX_StateLoaded && target == OMX_StateIdle) return Populated(kInputPort) && complete(target);
    if (state_ == OMX_StateIdle && target == OMX_StateExecuting) return complete(target);
    if (state_ == OMX_StateExecuting && target == OMX_StateIdle) {
      // Held buffers are queued ahead of the command's completion, so the client has them back
      // when it learns of Idle. Clearing both flags lets the next stay in Executing take a new
      // JPEG.
      ReturnHeld(kInputPort, out);
      ReturnHeld(kOutputPort, out);
      announced_ = streamDone_ = false;
      return complete(target);
    }
    if (state_ == OMX_StateIdle && target == OMX_StateLoaded)
      return buffers_[kInputPort].empty() && buffers_[kOutputPort].empty() && complete(target);
    // Any other pair, such as Loaded to Executing, is dropped with an error event and the state
    // stays as it was.
    pendingState_.reset();
    out.push_back(Event(OMX_EventError, OMX_ErrorIncorrectStateTransition));
    return true;
  }

  // Reads the JPEG's header and announces the picture, or reports the
  // scripted or real error. Runs without the lock; the input stays held.
  void Inspect(std::unique_lock<std::mutex>& hold, Callbacks& out) {
    streamDone_ = true;  // looked at once
    const int errorDelay = gErrorDelayMs.load();
    if (errorDelay >= 0) {
      // The wait releases the lock, so clients can still record requests, but these are handled
      // only after the delay. Only stopping_ cuts it short.
      wake_.wait_for(hold, std::chrono::milliseconds(errorDelay), [&] { return stopping_; });
      out.push_back(Event(OMX_EventError, OMX_ErrorHardware));
      return;
    }
    // streamDone_ stays set, so the JPEG is kept without any event until the client disables the
    // port, frees the buffer or moves to Idle.
    if (gSkipPortSettings.load()) return;
    const OMX_BUFFERHEADERTYPE* input = held_[kInputPort];
    const uint8_t* jpeg = static_cast<const Buffer*>(input->pPlatformPrivate)->Data() + input->nOffset;
    const size_t length = input->nFilledLen;
    // Makes FreeBuffer wait, which keeps the JPEG's bytes mapped while the header is read without
    // the lock.
    busy_ = true;
    hold.unlock();
    uint32_t width = 0, height = 0;
    const bool readable = platform::JpegPictureSize(jpeg, length, &width, &height);
    hold.lock();
    busy_ = false;
    if (!readable) {
      out.push_back(Event(OMX_EventError, OMX_ErrorStreamCorrupt));
      ReturnHeld(kInputPort, out);
      return;
    }
    pictureWidth_ = width;
    pictureHeight_ = height;
    OMX_IMAGE_PORTDEFINITIONTYPE& image = ports_[kOutputPort].format.image;
    image.nFrameWidth = width;
    image.nFrameHeight = height;
    image.nStride = OMX_S32(width);
    image.nSliceHeight = height;
    ports_[kOutputPort].nBufferSize = OMX_U32(platform::SemiPlanarBytes(width, height));
    announced_ = true;
    // Cleared again so that Step, now seeing announced_, can choose the decode. On the error paths
    // above it stays set.
    streamDone_ = false;
    out.push_back(Event(OMX_EventPortSettingsChanged, kOutputPort, OMX_IndexParamPortDefinition));
  }

  void Decode(std::unique_lock<std::mutex>& hold, Callbacks& out) {
    streamDone_ = true;
    OMX_BUFFERHEADERTYPE* input = held_[kInputPort];
    OMX_BUFFERHEADERTYPE* output = held_[kOutputPort];
    // A copy, because the client may change a disabled port's definition while the lock is
    // released.
    const OMX_IMAGE_PORTDEFINITIONTYPE image = ports_[kOutputPort].format.image;
    const uint8_t* jpeg = static_cast<const Buffer*>(input->pPlatformPrivate)->Data() + input->nOffset;
    const size_t length = input->nFilledLen;
    const platform::SemiPlanarPicture picture{static_cast<const Buffer*>(output->pPlatformPrivate)->Data(),
                                              output->nAllocLen, OMX_U32(image.nStride), image.nSliceHeight,
                                              image.eColorFormat == OMX_COLOR_FormatYUV420SemiPlanar};
    busy_ = true;  // FreeBuffer waits: both buffers stay mapped while the lock is open
    hold.unlock();
    uint32_t width = 0, height = 0;
    // The decoded size must match the port's frame size, so the client never gets a picture that
    // differs from the definition it set.
    const bool decoded = platform::DecodeJpegToSemiPlanar(jpeg, length, picture, &width, &height) &&
                         width == image.nFrameWidth && height == image.nFrameHeight;
    hold.lock();
    busy_ = false;
    // On failure the client sees the error event first, then its input back, then the output with
    // length 0.
    if (!decoded) out.push_back(Event(OMX_EventError, OMX_ErrorStreamCorrupt));
    if (held_[kInputPort] == input) ReturnHeld(kInputPort, out);
    if (held_[kOutputPort] == output) {
      held_[kOutputPort] = nullptr;
      // The length covers the full stride by slice height layout, including any padding beyond the
      // picture.
      output->nFilledLen = decoded ? OMX_U32(platform::SemiPlanarBytes(picture.stride, picture.scanlines)) : 0;
      out.push_back(Filled(output));
    }
  }

  // Runs on the component's thread without the lock, so a handler may call SendCommand or
  // FreeBuffer directly. busy_ is false by then, so FreeBuffer does not wait for the very thread
  // it runs on. Callbacks the client left null are skipped.
  void Send(const Callbacks& callbacks) {
    OMX_HANDLETYPE self = &component_;
    for (const Callback& c : callbacks) {
      switch (c.kind) {
        case Callback::kEvent:
          if (callbacks_.EventHandler) callbacks_.EventHandler(self, appData_, c.event, c.data1, c.data2, nullptr);
          break;
        case Callback::kEmptied:
          if (callbacks_.EmptyBufferDone) callbacks_.EmptyBufferDone(self, appData_, c.buffer);
          break;
        case Callback::kFilled:
          if (callbacks_.FillBufferDone) callbacks_.FillBufferDone(self, appData_, c.buffer);
          break;
      }
    }
  }

  void Run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [&] { return stopping_ || kicked_; });
      // Checked before any request, so nothing new starts once the destructor has asked for the
      // end.
      if (stopping_) return;
      kicked_ = false;
      Callbacks out;
      const Job job = Step(out);
      if (job == Job::kInspect) Inspect(hold, out);
      if (job == Job::kDecode) Decode(hold, out);
      if (job != Job::kNone) kicked_ = true;  // look again once the callbacks went
      hold.unlock();
      wake_.notify_all();  // a FreeBuffer may wait for the decoder
      Send(out);
      hold.lock();
    }
  }

  // The client's handle is the address of this member, so the object must stay where it was
  // allocated.
  OMX_COMPONENTTYPE component_{};
  const OMX_PTR appData_;
  const OMX_CALLBACKTYPE callbacks_;

  std::mutex lock_;
  std::condition_variable wake_;
  bool kicked_ = false;
  bool stopping_ = false;
  bool busy_ = false;  // the decoder reads or writes buffers without the lock
  OMX_STATETYPE state_ = OMX_StateLoaded;
  // Empty when no state change is waiting; set by SendCommand and cleared by StepState.
  std::optional<OMX_STATETYPE> pendingState_;
  bool pendingDisable_[kPortCount] = {};
  bool pendingEnable_[kPortCount] = {};
  OMX_PARAM_PORTDEFINITIONTYPE ports_[kPortCount];
  std::vector<std::unique_ptr<Buffer>> buffers_[kPortCount];
  OMX_BUFFERHEADERTYPE* held_[kPortCount] = {};  // handed in, not yet given back
  bool announced_ = false;    // the picture's settings went out
  bool streamDone_ = false;   // nothing more to do with the JPEG held
  // The size Inspect read, kept apart from ports_ so that SetParameter can hold a new output
  // definition against it.
  uint32_t pictureWidth_ = 0, pictureHeight_ = 0;
  std::thread thread_;
};

}  // namespace

OMX_COMPONENTTYPE* NewJpegDecoder(OMX_PTR appData, const OMX_CALLBACKTYPE& callbacks) {
  // The caller gets only the component record; FreeJpegDecoder finds the object again through
  // pComponentPrivate.
  return (new JpegDecoder(appData, callbacks))->component();
}

void FreeJpegDecoder(OMX_COMPONENTTYPE* component) {
  // Blocks until the component's thread has ended, so no callback can come afterwards.
  delete static_cast<JpegDecoder*>(component->pComponentPrivate);
}

int LiveJpegDecoders() { return gLive.load(); }

void SetSkipPortSettings(bool skip) { gSkipPortSettings.store(skip); }
// Any negative delay turns the scripted error off, while 0 reports it without waiting.
void SetErrorEvent(int delayMs) { gErrorDelayMs.store(delayMs); }

}  // namespace omx
