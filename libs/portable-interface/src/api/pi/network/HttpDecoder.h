// Incremental HTTP/1.x decoders, fed with whatever bytes arrive: the request
// decoder reads a request line and headers, the response decoder a status
// line, headers and the body. Progress and body pieces go to the registered
// callbacks, in the order of registration, on the thread that feeds.
//
// Feed returns how many of the bytes belong to the message: bytes after its
// end are left to the caller. Malformed input never fails a call: it moves
// the decoder to Error, which, like Done, is final until Reset.
//
// What the decoders hold to (beyond the grammar in the sources):
//   - lines of at most kHttpMaxLineLength bytes, a header block of at most
//     kHttpMaxHeaderBlock bytes and kHttpMaxHeaders header lines;
//   - header names of letters, digits, '-' and '_'; values of printable ASCII;
//   - a status line must carry a reason after its code, else the code is 0;
//   - response bodies: none for HEAD, 1xx, 204 and 304; "chunked" as the
//     only transfer coding (no extensions, no trailers); a 206 sized by its
//     Content-Range; else Content-Length (digits only, repeats must agree,
//     never beside a Transfer-Encoding); else the body runs until Finish.
//
// The callbacks are plain pointers: the caller keeps each alive while it is
// registered. The virtual slot orders below are fixed: never reorder.
#pragma once

#include "pi/required/RefObject.h"
#include "pi/required/String.h"

namespace nspi {

constexpr unsigned kHttpMaxHeaderBlock = 65536;
constexpr unsigned kHttpMaxHeaders = 100;

enum {
  eHttpDecoderState_Idle = -1,
  eHttpDecoderState_StartLine = 0,
  eHttpDecoderState_Headers = 1,
  eHttpDecoderState_Body = 2,
  eHttpDecoderState_Done = 3,
  eHttpDecoderState_Error = 4,
};

enum {
  eHttpMethod_Get = 1,
  eHttpMethod_Post = 2,
  eHttpMethod_Head = 3,
  eHttpMethod_Put = 4,
  eHttpMethod_Delete = 5,
  eHttpMethod_Trace = 6,
  eHttpMethod_Connect = 7,
  eHttpMethod_Other = 8,
};

class PI_PUBLIC iHttpDecoderCallback : public iRefObject {
 public:
  virtual void OnHttpDecodeStateChange(int) {}
  virtual void OnHttpDecodeBody(const char*, unsigned) {}
};

class PI_PUBLIC iHttpRequestDecoder : public iRefObject {
 public:
  virtual unsigned GetRequestHeaderCount() const = 0;
  virtual cStringUTF8 GetRequestHeaderName(unsigned i) const = 0;
  virtual cStringUTF8 GetRequestHeader(const char* pszName) const = 0;
  virtual bool HasRequestHeader(const char* pszName) const = 0;
  virtual void ClearRequestHeaders() = 0;
  virtual cStringUTF8 GetHttpVersion() const = 0;
  virtual cStringUTF8 GetRequestUri() const = 0;
  virtual int GetMethod() const = 0;
  virtual unsigned Feed(const char* pData, unsigned luSize) = 0;
  // The byte stream has ended: anything but Done becomes Error.
  virtual void Finish() = 0;
  virtual void AddCallback(iHttpDecoderCallback* pCb) = 0;
  virtual void RemoveCallback(iHttpDecoderCallback* pCb) = 0;
  virtual void ClearCallbacks() = 0;
  virtual int GetState() const = 0;
  // Back to Idle; the callbacks stay registered.
  virtual void Reset() = 0;
};

class PI_PUBLIC iHttpResponseDecoder : public iRefObject {
 public:
  virtual unsigned GetResponseHeaderCount() const = 0;
  virtual cStringUTF8 GetResponseHeaderName(unsigned i) const = 0;
  virtual cStringUTF8 GetResponseHeader(const char* pszName) const = 0;
  virtual bool HasResponseHeader(const char* pszName) const = 0;
  virtual void ClearResponseHeaders() = 0;
  virtual cStringUTF8 GetHttpVersion() const = 0;
  virtual int GetStatusCode() const = 0;
  virtual cStringUTF8 GetHttpReason() const = 0;
  virtual unsigned Feed(const char* pData, unsigned luSize) = 0;
  // The byte stream has ended: a body that runs until the close is Done,
  // anything else short of Done becomes Error.
  virtual void Finish() = 0;
  virtual void AddCallback(iHttpDecoderCallback* pCb) = 0;
  virtual void RemoveCallback(iHttpDecoderCallback* pCb) = 0;
  virtual void ClearCallbacks() = 0;
  virtual int GetState() const = 0;
  // Back to Idle; the callbacks and the request method stay.
  virtual void Reset() = 0;
  // The method of the request this answers (eHttpMethod_*, GET at first):
  // the answer to a HEAD has no body whatever its headers say.
  virtual void SetRequestMethod(int method) = 0;
};

// New decoders in state Idle, count 0.
PI_PUBLIC iHttpRequestDecoder* piCreateHttpRequestDecoder();
PI_PUBLIC iHttpResponseDecoder* piCreateHttpResponseDecoder();

}  // namespace nspi
