// The runtime's HTTP/1.1 client request: GET or POST over a new TCP
// connection per exchange ("Connection: close"), URL-encoded or multipart
// forms whose file parts are read from streams when the request is sent,
// redirects on demand (301 and 302, to the Location header's absolute URL),
// the response body kept as text on demand, and callbacks for every state
// change, body piece and speed update.
//
// iHttpRequest::Send runs the whole exchange on the calling thread.
// iAsyncHttpRequest::Send connects (blocking), then writes the request and
// reads the response step by step from the notifications of an iPoll, so
// one thread drives many requests; piCreatePoll makes the runtime's own
// poller over poll(2).
//
// What a request refuses (reported, the call fails): header names and
// values, form field names, file names and content types holding CR, LF or
// NUL; a request head longer than kHttpMaxRequestHead; a redirect of a POST
// to another host; a response body kept as text beyond kHttpMaxResponseText.
// A multipart part's name and file name have '"' and '\\' escaped. A socket
// time-out (error 11) is retried only until the time-out given to Open has
// passed since the last byte moved; then the exchange fails.
//
// States: 0 none, 1 open, 2 sent, 3 receiving, 4 complete, 5 closed,
// 6 failed. A finished exchange always ends at 5; the 4 or 6 just before it
// tells success from failure. The virtual slot orders below are fixed:
// never reorder.
#pragma once

#include "pi/network/HttpDecoder.h"
#include "pi/required/RefObject.h"
#include "pi/required/Stream.h"
#include "pi/required/String.h"

namespace nspi {

enum {
  eHttpFlag_KeepResponseText = 1,
  eHttpFlag_FollowRedirects = 2,
};

enum {
  eHttpState_None = 0,
  eHttpState_Open = 1,
  eHttpState_Sent = 2,
  eHttpState_Receiving = 3,
  eHttpState_Complete = 4,
  eHttpState_Closed = 5,
  eHttpState_Failed = 6,
};

// The request line and header lines must fit this many bytes.
constexpr unsigned kHttpMaxRequestHead = 8192;
// The most response body bytes kept as text (flag 1); more fails the exchange.
constexpr unsigned kHttpMaxResponseText = 16u << 20;
// The boundary of every multipart form.
constexpr char kHttpFormBoundary[] = "PIHTTPzEyMDUuRLBRFjvsa";

class iHttpRequest;

class PI_PUBLIC iHttpRequestCallback : public iRefObject {
 public:
  // After every state change; the new state is the request's GetState().
  virtual void OnHttpStateChange(iHttpRequest* pRequest) = 0;
  // One piece of response body (never empty).
  virtual void OnHttpReceive(iHttpRequest* pRequest, const char* pData, unsigned luSize) = 0;
  // The new transfer speed in bytes per second.
  virtual void OnHttpSpeedUpdate(iHttpRequest* pRequest, unsigned long long speed) = 0;
};

class PI_PUBLIC iHttpRequest : public iRefObject {
 public:
  virtual bool Open(int method, const char* pszUrl, unsigned long long timeoutMs) = 0;
  virtual bool Send() = 0;
  virtual bool AddRequestHeader(const char* pszName, const char* pszValue) = 0;
  virtual void RemoveRequestHeader(const char* pszName) = 0;
  virtual void ClearRequestHeaders() = 0;
  virtual int GetStatusCode() = 0;
  virtual cStringUTF8 GetResponseHeader(const char* pszName) = 0;
  virtual bool HasResponseHeader(const char* pszName) = 0;
  virtual unsigned GetResponseHeaderCount() = 0;
  virtual cStringUTF8 GetResponseHeaderName(unsigned i) = 0;
  virtual void AddForm(bool multipart) = 0;
  virtual bool AddTextField(const char* pszName, const char* pszValue) = 0;
  virtual bool AddFileField(const char* pszName, const char* pszFileName, const char* pszContentType,
                            iStream* pContent) = 0;
  virtual void AddCallback(iHttpRequestCallback* pCb) = 0;
  virtual void RemoveCallback(iHttpRequestCallback* pCb) = 0;
  virtual void ClearCallbacks() = 0;
  virtual int GetState() = 0;
  virtual cStringUTF8 GetRequestUri() = 0;
  virtual cStringUTF8 GetResponseText() = 0;
  virtual void SetFlags(unsigned flags) = 0;
  virtual unsigned GetFlags() = 0;
  virtual void SetMaxRedirect(unsigned count) = 0;
  virtual unsigned GetMaxRedirect() = 0;
  virtual int GetSocket() = 0;
  virtual void Cancel() = 0;
  virtual void SetSpeedUpdateInterval(unsigned long long intervalMs) = 0;
  virtual void SetSpeedWeight(double dbWeight) = 0;
};

// Notifications of a poller to the handler of one socket.
class PI_PUBLIC iPollEvent : public iRefObject {
 public:
  virtual void OnPollTimer(unsigned long long nowUs) {}
  virtual void OnPollIn() {}
  virtual void OnPollOut() {}
  virtual void OnPollError() {}
  virtual void OnPollTimeout(unsigned id) {}
};

enum {
  ePollEvent_In = 1,
  ePollEvent_Out = 2,
  ePollEvent_Error = 4,
  ePollEvent_HangUp = 8,
  ePollEvent_All = 15,
};

// An event poller: watches sockets for their handlers, with one periodic
// timer and one time-out per socket.
class PI_PUBLIC iPoll : public iRefObject {
 public:
  // OnPollTimer about once per period; a new call replaces the period.
  virtual void SetPollTimer(int fd, unsigned long long periodUs) = 0;
  // One OnPollTimeout(id) when the time runs out; replaces a pending one.
  virtual void SetPollTimeout(int fd, unsigned id, unsigned long long timeUs) = 0;
  // Waits up to timeoutMs for activity and delivers every due notification
  // on the calling thread; the number of sockets still watched.
  virtual int Run(unsigned long long timeoutMs) = 0;
  // Adds mask bits for the socket and sets its handler (retained).
  virtual void AddEvents(int fd, unsigned mask, iPollEvent* pHandler) = 0;
  // Removes mask bits; removing all four forgets the socket, its timer and
  // its time-out, and releases the handler.
  virtual void RemoveEvents(int fd, unsigned mask) = 0;
};

class PI_PUBLIC iAsyncHttpRequest : public iHttpRequest {
 public:
  virtual void AttachPoll(iPoll* pPoll) = 0;
  virtual void DetachPoll() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void SetReceiveLimit(long long limit) = 0;
};

// Count 0.
PI_PUBLIC iHttpRequest* piCreateHttpRequest(unsigned flags);
PI_PUBLIC iAsyncHttpRequest* piCreateAsyncHttpRequest(unsigned flags);
PI_PUBLIC iPoll* piCreatePoll();

}  // namespace nspi
