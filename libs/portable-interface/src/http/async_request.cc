// cAsyncHttpRequest: connects on the caller's thread, then writes the request
// and reads the response from the notifications of an iPoll, on the thread
// that drives the poller. No locks: every call belongs to that thread.
#include <new>

#include "clamp/clamp.h"
#include "pi/network/Socket.h"
#include "request_core.h"

namespace nspi {
namespace {

constexpr unsigned kAsyncTransferChunk = 8192;
// Input is left out while writing; OnPollOut asks for it once the request is out.
constexpr unsigned kWantWrite = ePollEvent_Out | ePollEvent_HangUp;
constexpr unsigned kWantAll = ePollEvent_In | ePollEvent_Out | ePollEvent_HangUp;
constexpr unsigned kWantRead = ePollEvent_In;
constexpr unsigned kWantReadAfterResume = ePollEvent_In | ePollEvent_HangUp;
constexpr unsigned kTimeoutWhileWriting = 2;
constexpr unsigned kTimeoutWhileReading = 1;

// Open, AttachPoll and Send come in that order. mdPhase then decides which notification is acted
// on: OnPollOut while Idle or Connected, OnPollIn while Written or HeadRead. Any other phase makes
// a late notification do nothing.
class cAsyncHttpRequest : public cHttpRequestImpl<iAsyncHttpRequest, iPollEvent> {
 public:
  explicit cAsyncHttpRequest(unsigned flags) : cHttpRequestImpl(flags) {}

  ~cAsyncHttpRequest() override {
    // The poller was given this object as the receiver, so the socket is taken off it before the
    // object goes.
    if (!mptrPoll.IsNull() && piIsValidSocket(mFd)) mptrPoll->RemoveEvents(mFd, ePollEvent_All);
    mptrPoll = nullptr;
  }

  bool Open(int method, const char* pszUrl, unsigned long long timeoutMs) override {
    if (!cHttpRequestCore::Open(method, pszUrl, timeoutMs)) return false;
    // Counted per Open and not cleared in Reset, because Redirect calls Reset between two hops and
    // the limit has to span them all.
    mluRedirects = 0;
    piPrintConsole(eLogLevel_Debug, "HTTP ASYNC REQUEST >> open %s", pszUrl);
    return true;
  }

  // True means connected and registered, no more; the outcome arrives later through the state
  // changes.
  bool Send() override {
    piAssert(mdHttpState == eHttpState_Open, false);
    piAssert(!mptrPoll.IsNull(), false);
    if (!Start(mUrl)) {
      ChangeState(eHttpState_Failed);
      ChangeState(eHttpState_Closed);
      return false;
    }
    RestartTracker();
    piPrintConsole(eLogLevel_Debug, "HTTP ASYNC REQUEST >> (%d)send %s", mFd, mUrl.c_str());
    return true;
  }

  void AttachPoll(iPoll* pPoll) override {
    piAssert(pPoll != NULL);
    // The socket leaves the old poller before the new one is stored. Registering with the new one
    // is left to Start and Resume.
    DetachPoll();
    mptrPoll = pPoll;
  }

  void DetachPoll() override {
    if (!mptrPoll.IsNull() && piIsValidSocket(mFd)) mptrPoll->RemoveEvents(mFd, ePollEvent_All);
    mptrPoll = nullptr;
  }

  void Pause() override {
    // HangUp stays registered, so a paused request can still hear that the peer has gone.
    if (!mbPaused && piIsValidSocket(mFd) && !mptrPoll.IsNull()) mptrPoll->RemoveEvents(mFd, ePollEvent_In | ePollEvent_Out);
    mbPaused = true;
  }

  void Resume() override {
    if (mbPaused && piIsValidSocket(mFd) && !mptrPoll.IsNull()) {
      // In these phases part of the request may still be unsent, so writing has to be asked for
      // again; later on only the response is left.
      const bool writing = mdPhase == eHttpPhase_Idle || mdPhase == eHttpPhase_Connected;
      mptrPoll->AddEvents(mFd, writing ? kWantAll : kWantReadAfterResume, this);
      // The poller counts in microseconds: 500 ms becomes 500000. Saturating keeps a huge interval
      // huge instead of wrapping to a short one.
      mptrPoll->SetPollTimer(mFd, clamp::MulSaturate(mIntervalMs, 1000ull));
    }
    mbPaused = false;
  }

  void SetReceiveLimit(long long limit) override { mlldReceiveLimit = limit; }

  void Cancel() override {
    if (piIsValidSocket(mFd) && !mptrPoll.IsNull()) mptrPoll->RemoveEvents(mFd, ePollEvent_All);
    cHttpRequestCore::Cancel();
  }

  void Reset() override {
    // Closed first, while mFd still names the socket to take off the poller.
    CloseSocket();
    cHttpRequestCore::Reset();
    mbPaused = false;
  }

  void OnPollTimer(unsigned long long nowUs) override { UpdateTracker(nowUs / 1000); }

  void OnPollOut() override {
    if (mdPhase != eHttpPhase_Idle && mdPhase != eHttpPhase_Connected) return;
    char piece[kAsyncTransferChunk];
    while (!mptrRequestStream->End()) {
      const int read = mptrRequestStream->Read(piece, sizeof piece);
      // The stream has not ended, so getting no bytes is a failure and not the end of the request.
      if (read < 1) return FailExchange();
      const int sent = piSend(mFd, piece, static_cast<unsigned>(read));
      if (sent < 1) {
        // The piece lives on the stack, so bytes that were not sent go back to the stream for the
        // next try. An interrupted send tries again at once; a full send buffer waits for the next
        // notification.
        mptrRequestStream->Seek(-static_cast<long long>(read), eStreamSeek_Current);
        if (sent < 0 && piGetErrno() == ePiErrno_Interrupted) continue;
        if (sent == 0 || piGetErrno() == ePiErrno_TryAgain) return;
        return FailExchange();
      }
      if (sent < read) {
        // With 8192 bytes read and 5000 sent, the stream goes back by 3192, and the rest follows
        // when the socket has room.
        mptrRequestStream->Seek(-static_cast<long long>(read - sent), eStreamSeek_Current);
        if (mdHttpState < eHttpState_Sent) ChangeState(eHttpState_Sent);
        return;
      }
    }
    mdPhase = eHttpPhase_Written;
    // A socket with room in its buffer would go on reporting Out with nothing left to send.
    mptrPoll->RemoveEvents(mFd, ePollEvent_Out);
    mptrPoll->AddEvents(mFd, kWantRead, this);
    mptrPoll->SetPollTimer(mFd, clamp::MulSaturate(mIntervalMs, 1000ull));
    // The response gets the full timeout of its own, whatever the upload has used.
    mptrPoll->SetPollTimeout(mFd, kTimeoutWhileReading, clamp::MulSaturate(mTimeoutMs, 1000ull));
    if (mdHttpState < eHttpState_Sent) {
      ChangeState(eHttpState_Sent);
      piPrintConsole(eLogLevel_Debug, "HTTP ASYNC REQUEST >> (%d)header sent.", mFd);
    }
  }

  void OnPollIn() override {
    if (mdPhase != eHttpPhase_Written && mdPhase != eHttpPhase_HeadRead) return;
    if (!ReadAvailable()) return;
    // Cancelled from a callback: the cancel ended the exchange.
    if (mdPhase <= eHttpPhase_HeadRead || mdPhase == eHttpPhase_Cancelled) return;
    if (mdPhase == eHttpPhase_Malformed) return FailExchange();
    if (FollowsRedirect()) return Redirect();
    // Closed before the callbacks hear of it, so no registration is left behind when they run.
    CloseSocket();
    ChangeState(eHttpState_Complete);
    ChangeState(eHttpState_Closed);
  }

  void OnPollTimeout(unsigned) override {
    piPrintConsole(eLogLevel_Error, "HTTP ASYNC REQUEST >> (%d)timeout.", mFd);
    FailExchange();
  }

 protected:
  void CloseSocket() override {
    if (!piIsValidSocket(mFd)) return;
    // Taken off the poller before closing: the platform may hand the same number to a new socket,
    // and the removal would then hit that one.
    if (!mptrPoll.IsNull()) mptrPoll->RemoveEvents(mFd, ePollEvent_All);
    piCloseSocket(mFd);
    mFd = -1;
  }

 private:
  // Connects, builds the request and registers the socket for writing.
  bool Start(const cStringUTF8& url) {
    if (!Connect(url.c_str())) return false;
    // Connecting was allowed to block; from here on the handlers run on the poller's thread, which
    // a blocking send or receive would hold up.
    if (!piSetSocketNonBlocking(mFd, true)) {
      CloseSocket();
      return false;
    }
    mdPhase = eHttpPhase_Connected;
    if (!BuildRequest(url.c_str())) {
      CloseSocket();
      return false;
    }
    mptrRequestStream->Seek(0, eStreamSeek_Begin);
    mTarget = url;
    // Registered last, so the first notification finds the request built and rewound.
    mptrPoll->AddEvents(mFd, kWantWrite, this);
    mptrPoll->SetPollTimer(mFd, clamp::MulSaturate(mIntervalMs, 1000ull));
    mptrPoll->SetPollTimeout(mFd, kTimeoutWhileWriting, clamp::MulSaturate(mTimeoutMs, 1000ull));
    return true;
  }

  void FailExchange() {
    CloseSocket();
    // This phase passes neither handler's check, so a notification already under way cannot revive
    // the exchange.
    mdPhase = eHttpPhase_Malformed;
    ChangeState(eHttpState_Failed);
    ChangeState(eHttpState_Closed);
  }

  // Reads what the socket holds (up to the receive limit); false when the
  // exchange ended here or must wait for the next notification.
  bool ReadAvailable() {
    // Counted afresh in each call: the limit bounds one notification's reading, not the whole
    // response.
    long long received = 0;
    char piece[kAsyncTransferChunk];
    while (piIsValidSocket(mFd)) {
      const int count = piReceive(mFd, piece, sizeof piece);
      if (count > 0) {
        UpdateTracker(NowMs());
        CountBytes(static_cast<unsigned long long>(count));
        FeedDecoder(piece, static_cast<unsigned>(count));
        received += count;
        const int state = mptrDecoder->GetState();
        // The limit is checked after a piece is decoded, so it can be overshot: with 10000, one
        // piece of 8192 goes on and a second ends the call at 16384. A limit of 0 or less means
        // none.
        if ((mlldReceiveLimit > 0 && received >= mlldReceiveLimit) || state == eHttpDecoderState_Done ||
            state == eHttpDecoderState_Error || mbPaused || mdPhase == eHttpPhase_Malformed) {
          return true;
        }
      } else if (count == 0) {
        piPrintConsole(eLogLevel_Warning, "HTTP ASYNC REQUEST >> (%d)Server close connection.", mFd);
        CloseSocket();
        // The end of the connection can itself end a body, so the decoder is told before the phase
        // is judged. A phase still at HeadRead or below then means a response cut short.
        mptrDecoder->Finish();
        if (mdPhase == eHttpPhase_Malformed || mdPhase <= eHttpPhase_HeadRead) {
          FailExchange();
          return false;
        }
        return true;
      } else if (piGetErrno() == ePiErrno_Interrupted) {
        continue;
      } else if (piGetErrno() == ePiErrno_TryAgain) {
        // The socket is drained for now; it stays registered and the exchange goes on later.
        return false;
      } else {
        piPrintConsole(eLogLevel_Error, "HTTP ASYNC REQUEST >> (%d)error:%d, platform errno:%d", mFd,
                       static_cast<int>(piGetErrno()), piGetPlatformErrno());
        if (mdPhase <= eHttpPhase_HeadRead) {
          FailExchange();
        } else {
          CloseSocket();
        }
        return false;
      }
    }
    // Reached when the socket was closed during the loop, as by a callback; OnPollIn then judges
    // by the phase.
    return true;
  }

  // Running out of redirects fails the exchange here, unlike the blocking request.
  void Redirect() {
    // With a maximum of 5, five redirects are followed and a sixth fails the exchange.
    if (mluRedirects >= mluMaxRedirect) return FailExchange();
    // Read before Reset, which prepares the request for a new response.
    const cStringUTF8 location = mptrDecoder->GetResponseHeader("Location");
    // A target that is not allowed is no failure: the redirect response itself becomes the result.
    if (!RedirectAllowed(mTarget, location)) {
      CloseSocket();
      ChangeState(eHttpState_Complete);
      ChangeState(eHttpState_Closed);
      return;
    }
    Reset();
    // This connects on the poller's thread, so each hop holds up the poller's other sockets until
    // the connection stands or fails.
    if (!Start(location)) {
      ChangeState(eHttpState_Failed);
      ChangeState(eHttpState_Closed);
      return;
    }
    ++mluRedirects;
  }

  unsigned mluRedirects = 0;
  bool mbPaused = false;
  cSmartPtr<iPoll> mptrPoll;
  long long mlldReceiveLimit = -1;
  // The address of the current hop, against which the next redirect is judged; mUrl is not changed
  // by redirects here.
  cStringUTF8 mTarget;
};

}  // namespace

iAsyncHttpRequest* piCreateAsyncHttpRequest(unsigned flags) {
  // Running out of memory gives a null pointer here instead of an exception, the same answer as a
  // failed InitCore.
  cSmartPtr<cAsyncHttpRequest> request(new (std::nothrow) cAsyncHttpRequest(flags));
  if (request.IsNull() || !request->InitCore()) return nullptr;
  return request.PtrAndSetNull();
}

}  // namespace nspi
