// The pieces the HTTP decoders are built from: the line lexer, the
// header-line splitter, the header map, the chunked-body decoder and the
// Range and Content-Range values.
//
// Limits: a line holds at most kHttpMaxLineLength bytes (its CR included);
// a chunk size fits 63 bits. Each piece is used by one thread at a time.
#pragma once

#include <stdint.h>

#include <string>

#include "pi/required/List.h"
#include "pi/required/Map.h"
#include "pi/required/RefObject.h"
#include "pi/required/String.h"

namespace nspi {

constexpr unsigned kHttpMaxLineLength = 8192;

class cHttpLexer;

class PI_PUBLIC iHttpLexerCallback {
 public:
  virtual ~iHttpLexerCallback() {}
  // One complete line without its CR LF (length 0 for the empty line).
  virtual void OnHttpLexerGetLine(cHttpLexer* lexer, const char* line, unsigned length) = 0;
};

// Cuts a byte stream into lines ended by CR LF; a bare LF or CR stays inside
// the line. The owner stops the lexer from inside the line callback (the
// line then stays in the buffer) and clears it when it starts over.
class PI_PUBLIC cHttpLexer : public cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cHttpLexer();

  // Takes bytes until the stop flag is set: returns the count up to and
  // including the LF of the line at which it was set, else `luSize`. A line
  // growing past kHttpMaxLineLength sets the stop flag and the overflow mark
  // and ends the call at the byte that did not fit.
  unsigned Feed(const char* pData, unsigned luSize);

  void SetCallback(iHttpLexerCallback* callback) { mpCallback = callback; }
  void SetStop(bool stop) { mbStop = stop; }
  bool IsStopped() const { return mbStop; }
  bool Overflowed() const { return mbOverflow; }
  // Clears the stop flag, the overflow mark and the line.
  void Clear();

 private:
  bool mbStop;
  bool mbOverflow;
  std::string mLine;
  iHttpLexerCallback* mpCallback;
};

// Splits one header line into its name (letters, digits, '-', '_') and its
// trimmed value (printable ASCII and spaces). False for a malformed line. A
// line that ends before its ':' gives an empty name and value and succeeds.
PI_PUBLIC bool piSplitHttpHeaderLine(const char* pData, unsigned luSize, cStringUTF8& name, cStringUTF8& value);

// Headers looked up by name ignoring ASCII letter case; each name is listed
// once, in the order and the letter case of its first setting.
class PI_PUBLIC cHttpHeaderMap : public cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cHttpHeaderMap() {}
  cHttpHeaderMap(const cHttpHeaderMap&) = delete;
  cHttpHeaderMap& operator=(const cHttpHeaderMap&) = delete;

  void Set(const char* pszName, const char* pszValue);
  cStringUTF8 Get(const char* pszName) const;
  bool Has(const char* pszName) const;
  void Remove(const char* pszName);
  cStringUTF8 GetName(unsigned i) const;
  unsigned GetCount() const;
  void Clear();

 private:
  cMap<cStringUTF8, cStringUTF8> mValues;
  cList<cStringUTF8> mNames;
};

// Chunk decoder states; only the change to Done or Error is announced.
enum {
  eHttpChunk_Size = 0,
  eHttpChunk_SizeLF = 1,
  eHttpChunk_Data = 2,
  eHttpChunk_DataLF = 3,
  eHttpChunk_LastCR = 4,
  eHttpChunk_LastLF = 5,
  eHttpChunk_Done = 6,
  eHttpChunk_Error = 7,
};

class cHttpChunkDecoder;

class PI_PUBLIC iHttpChunkDecoderCallback {
 public:
  virtual ~iHttpChunkDecoderCallback() {}
  virtual void OnHttpDecodeChunk(cHttpChunkDecoder* decoder, const char* data, unsigned length) = 0;
  virtual void OnHttpChunkDecoderStateChange(int state) = 0;
};

// Removes the chunked transfer coding: "<hex size> CR LF <data> CR LF" until
// the size 0, then the closing CR LF. Chunk extensions, white space and
// trailer fields are malformed framing (Error).
class PI_PUBLIC cHttpChunkDecoder : public cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cHttpChunkDecoder();

  // Returns the bytes consumed: `luSize`, or the count up to and including
  // the byte at which the decoder reached Done or Error.
  unsigned Feed(const char* pData, unsigned luSize);
  void UpdateState(int state);
  int GetState() const { return mdState; }
  void SetCallback(iHttpChunkDecoderCallback* callback) { mpCallback = callback; }
  void Reset();

 private:
  // Reads one byte of a size line, the size text kept as its value.
  bool TakeSizeByte(char c);

  iHttpChunkDecoderCallback* mpCallback;
  int64_t mSize;
  unsigned mluSizeDigits;
  int64_t mRemaining;
  int mdState;
};

// Reads a Range value ("bytes=first-last", either side may be empty, or "*").
// Returns `length`, or minus the offset of the first byte that does not fit
// (every output then -1). Null outputs are skipped.
PI_PUBLIC int piParseRequestRange(const char* text, unsigned length, long long* first, long long* last);
// Reads a Content-Range value ("bytes first-last/total", "bytes */total";
// total "*" gives -1), with the same results.
PI_PUBLIC int piParseResponseRange(const char* text, unsigned length, long long* first, long long* last,
                                   long long* total);
// "bytes=first-last", or "bytes=first-" when last is negative.
PI_PUBLIC cStringUTF8 piCreateRequestRange(long long first, long long last);
// "bytes first-last/total".
PI_PUBLIC cStringUTF8 piCreateResponseRange(long long first, long long last, long long total);

}  // namespace nspi
