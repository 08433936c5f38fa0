// cHttpRequest: the whole exchange on the calling thread.
#include <poll.h>

#include <new>

#include "pi/network/Socket.h"
#include "request_core.h"

namespace nspi {
namespace {

constexpr unsigned kBlockingTransferChunk = 8192;
// The longest wait for room in the send buffer before the callbacks hear
// from the upload again.
constexpr int kWriteWaitMs = 100;

class cHttpRequest : public cHttpRequestImpl<iHttpRequest, iPlaceHolder1> {
 public:
  explicit cHttpRequest(unsigned flags) : cHttpRequestImpl(flags) {}

  bool Send() override {
    piAssert(mdHttpState == eHttpState_Open, false);
    cStringUTF8 target = mUrl;
    for (unsigned redirects = 0; redirects <= mluMaxRedirect; ++redirects) {
      Reset();
      if (!Connect(target.c_str())) return Fail();
      piClearErrno();
      mdPhase = eHttpPhase_Connected;
      if (!BuildRequest(target.c_str())) {
        piSetErrno(ePiErrno_InvalidArgument);
        return Fail();
      }
      if (!WriteRequest()) return Fail();
      if (mdHttpState <= eHttpState_Open) ChangeState(eHttpState_Sent);
      // A callback's Cancel fails the exchange even when the piece it came
      // with ended the response.
      if (!ReceiveResponse() || mdPhase == eHttpPhase_Malformed || mdPhase == eHttpPhase_Cancelled) return Fail();
      if (!FollowsRedirect()) break;
      const cStringUTF8 location = mptrDecoder->GetResponseHeader("Location");
      if (!RedirectAllowed(target, location)) break;
      target = location;
    }
    // Out of redirects: the last response stands, 301 or 302 included.
    DropBodies();
    ChangeState(eHttpState_Complete);
    ChangeState(eHttpState_Closed);
    return true;
  }

 private:
  bool Fail() {
    CloseSocket();
    ChangeState(eHttpState_Failed);
    ChangeState(eHttpState_Closed);
    DropBodies();
    return false;
  }

  // The request goes out as the socket takes it, waiting for room at most
  // kWriteWaitMs at a time: while a slowly reading peer holds the upload, the
  // callbacks still hear its speed, and one of them may cancel it.
  bool WriteRequest() {
    mptrRequestStream->Seek(0, eStreamSeek_Begin);
    if (!piSetSocketNonBlocking(mFd, true)) return false;
    RestartTracker();
    char piece[kBlockingTransferChunk];
    unsigned long long lastProgress = NowMs();
    while (!mptrRequestStream->End()) {
      const int read = mptrRequestStream->Read(piece, sizeof piece);
      if (read < 1) return false;
      for (int sent = 0; sent < read;) {
        if (mdPhase == eHttpPhase_Cancelled || !piIsValidSocket(mFd)) return false;
        const int result = piSend(mFd, piece + sent, static_cast<unsigned>(read - sent));
        if (result > 0) {
          sent += result;
          lastProgress = NowMs();
          CountBytes(static_cast<unsigned long long>(result));
        } else if (result < 0 && piGetErrno() == ePiErrno_TryAgain && !DeadlinePassed(lastProgress)) {
          pollfd room = {mFd, POLLOUT, 0};
          poll(&room, 1, kWriteWaitMs);
        } else if (!(result < 0 && piGetErrno() == ePiErrno_Interrupted)) {
          return false;
        }
        UpdateTracker(NowMs());
      }
    }
    return mdPhase != eHttpPhase_Cancelled && piIsValidSocket(mFd) && piSetSocketNonBlocking(mFd, false);
  }

  bool ReceiveResponse() {
    piAssert(piIsValidSocket(mFd), false);
    piClearErrno();
    RestartTracker();
    char piece[kBlockingTransferChunk];
    unsigned long long lastProgress = NowMs();
    for (;;) {
      const int received = piReceive(mFd, piece, sizeof piece);
      if (received > 0) {
        lastProgress = NowMs();
        UpdateTracker(lastProgress);
        CountBytes(static_cast<unsigned long long>(received));
        FeedDecoder(piece, static_cast<unsigned>(received));
        const int state = mptrDecoder->GetState();
        if (state == eHttpDecoderState_Done || state == eHttpDecoderState_Error || mdPhase == eHttpPhase_Malformed) {
          CloseSocket();
          return true;
        }
      } else if (received == 0) {
        mptrDecoder->Finish();
        CloseSocket();
        return true;
      } else if (piGetErrno() == ePiErrno_Interrupted ||
                 (piGetErrno() == ePiErrno_TryAgain && !DeadlinePassed(lastProgress))) {
        continue;
      } else {
        piPrintConsole(eLogLevel_Error, "HTTP ASYNC REQUEST >> (%d)error:%d, platform errno:%d", mFd,
                       static_cast<int>(piGetErrno()), piGetPlatformErrno());
        CloseSocket();
        return false;
      }
    }
  }
};

}  // namespace

iHttpRequest* piCreateHttpRequest(unsigned flags) {
  cSmartPtr<cHttpRequest> request(new (std::nothrow) cHttpRequest(flags));
  if (request.IsNull() || !request->InitCore()) return nullptr;
  return request.PtrAndSetNull();
}

}  // namespace nspi
