/*
 * Holds one HTTP GET or POST exchange and the steps that carry it out. InitCore creates the
 * decoder and the streams that the other steps use, so it must succeed first. Open clears the
 * previous request, the header and form calls collect the new one, BuildRequest turns them into
 * one stream, and Connect opens the socket. FeedDecoder hands received bytes to the response
 * decoder, which reports back through OnDecoderState and OnDecoderBody; these move the transfer
 * phase on and tell the registered callbacks.
 */
#include "request_core.h"

#include <string.h>
#include <strings.h>

#include <new>
#include <string>
#include <vector>

#include "clamp/clamp.h"
#include "pi/network/Socket.h"
#include "pi/required/Diagnostics.h"
#include "pi/required/Timer.h"

namespace nspi {
namespace {

constexpr int kFirstInterimStatus = 100;
constexpr int kLastInterimStatus = 199;
constexpr int kStatusSwitchingProtocols = 101;
constexpr int kStatusMovedPermanently = 301;
constexpr int kStatusFound = 302;
constexpr double kRequestSpeedWeight = 0.04;

// A text that cannot end a line it is written into.
bool IsSingleLine(const char* text) { return strpbrk(text, "\r\n") == nullptr; }

// A quoted-string of a Content-Disposition parameter: '"' and '\' escaped.
std::string Quoted(const char* text) {
  std::string out;
  // Without the backslash a '"' in a name would end the quoted string early: a"b becomes a\"b.
  for (const char* p = text; *p; ++p) {
    if (*p == '"' || *p == '\\') out += '\\';
    out += *p;
  }
  return out;
}

cSmartPtr<iStream> TextStream(const std::string& text) {
  return cSmartPtr<iStream>(piCreateMemoryStreamCopy(text.data(), static_cast<unsigned>(text.size())));
}

cSmartPtr<iUrl> ParseUrl(const char* text) {
  return cSmartPtr<iUrl>(piCreateUrl(text, static_cast<unsigned>(strlen(text))));
}

}  // namespace

void cSpeedTracker::RestartTracker() {
  mBytes = 0;
  mSpeed = 0;
  mLastUpdateMs = piGetUpTimeUS() / 1000;
}

void cSpeedTracker::UpdateTracker(unsigned long long nowMs) {
  // The first test keeps the unsigned subtraction from wrapping when the clock value is not newer.
  // The second waits until more than one interval has gone by, which also keeps elapsed above 0
  // for the division.
  if (nowMs <= mLastUpdateMs || nowMs - mLastUpdateMs <= mIntervalMs) return;
  const unsigned long long elapsed = nowMs - mLastUpdateMs;
  const unsigned long long rate = mBytes * 1000 / elapsed;
  // Moving average in bytes per second. 50000 bytes in 2000 ms are a rate of 25000; with weight
  // 0.04 and an old speed of 10000 the new speed is about 10600.
  mSpeed = static_cast<unsigned long long>(static_cast<double>(rate) * mWeight +
                                           static_cast<double>(mSpeed) * (1.0 - mWeight));
  // The bytes counted so far are used up; the next rate covers only what arrives from here on.
  mBytes = 0;
  mLastUpdateMs = nowMs;
  OnUpdateTrackerSpeed(mSpeed);
}

cHttpRequestCore::cHttpRequestCore(iHttpRequest* self, unsigned flags) : mpSelf(self), mluFlags(flags) {
  mWeight = kRequestSpeedWeight;
}

cHttpRequestCore::~cHttpRequestCore() {
  ClearCallbacks();
  // The decoder callback was built with a pointer to this object, so it must leave the decoder
  // before the object is gone. Both may be null when InitCore did not succeed.
  if (!mptrDecoder.IsNull() && !mptrDecoderCallback.IsNull()) mptrDecoder->RemoveCallback(mptrDecoderCallback);
  if (piIsValidSocket(mFd)) piCloseSocket(mFd);
}

bool cHttpRequestCore::InitCore() {
  mptrDecoder = piCreateHttpResponseDecoder();
  mptrFormContent = piCreateStreamGroup();
  mptrRequestStream = piCreateStreamGroup();
  mptrDecoderCallback = new (std::nothrow) cHttpDecoderCallback(this);
  // Checked together before AddCallback, so nothing is registered when one of the four could not
  // be created.
  if (mptrDecoder.IsNull() || mptrFormContent.IsNull() || mptrRequestStream.IsNull() ||
      mptrDecoderCallback.IsNull()) {
    return false;
  }
  mptrDecoder->AddCallback(mptrDecoderCallback);
  return true;
}

unsigned long long cHttpRequestCore::NowMs() { return piGetUpTimeUS() / 1000; }

bool cHttpRequestCore::Open(int method, const char* pszUrl, unsigned long long timeoutMs) {
  piAssert(method == eHttpMethod_Get || method == eHttpMethod_Post, false);
  piAssert(pszUrl != NULL, false);
  mHeaders.Clear();
  mdHttpState = eHttpState_None;
  mdMethod = method;
  mUrl = pszUrl;
  mTimeoutMs = timeoutMs;
  mbHasForm = false;
  mbMultiPart = false;
  mbFormClosed = false;
  mptrDecoder->Reset();
  // The decoder is told the method again after each Reset, here, in Reset and between interim
  // answers. The method matters to a decoder because it bears on whether an answer has a body.
  mptrDecoder->SetRequestMethod(method);
  DropBodies();
  mBoundary.Clear();
  // Comes last, so callbacks told of the Open state find the old headers, form and bodies already
  // gone.
  ChangeState(eHttpState_Open);
  return true;
}

bool cHttpRequestCore::AddRequestHeader(const char* pszName, const char* pszValue) {
  piAssertInvalidArgument(pszName != NULL, false);
  piAssertInvalidArgument(pszValue != NULL, false);
  // A CR or LF would end the header line and let the rest of the text stand as a line of its own.
  piAssertInvalidArgument(IsSingleLine(pszName) && IsSingleLine(pszValue), false);
  // The first ':' ends the name on the wire, so a name that holds one would be read as a shorter
  // name.
  piAssertInvalidArgument(pszName[0] != '\0' && strchr(pszName, ':') == nullptr, false);
  // The map ignores letter case, so setting a name again replaces its value and keeps its place.
  mHeaders.Set(pszName, pszValue);
  return true;
}

void cHttpRequestCore::AddForm(bool multipart) {
  // The first call fixes the kind of form; later ones change nothing until Open clears mbHasForm.
  if (mbHasForm) return;
  mbHasForm = true;
  mbMultiPart = multipart;
  if (multipart) mBoundary = kHttpFormBoundary;
}

bool cHttpRequestCore::AddTextField(const char* pszName, const char* pszValue) {
  piAssert(pszName != NULL, false);
  piAssert(mbHasForm, false);
  piAssertInvalidArgument(IsSingleLine(pszName), false);
  const char* value = pszValue ? pszValue : "";
  std::string text;
  if (mbMultiPart) {
    // One part: the boundary line, its header, a blank line and the value. The last line break
    // separates the value from the next boundary.
    text = "--" + std::string(mBoundary.c_str()) + "\r\nContent-Disposition: form-data; name=\"" + Quoted(pszName) +
           "\"\r\n\r\n" + value + "\r\n";
  } else {
    // The size tells whether this is the first field, as a stored field holds at least its "=".
    // The fields a=1 and b=2 become "a=1" and "&b=2".
    text = mptrFormContent->GetSize() == 0 ? "" : "&";
    text += piUrlEncode(pszName, static_cast<unsigned>(strlen(pszName))).c_str();
    text += "=";
    text += piUrlEncode(value, static_cast<unsigned>(strlen(value))).c_str();
  }
  cSmartPtr<iStream> ptrContent = TextStream(text);
  piAssert(!ptrContent.IsNull(), false);
  mptrFormContent->Push(ptrContent);
  return true;
}

bool cHttpRequestCore::AddFileField(const char* pszName, const char* pszFileName, const char* pszContentType,
                                    iStream* pContent) {
  piAssert(pszName != NULL, false);
  piAssert(pszFileName != NULL, false);
  piAssert(pszContentType != NULL, false);
  piAssert(pContent != NULL, false);
  // A file can only travel in a multipart form, so AddForm(true) must come first.
  piAssert(mbMultiPart, false);
  piAssert(mbHasForm, false);
  piAssertInvalidArgument(IsSingleLine(pszName) && IsSingleLine(pszFileName) && IsSingleLine(pszContentType), false);
  const std::string head = "--" + std::string(mBoundary.c_str()) + "\r\nContent-Disposition: form-data; name=\"" +
                           Quoted(pszName) + "\"; filename=\"" + Quoted(pszFileName) + "\"\r\nContent-Type: " +
                           pszContentType + "\r\n\r\n";
  cSmartPtr<iStream> ptrContent = TextStream(head);
  piAssert(!ptrContent.IsNull(), false);
  // Both text pieces are made before the first Push, so running out of memory cannot leave a part
  // without its end in the form.
  cSmartPtr<iStream> lineEnd = TextStream("\r\n");
  if (lineEnd.IsNull()) return false;
  mptrFormContent->Push(ptrContent);
  // The caller's stream itself joins the group; its bytes are not read here.
  mptrFormContent->Push(pContent);
  mptrFormContent->Push(lineEnd);
  return true;
}

void cHttpRequestCore::AddCallback(iHttpRequestCallback* pCb) {
  piAssertInvalidArgument(pCb != NULL);
  for (cList<cSmartPtr<iHttpRequestCallback>>::Node* node = mCallbacks.GetHead()->mptrNext;
       node != mCallbacks.GetHead(); node = node->mptrNext) {
    // The same callback is kept once, so it gets each notice once.
    if (node->mValue == pCb) return;
  }
  cSmartPtr<cList<cSmartPtr<iHttpRequestCallback>>::Node> node(
      new (std::nothrow) cList<cSmartPtr<iHttpRequestCallback>>::Node(cSmartPtr<iHttpRequestCallback>(pCb)));
  piAssert(!node.IsNull());
  mCallbacks.Push(node);
}

void cHttpRequestCore::RemoveCallback(iHttpRequestCallback* pCb) {
  piAssertInvalidArgument(pCb != NULL);
  for (cList<cSmartPtr<iHttpRequestCallback>>::Node* node = mCallbacks.GetHead()->mptrNext;
       node != mCallbacks.GetHead(); node = node->mptrNext) {
    if (node->mValue == pCb) {
      mCallbacks.Remove(node);
      return;
    }
  }
}

void cHttpRequestCore::ClearCallbacks() { mCallbacks.Clear(); }

void cHttpRequestCore::Cancel() {
  CloseSocket();
  // Set before the callbacks are told, because FeedDecoder, OnDecoderState and OnDecoderBody stop
  // on this phase. A Cancel from inside a callback so ends the piece being decoded.
  mdPhase = eHttpPhase_Cancelled;
  // A state past Complete is kept, and no further notice goes out.
  if (mdHttpState <= eHttpState_Complete) ChangeState(eHttpState_Closed);
}

void cHttpRequestCore::SetSpeedWeight(double dbWeight) {
  piAssert(dbWeight > 0.0);
  mWeight = dbWeight;
}

namespace {

// The registered callbacks at the moment of a notice: a callback may add or
// remove callbacks while it is called.
std::vector<cSmartPtr<iHttpRequestCallback>> Snapshot(const cList<cSmartPtr<iHttpRequestCallback>>& callbacks) {
  // The smart pointers keep every callback alive until the notice is over. One that is removed
  // meanwhile is still called this time, and one that is added waits for the next notice.
  std::vector<cSmartPtr<iHttpRequestCallback>> out;
  const cList<cSmartPtr<iHttpRequestCallback>>::Node* head = callbacks.GetHead();
  for (const cList<cSmartPtr<iHttpRequestCallback>>::Node* node = head->mptrNext; node != head; node = node->mptrNext)
    out.push_back(node->mValue);
  return out;
}

}  // namespace

void cHttpRequestCore::OnUpdateTrackerSpeed(unsigned long long speed) {
  for (const cSmartPtr<iHttpRequestCallback>& cb : Snapshot(mCallbacks)) cb->OnHttpSpeedUpdate(mpSelf, speed);
}

// Makes the object ready to send again. The method, URL, headers and form content stay, so
// BuildRequest can put the same request together once more; only what belongs to the last transfer
// is dropped.
void cHttpRequestCore::Reset() {
  CloseSocket();
  mdPhase = eHttpPhase_Idle;
  mluInterimAnswers = 0;
  mResponseText.Clear();
  // Empties the outer group only; the form's pieces stay in mptrFormContent.
  mptrRequestStream->Clear();
  mptrDecoder->Reset();
  mptrDecoder->SetRequestMethod(mdMethod);
  RestartTracker();
}

bool cHttpRequestCore::FollowsRedirect() const {
  const int status = mptrDecoder->GetStatusCode();
  // Both conditions count: without the flag a 301 or 302 is handled like an ordinary answer.
  return (status == kStatusMovedPermanently || status == kStatusFound) && (mluFlags & eHttpFlag_FollowRedirects);
}

// True from the end of the head of a 1xx answer, such as 100, which a final answer follows. 101 is
// left out because the connection leaves HTTP after it, so no other answer comes.
bool cHttpRequestCore::HoldsInterimAnswer() const {
  const int status = mptrDecoder->GetStatusCode();
  const int state = mptrDecoder->GetState();
  return (state == eHttpDecoderState_Body || state == eHttpDecoderState_Done) && status >= kFirstInterimStatus &&
         status <= kLastInterimStatus && status != kStatusSwitchingProtocols;
}

void cHttpRequestCore::FeedDecoder(const char* data, unsigned size) {
  // One received piece can hold several answers. With a 25-byte "100 Continue" head followed by
  // 100 bytes of the final answer, the first round uses 25, the decoder is reset, and the second
  // round feeds the other 100.
  while (size > 0 && mdPhase != eHttpPhase_Cancelled) {
    const unsigned used = mptrDecoder->Feed(data, size);
    // Leaves when the answer is the final one, or when an interim one is still incomplete and goes
    // on in the next piece.
    if (!HoldsInterimAnswer() || mptrDecoder->GetState() != eHttpDecoderState_Done) return;
    // Bounds how long a server can put off its final answer. The count runs across pieces and goes
    // back to 0 only in Reset.
    if (++mluInterimAnswers > kMaxInterimAnswers) {
      piPrintConsole(eLogLevel_Error, "HTTP ASYNC REQUEST >> (%d)more than %u interim answers.", mFd,
                     kMaxInterimAnswers);
      mdPhase = eHttpPhase_Malformed;
      return;
    }
    mptrDecoder->Reset();
    mptrDecoder->SetRequestMethod(mdMethod);
    data += used;
    size -= used;
  }
}

// A cancelled exchange takes nothing more from its decoder: the rest of a
// piece being decoded when a callback cancelled neither reaches the callbacks
// nor moves the transfer phase on. A malformed one stays malformed: the end
// of the message, reached in the piece that passed a bound, completes nothing.
void cHttpRequestCore::OnDecoderState(int state) {
  if (mdPhase == eHttpPhase_Cancelled || mdPhase == eHttpPhase_Malformed) return;
  // An interim answer moves nothing on: the final one follows it.
  if (HoldsInterimAnswer()) return;
  if (state == eHttpDecoderState_Body) {
    mdPhase = eHttpPhase_HeadRead;
    // A redirect that will be followed is not announced as Receiving, since its body is not the
    // answer that was asked for.
    if (!FollowsRedirect()) ChangeState(eHttpState_Receiving);
  } else if (state == eHttpDecoderState_Done) {
    mdPhase = eHttpPhase_Done;
  } else if (state == eHttpDecoderState_Error) {
    mdPhase = eHttpPhase_Malformed;
  }
}

void cHttpRequestCore::OnDecoderBody(const char* data, unsigned size) {
  if (size == 0 || mdPhase == eHttpPhase_Cancelled) return;
  if (mluFlags & eHttpFlag_KeepResponseText) {
    // Added in 64 bits, so the sum cannot wrap below the limit. A text of exactly the limit is
    // accepted; a piece that would pass it is neither stored nor handed to the callbacks.
    if (mResponseText.BufferSize() + static_cast<unsigned long long>(size) > kHttpMaxResponseText) {
      piPrintConsole(eLogLevel_Error, "HTTP ASYNC REQUEST >> (%d)response text over %u bytes.", mFd,
                     kHttpMaxResponseText);
      mdPhase = eHttpPhase_Malformed;
      return;
    }
    mResponseText.AppendArray(data, size);
  }
  for (const cSmartPtr<iHttpRequestCallback>& cb : Snapshot(mCallbacks)) cb->OnHttpReceive(mpSelf, data, size);
}

void cHttpRequestCore::ChangeState(int state) {
  // Stored first, since the notice carries no state and a callback has to ask for it.
  mdHttpState = state;
  for (const cSmartPtr<iHttpRequestCallback>& cb : Snapshot(mCallbacks)) cb->OnHttpStateChange(mpSelf);
}

void cHttpRequestCore::CloseSocket() {
  if (!piIsValidSocket(mFd)) return;
  piCloseSocket(mFd);
  // Marks the socket as closed, so a second call or the destructor does not close a descriptor
  // number that the system has given out again.
  mFd = -1;
}

void cHttpRequestCore::DropBodies() {
  mptrFormContent->Clear();
  mptrRequestStream->Clear();
}

// Tries the host's addresses in turn until one connects. On success mFd is a connected, blocking
// socket. mFd is overwritten on the way, so an earlier socket has to be closed before, as Reset
// does.
bool cHttpRequestCore::Connect(const char* pszUrl) {
  piAssert(pszUrl != NULL, false);
  const unsigned luSize = static_cast<unsigned>(strlen(pszUrl));
  piAssertInvalidArgument(luSize > 0, false);
  cSmartPtr<iUrl> url = ParseUrl(pszUrl);
  if (url.IsNull()) return false;
  const cStringUTF8 host = url->GetHost();
  piPrintConsole(eLogLevel_Info, "HTTP ASYNC REQUEST >> (%d)Resolve domain '%s' begin.", mFd, host.c_str());
  cDNSResolver resolver;
  if (!resolver.Resolve(host.c_str())) {
    piPrintConsole(eLogLevel_Error, "HTTP ASYNC REQUEST >> (%d)Resolve domain '%s' failed.", mFd, host.c_str());
    return false;
  }
  piPrintConsole(eLogLevel_Info, "HTTP ASYNC REQUEST >> (%d)Resolve domain '%s' end.", mFd, host.c_str());
  // A fresh socket for every address: a socket whose connect failed is not
  // used again.
  for (cStringUTF8 address = resolver.Next(); !address.Empty(); address = resolver.Next()) {
    const int fd = piCreateSocket(AF_INET, SOCK_STREAM);
    if (!piIsValidSocket(fd)) return false;
    // Milliseconds times 1000, held at the largest value where the product would overflow. A
    // socket that cannot be set up ends the whole attempt; only a failed connect goes on to the
    // next address.
    if (!piSetSocketTimeout(fd, eSocketTimeout_Send | eSocketTimeout_Receive, clamp::MulSaturate(mTimeoutMs, 1000ull)) ||
        !piSetSocketNonBlocking(fd, true)) {
      piCloseSocket(fd);
      return false;
    }
    // Set before the connect, so the log lines and CloseSocket below work on the new socket.
    mFd = fd;
    sockaddr_in target;
    piInitSocketAddress(&target, piIPv4FromString(address.c_str()), url->GetPort());
    piPrintConsole(eLogLevel_Info, "HTTP ASYNC REQUEST >> (%d)connect to '%s' begin.", mFd, address.c_str());
    if (piConnect(mFd, reinterpret_cast<sockaddr*>(&target), sizeof target, mTimeoutMs)) {
      piPrintConsole(eLogLevel_Info, "HTTP ASYNC REQUEST >> (%d)connect to '%s' end.", mFd, address.c_str());
      // Non-blocking mode serves only the connect with its time limit; later transfers use the
      // socket's send and receive time-outs.
      if (piSetSocketNonBlocking(mFd, false)) return true;
      CloseSocket();
      return false;
    }
    piPrintConsole(eLogLevel_Error, "HTTP ASYNC REQUEST >> (%d)connect to '%s' failed\xef\xbc\x8c timeout:%lluMS.", mFd,
                   address.c_str(), mTimeoutMs);
    CloseSocket();
  }
  return false;
}

bool cHttpRequestCore::BuildRequest(const char* pszUrl) {
  // The closing boundary is added once. The flag keeps a second build of the same form, for a
  // resend, from adding another.
  if (mbHasForm && mbMultiPart && !mbFormClosed) {
    cSmartPtr<iStream> ptrLastPart = TextStream("--" + std::string(mBoundary.c_str()) + "--\r\n");
    piAssert(!ptrLastPart.IsNull(), false);
    mptrFormContent->Push(ptrLastPart);
    mbFormClosed = true;
  }
  cSmartPtr<iUrl> ptrUrl = ParseUrl(pszUrl);
  piAssert(!ptrUrl.IsNull(), false);
  // GetURL writes the path, the queries and the fragment, which is not sent.
  std::string target = ptrUrl->GetURL().c_str();
  const size_t hash = target.find('#');
  if (hash != std::string::npos) target.resize(hash);
  std::string host = ptrUrl->GetHost().c_str();
  // A Host header set by the caller replaces the URL's host. It is written right after the request
  // line, so the loop below passes over it.
  const cStringUTF8 hostHeader = mHeaders.Get("host");
  if (!hostHeader.Empty()) host = hostHeader.c_str();

  std::string head = std::string(mdMethod == eHttpMethod_Post ? "POST" : "GET") + " " + target +
                     " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n";
  for (unsigned i = 0; i < mHeaders.GetCount(); ++i) {
    const cStringUTF8 name = mHeaders.GetName(i);
    if (strcasecmp(name.c_str(), "host") == 0) continue;
    // With a form these two are derived from the form itself below; the caller's values would make
    // a second, conflicting pair.
    if (mbHasForm && (strcasecmp(name.c_str(), "Content-Type") == 0 || strcasecmp(name.c_str(), "Content-Length") == 0))
      continue;
    head += std::string(name.c_str()) + ": " + mHeaders.Get(name.c_str()).c_str() + "\r\n";
  }
  if (mbHasForm) {
    // Read after the closing boundary has been pushed, as the length must cover it.
    head += "Content-Length: " + std::to_string(mptrFormContent->GetSize()) + "\r\n";
    head += mbMultiPart ? "Content-Type: multipart/form-data; boundary=" + std::string(mBoundary.c_str()) + "\r\n"
                        : std::string("Content-Type: application/x-www-form-urlencoded\r\n");
  }
  head += "\r\n";
  // Counts the whole head with its blank line, and is checked before the request stream is
  // touched.
  if (head.size() > kHttpMaxRequestHead) {
    piPrintConsole(eLogLevel_Error, "HTTP ASYNC REQUEST >> request head of %zu bytes is over %u.", head.size(),
                   kHttpMaxRequestHead);
    piSetErrno(ePiErrno_InvalidArgument);
    return false;
  }
  cSmartPtr<iStream> ptrHeaders = TextStream(head);
  piAssert(!ptrHeaders.IsNull(), false);
  mptrRequestStream->Clear();
  mptrRequestStream->Push(ptrHeaders);
  if (mbHasForm) {
    // An earlier send leaves the form read to its end; without the rewind a resend would carry the
    // head and no body.
    mptrFormContent->Seek(0, eStreamSeek_Begin);
    mptrRequestStream->Push(mptrFormContent);
  }
  return true;
}

// A GET may go anywhere. A POST carries its form along, so it follows only to the same host,
// compared without letter case, and the same port.
bool cHttpRequestCore::RedirectAllowed(const cStringUTF8& from, const cStringUTF8& to) const {
  if (mdMethod != eHttpMethod_Post) return true;
  cSmartPtr<iUrl> source = ParseUrl(from.c_str());
  cSmartPtr<iUrl> target = ParseUrl(to.c_str());
  if (source.IsNull() || target.IsNull()) return true;  // the connect refuses it
  if (strcasecmp(source->GetHost().c_str(), target->GetHost().c_str()) == 0 && source->GetPort() == target->GetPort())
    return true;
  piPrintConsole(eLogLevel_Error, "HTTP ASYNC REQUEST >> (%d)a POST is not redirected to another host.", mFd);
  return false;
}

bool cHttpRequestCore::DeadlinePassed(unsigned long long lastProgressMs) const {
  // A timeout of 0 means no deadline. With 3000 and the last progress at 10000, this turns true at
  // 13000. lastProgressMs must come from the same clock as NowMs and not lie ahead of it, since
  // the difference is unsigned.
  return mTimeoutMs > 0 && NowMs() - lastProgressMs >= mTimeoutMs;
}

}  // namespace nspi
