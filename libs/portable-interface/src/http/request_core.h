// What the blocking and the poll-driven HTTP request share: the speed
// tracker, opening, headers, forms, building the request text, connecting,
// states, callbacks and the response decoder's events. The transfer loops
// live in the two request classes.
#pragma once

#include "pi/network/HttpLexer.h"
#include "pi/network/HttpRequest.h"
#include "pi/network/Url.h"
#include "pi/required/List.h"

namespace nspi {

// Transfer speed: an exponentially weighted average of the bytes counted per
// update interval.
class cSpeedTracker {
 public:
  virtual ~cSpeedTracker() {}
  virtual void OnUpdateTrackerSpeed(unsigned long long speed) = 0;

  void RestartTracker();
  // With nowMs more than the interval after the last update: computes the new
  // speed from the bytes counted since, reports it and starts a new interval.
  void UpdateTracker(unsigned long long nowMs);
  void CountBytes(unsigned long long bytes) { mBytes += bytes; }

  unsigned long long mIntervalMs = 100;
  double mWeight = 0.5;
  unsigned long long mLastUpdateMs = 0;
  unsigned long long mBytes = 0;
  unsigned long long mSpeed = 0;
};

// Transfer phases.
enum {
  eHttpPhase_Idle = 0,
  eHttpPhase_Connected = 1,
  eHttpPhase_Written = 2,
  eHttpPhase_HeadRead = 3,
  eHttpPhase_Done = 4,
  eHttpPhase_Cancelled = 5,
  eHttpPhase_Malformed = 6,
};

class cHttpDecoderCallback;

class cHttpRequestCore : public cSpeedTracker {
 public:
  cHttpRequestCore(iHttpRequest* self, unsigned flags);
  ~cHttpRequestCore() override;
  cHttpRequestCore(const cHttpRequestCore&) = delete;
  cHttpRequestCore& operator=(const cHttpRequestCore&) = delete;

  // False when the decoder or the stream groups cannot be made.
  bool InitCore();

  bool Open(int method, const char* pszUrl, unsigned long long timeoutMs);
  bool AddRequestHeader(const char* pszName, const char* pszValue);
  void RemoveRequestHeader(const char* pszName) { mHeaders.Remove(pszName); }
  void ClearRequestHeaders() { mHeaders.Clear(); }
  int GetStatusCode() { return mptrDecoder->GetStatusCode(); }
  cStringUTF8 GetResponseHeader(const char* pszName) { return mptrDecoder->GetResponseHeader(pszName); }
  bool HasResponseHeader(const char* pszName) { return mptrDecoder->HasResponseHeader(pszName); }
  unsigned GetResponseHeaderCount() { return mptrDecoder->GetResponseHeaderCount(); }
  cStringUTF8 GetResponseHeaderName(unsigned i) { return mptrDecoder->GetResponseHeaderName(i); }
  void AddForm(bool multipart);
  bool AddTextField(const char* pszName, const char* pszValue);
  bool AddFileField(const char* pszName, const char* pszFileName, const char* pszContentType, iStream* pContent);
  void AddCallback(iHttpRequestCallback* pCb);
  void RemoveCallback(iHttpRequestCallback* pCb);
  void ClearCallbacks();
  int GetState() const { return mdHttpState; }
  cStringUTF8 GetRequestUri() const { return mUrl; }
  cStringUTF8 GetResponseText() const { return mResponseText; }
  void SetFlags(unsigned flags) { mluFlags = flags; }
  unsigned GetFlags() const { return mluFlags; }
  void SetMaxRedirect(unsigned count) { mluMaxRedirect = count; }
  unsigned GetMaxRedirect() const { return mluMaxRedirect; }
  int GetSocket() const { return mFd; }
  void Cancel();
  void SetSpeedUpdateInterval(unsigned long long intervalMs) { mIntervalMs = intervalMs; }
  void SetSpeedWeight(double dbWeight);
  void OnUpdateTrackerSpeed(unsigned long long speed) override;
  virtual void Reset();

  // Feeds received bytes to the decoder. An interim answer (1xx other than
  // 101) is passed over and the decoder starts on the next one: the final
  // answer is the response. More than kMaxInterimAnswers fail the exchange.
  void FeedDecoder(const char* data, unsigned size);
  static constexpr unsigned kMaxInterimAnswers = 16;

  // Decoder events, through the adaptor.
  void OnDecoderState(int state);
  void OnDecoderBody(const char* data, unsigned size);

 protected:
  bool FollowsRedirect() const;
  // The decoder holds the head of an interim answer (1xx other than 101).
  bool HoldsInterimAnswer() const;
  void ChangeState(int state);
  virtual void CloseSocket();
  // Resolves the URL's host and connects a new socket (left blocking) within
  // the time-out; false with no socket left.
  bool Connect(const char* pszUrl);
  // Makes the request text for the target URL into the request stream.
  bool BuildRequest(const char* pszUrl);
  // A redirect from `from` to `to` may be followed: a POST only to the same
  // host and port, so a form (log files) never goes to another server.
  bool RedirectAllowed(const cStringUTF8& from, const cStringUTF8& to) const;
  // The time-out given to Open has passed since `lastProgressMs` (never
  // without a time-out).
  bool DeadlinePassed(unsigned long long lastProgressMs) const;
  // Empties the form content and the request stream.
  void DropBodies();
  static unsigned long long NowMs();

  iHttpRequest* mpSelf;
  unsigned mluMaxRedirect = 10;
  int mdPhase = eHttpPhase_Idle;
  unsigned mluInterimAnswers = 0;
  int mFd = -1;
  cStringUTF8 mUrl;
  int mdHttpState = eHttpState_None;
  int mdMethod = eHttpMethod_Get;
  cHttpHeaderMap mHeaders;
  cStringUTF8 mResponseText;
  unsigned long long mTimeoutMs = 0;
  unsigned mluFlags;
  cSmartPtr<iHttpResponseDecoder> mptrDecoder;
  cList<cSmartPtr<iHttpRequestCallback>> mCallbacks;
  bool mbHasForm = false;
  bool mbMultiPart = false;
  bool mbFormClosed = false;
  cStringUTF8 mBoundary;
  cSmartPtr<iStreamGroup> mptrFormContent;
  cSmartPtr<iStreamGroup> mptrRequestStream;
  cSmartPtr<cHttpDecoderCallback> mptrDecoderCallback;
};

// Forwards the decoder's events to its request (a plain pointer: the request
// owns the adaptor and unregisters it before it goes).
class cHttpDecoderCallback
    : public cIRefObjectImpl<iHttpDecoderCallback, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  explicit cHttpDecoderCallback(cHttpRequestCore* request) : mpRequest(request) {}
  void OnHttpDecodeStateChange(int state) override { mpRequest->OnDecoderState(state); }
  void OnHttpDecodeBody(const char* data, unsigned size) override { mpRequest->OnDecoderBody(data, size); }

 private:
  cHttpRequestCore* mpRequest;
};

// The interface I forwarded to the core; E is a further interface (the
// poll-driven request's iPollEvent) or a placeholder.
template <class I, class E>
class cHttpRequestImpl : public cIRefObjectImpl<I, E, iPlaceHolder2, iPlaceHolder3>, public cHttpRequestCore {
 public:
  explicit cHttpRequestImpl(unsigned flags) : cHttpRequestCore(this, flags) {}

  bool Open(int method, const char* pszUrl, unsigned long long timeoutMs) override {
    return cHttpRequestCore::Open(method, pszUrl, timeoutMs);
  }
  bool AddRequestHeader(const char* pszName, const char* pszValue) override {
    return cHttpRequestCore::AddRequestHeader(pszName, pszValue);
  }
  void RemoveRequestHeader(const char* pszName) override { cHttpRequestCore::RemoveRequestHeader(pszName); }
  void ClearRequestHeaders() override { cHttpRequestCore::ClearRequestHeaders(); }
  int GetStatusCode() override { return cHttpRequestCore::GetStatusCode(); }
  cStringUTF8 GetResponseHeader(const char* pszName) override { return cHttpRequestCore::GetResponseHeader(pszName); }
  bool HasResponseHeader(const char* pszName) override { return cHttpRequestCore::HasResponseHeader(pszName); }
  unsigned GetResponseHeaderCount() override { return cHttpRequestCore::GetResponseHeaderCount(); }
  cStringUTF8 GetResponseHeaderName(unsigned i) override { return cHttpRequestCore::GetResponseHeaderName(i); }
  void AddForm(bool multipart) override { cHttpRequestCore::AddForm(multipart); }
  bool AddTextField(const char* pszName, const char* pszValue) override {
    return cHttpRequestCore::AddTextField(pszName, pszValue);
  }
  bool AddFileField(const char* pszName, const char* pszFileName, const char* pszContentType,
                    iStream* pContent) override {
    return cHttpRequestCore::AddFileField(pszName, pszFileName, pszContentType, pContent);
  }
  void AddCallback(iHttpRequestCallback* pCb) override { cHttpRequestCore::AddCallback(pCb); }
  void RemoveCallback(iHttpRequestCallback* pCb) override { cHttpRequestCore::RemoveCallback(pCb); }
  void ClearCallbacks() override { cHttpRequestCore::ClearCallbacks(); }
  int GetState() override { return cHttpRequestCore::GetState(); }
  cStringUTF8 GetRequestUri() override { return cHttpRequestCore::GetRequestUri(); }
  cStringUTF8 GetResponseText() override { return cHttpRequestCore::GetResponseText(); }
  void SetFlags(unsigned flags) override { cHttpRequestCore::SetFlags(flags); }
  unsigned GetFlags() override { return cHttpRequestCore::GetFlags(); }
  void SetMaxRedirect(unsigned count) override { cHttpRequestCore::SetMaxRedirect(count); }
  unsigned GetMaxRedirect() override { return cHttpRequestCore::GetMaxRedirect(); }
  int GetSocket() override { return cHttpRequestCore::GetSocket(); }
  void Cancel() override { cHttpRequestCore::Cancel(); }
  void SetSpeedUpdateInterval(unsigned long long intervalMs) override {
    cHttpRequestCore::SetSpeedUpdateInterval(intervalMs);
  }
  void SetSpeedWeight(double dbWeight) override { cHttpRequestCore::SetSpeedWeight(dbWeight); }
};

}  // namespace nspi
