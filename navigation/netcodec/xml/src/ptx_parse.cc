// The XML reader: a tokenizer over the answer's bytes and a recursive
// grammar that builds the tree. Tokens, after white space (TAB, LF, CR,
// space) is skipped:
//   clear    the open tag of a clear-tag table entry (table order)
//   quoted   '"' or '\'' up to and including the same quote
//   "/>" short close, "</" end-tag start, "<?" declaration start,
//   '<' tag start, '=' equals, '>' tag close
//   text     anything else, up to white space, '<', '=', '>' or "/>"
#include <climits>
#include <cstdlib>
#include <cstring>

#include "bytes/bytes.h"
#include "exportguard/export_guard.h"
#include "guidenet/ptx.h"

namespace {

enum class Token { End, Clear, Quoted, ShortClose, EndTagStart, DeclarationStart, TagStart, Equals, TagClose, Text };

struct Span {
  size_t begin = 0;
  size_t end = 0;
  size_t size() const { return end - begin; }
};

bool IsWhiteSpace(uint8_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

class Tokenizer {
 public:
  Tokenizer(const char* text, size_t size) : text_(text), in_(text, size) {}

  // The next token; its bytes are span(). False on an unmatched quote.
  bool Next(Token* token) {
    while (in_.remaining() > 0 && IsWhiteSpace(Peek(0))) in_.skip(1);
    span_.begin = span_.end = in_.pos();
    clearTag_ = nullptr;
    if (in_.remaining() == 0) return Emit(Token::End, 0, token);
    for (const PtxClearTag* tag = PtxGetClearTags(); tag->open != nullptr; ++tag) {
      if (Follows(tag->open)) {
        clearTag_ = tag;
        return Emit(Token::Clear, std::strlen(tag->open), token);
      }
    }
    uint8_t c = Peek(0);
    if (c == '"' || c == '\'') {
      const void* close = std::memchr(in_.cursor() + 1, c, in_.remaining() - 1);
      if (close == nullptr) return false;
      return Emit(Token::Quoted, static_cast<const uint8_t*>(close) - in_.cursor() + 1, token);
    }
    if (Follows("/>")) return Emit(Token::ShortClose, 2, token);
    if (Follows("</")) return Emit(Token::EndTagStart, 2, token);
    if (Follows("<?")) return Emit(Token::DeclarationStart, 2, token);
    if (c == '<') return Emit(Token::TagStart, 1, token);
    if (c == '=') return Emit(Token::Equals, 1, token);
    if (c == '>') return Emit(Token::TagClose, 1, token);
    size_t n = 1;
    while (n < in_.remaining()) {
      uint8_t d = Peek(n);
      if (IsWhiteSpace(d) || d == '<' || d == '=' || d == '>' || (d == '/' && n + 1 < in_.remaining() && Peek(n + 1) == '>')) break;
      ++n;
    }
    return Emit(Token::Text, n, token);
  }

  // Moves past the first close after the current position; false when absent.
  bool SkipPast(const char* close, Span* between) {
    size_t length = std::strlen(close);
    const void* found = memmem(in_.cursor(), in_.remaining(), close, length);
    if (found == nullptr) return false;
    between->begin = in_.pos();
    between->end = static_cast<size_t>(static_cast<const char*>(found) - text_);
    in_.seek(between->end + length);
    return true;
  }

  const Span& span() const { return span_; }
  const PtxClearTag* clearTag() const { return clearTag_; }
  size_t pos() const { return in_.pos(); }
  // The byte right after the last token, or 0 at the end.
  uint8_t NextByte() const { return in_.remaining() > 0 ? Peek(0) : 0; }
  const char* At(size_t offset) const { return text_ + offset; }

 private:
  uint8_t Peek(size_t n) const { return in_.cursor()[n]; }
  bool Follows(const char* s) const {
    size_t length = std::strlen(s);
    return in_.remaining() >= length && std::memcmp(in_.cursor(), s, length) == 0;
  }
  bool Emit(Token kind, size_t length, Token* token) {
    in_.skip(length);
    span_.end = in_.pos();
    *token = kind;
    return true;
  }

  const char* text_;
  bytes::Reader in_;
  Span span_;
  const PtxClearTag* clearTag_ = nullptr;
};

// How an element's parse ended.
enum class Exit {
  Continue,   // a child ended: the content goes on
  Closed,     // by its end tag or a short close
  EndOfData,  // the data ended with it open
  PendingEnd, // an end tag that does not close it, handed to its parents
  Sibling,    // a start tag of its own name: the parent opens a sibling
  Failed,
};

class Parser {
 public:
  Parser(const char* text, size_t size) : tokens_(text, size) {}

  int error() const { return error_; }
  size_t errorOffset() const { return errorOffset_; }

  // The root's content; false on error.
  bool ParseRoot(PtxElement* root) {
    Exit exit = Content(root, 0);
    return exit != Exit::Failed && error_ == PTX_NO_ERROR;
  }

 private:
  bool Fail(int code, size_t offset) {
    if (error_ == PTX_NO_ERROR) {
      error_ = code;
      errorOffset_ = offset;
    }
    return false;
  }
  bool OutOfMemory() { return Fail(PTX_NO_XML_DATA, tokens_.pos()); }

  bool NextToken(Token* token) {
    if (tokens_.Next(token)) return true;
    return Fail(PTX_UNMATCHED_QUOTE, tokens_.span().begin);
  }

  char* Copy(const Span& span) {
    if (span.size() > INT_MAX - 1) return nullptr;
    if (span.size() == 0) return PtxStrdup("", 0);
    return PtxStrdup(tokens_.At(span.begin), static_cast<int>(span.size()));
  }
  // In a declaration a trailing '?' belongs to the "?>" and is cut.
  char* Copy(const Span& span, bool cutQuestionMark) {
    Span s = span;
    if (cutQuestionMark && s.size() > 0 && *tokens_.At(s.end - 1) == '?') --s.end;
    return Copy(s);
  }

  // Whether the name at span is element's whole name: a child whose name
  // merely begins with its parent's (<City><CityID>) is a child.
  bool NamesElement(const Span& span, const PtxElement* element) const {
    size_t length = std::strlen(element->name);
    return span.size() == length && std::memcmp(tokens_.At(span.begin), element->name, length) == 0;
  }

  // Attributes after an element's tag name, then its content.
  Exit Element(PtxElement* element, int depth) {
    enum { kExpectName, kHaveName, kWaitValue } state = kExpectName;
    bool declaration = element->isDeclaration != 0;
    char* pending = nullptr;
    for (;;) {
      Token token;
      if (!NextToken(&token)) break;
      if (state == kWaitValue) {
        if (token != Token::Text && token != Token::Quoted) break;
        char* value = Copy(tokens_.span(), declaration);
        if (value == nullptr) {
          std::free(pending);
          OutOfMemory();
          return Exit::Failed;
        }
        PtxAttribute* added = PtxAddAttribute(element, pending, value, PTX_GROW_BY);
        pending = nullptr;
        if (added == nullptr) return OutOfMemory(), Exit::Failed;
        state = kExpectName;
        continue;
      }
      if (token == Token::Text) {
        if (state == kHaveName && !PtxAddAttribute(element, pending, nullptr, PTX_GROW_BY)) {
          pending = nullptr;
          return OutOfMemory(), Exit::Failed;
        }
        pending = Copy(tokens_.span(), declaration);
        if (pending == nullptr) return OutOfMemory(), Exit::Failed;
        // A declaration's closing '?' standing alone is no attribute.
        if (declaration && *pending == '\0') {
          std::free(pending);
          pending = nullptr;
          state = kExpectName;
          continue;
        }
        state = kHaveName;
        continue;
      }
      if (token == Token::Equals && state == kHaveName) {
        state = kWaitValue;
        continue;
      }
      if (token != Token::TagClose && token != Token::ShortClose) break;
      if (state == kHaveName) {
        PtxAttribute* added = PtxAddAttribute(element, pending, nullptr, PTX_GROW_BY);
        pending = nullptr;
        if (added == nullptr) return OutOfMemory(), Exit::Failed;
      }
      if (token == Token::ShortClose) return Exit::Closed;
      return Content(element, depth);
    }
    std::free(pending);
    Fail(PTX_UNEXPECTED_TOKEN, tokens_.span().begin);
    return Exit::Failed;
  }

  // Ends a text run at offset end (trailing white space cut).
  bool CloseRun(PtxElement* element, bool* open, size_t begin, size_t end) {
    if (!*open) return true;
    *open = false;
    while (end > begin && IsWhiteSpace(static_cast<uint8_t>(*tokens_.At(end - 1)))) --end;
    Span span{begin, end};
    char* text = Copy(span);
    if (text == nullptr || PtxAddText(element, text, PTX_GROW_BY) == nullptr) return OutOfMemory();
    return true;
  }

  Exit Content(PtxElement* element, int depth) {
    bool runOpen = false;
    size_t runBegin = 0;
    for (;;) {
      Token token;
      if (!NextToken(&token)) return Exit::Failed;
      const Span span = tokens_.span();
      switch (token) {
        case Token::Text:
        case Token::Quoted:
        case Token::Equals:
          if (!runOpen) {
            runOpen = true;
            runBegin = span.begin;
          }
          continue;
        case Token::TagClose:
        case Token::ShortClose:
          Fail(PTX_UNEXPECTED_TOKEN, span.begin);
          return Exit::Failed;
        case Token::End:
          if (!CloseRun(element, &runOpen, runBegin, span.begin)) return Exit::Failed;
          return Exit::EndOfData;
        default:
          break;
      }
      if (!CloseRun(element, &runOpen, runBegin, span.begin)) return Exit::Failed;
      if (token == Token::Clear) {
        if (!ClearSection(element)) return Exit::Failed;
        continue;
      }
      if (token == Token::EndTagStart) return EndTag(element);
      Exit exit = StartTag(element, token == Token::DeclarationStart, depth);
      if (exit != Exit::Continue) return exit;
    }
  }

  bool ClearSection(PtxElement* element) {
    const PtxClearTag* tag = tokens_.clearTag();
    size_t begin = tokens_.span().begin;
    Span between;
    if (!tokens_.SkipPast(tag->close, &between)) return Fail(PTX_UNMATCHED_END_TAG, begin);
    char* value = nullptr;
    if (between.size() > 0 && (value = Copy(between)) == nullptr) return OutOfMemory();
    if (PtxAddClear(element, value, tag, PTX_GROW_BY) == nullptr) return OutOfMemory();
    return true;
  }

  Exit EndTag(PtxElement* element) {
    Token token;
    size_t begin = tokens_.span().begin;
    if (!NextToken(&token)) return Exit::Failed;
    if (token != Token::Text) return Fail(PTX_MISSING_END_TAG_NAME, begin), Exit::Failed;
    Span name = tokens_.span();
    if (!NextToken(&token)) return Exit::Failed;
    if (token != Token::TagClose) return Fail(PTX_MISSING_END_TAG_NAME, begin), Exit::Failed;
    if (element->name == nullptr) return Fail(PTX_UNMATCHED_END_TAG, begin), Exit::Failed;
    if (NamesElement(name, element)) return Exit::Closed;
    pendingEnd_ = name;
    pendingEndAt_ = begin;
    return Exit::PendingEnd;
  }

  // A start tag in element's content, with the child (and the siblings it
  // asks for) it opens.
  Exit StartTag(PtxElement* element, bool declaration, int depth) {
    Token token;
    size_t begin = tokens_.span().begin;
    if (!NextToken(&token)) return Exit::Failed;
    if (token != Token::Text) return Fail(PTX_MISSING_START_TAG_NAME, begin), Exit::Failed;
    Span name = tokens_.span();
    if (element->name != nullptr && NamesElement(name, element) && tokens_.NextByte() == '>') {
      sibling_ = name;
      siblingDeclaration_ = declaration;
      return Exit::Sibling;
    }
    if (declaration && name.size() == 1 && *tokens_.At(name.begin) == '?') {
      return Fail(PTX_MISSING_START_TAG_NAME, begin), Exit::Failed;
    }
    for (;;) {
      if (depth + 1 > PTX_MAX_DEPTH) return Fail(PTX_INVALID_TAG, begin), Exit::Failed;
      char* copy = Copy(name, declaration);
      PtxElement* child = copy != nullptr ? PtxAddElement(element, copy, PTX_GROW_BY) : nullptr;
      if (child == nullptr) return OutOfMemory(), Exit::Failed;
      child->isDeclaration = declaration ? 1 : 0;
      Exit exit = Element(child, depth + 1);
      if (exit == Exit::PendingEnd) {
        if (element->name == nullptr) return Fail(PTX_UNMATCHED_END_TAG, pendingEndAt_), Exit::Failed;
        return NamesElement(pendingEnd_, element) ? Exit::Closed : Exit::PendingEnd;
      }
      if (exit == Exit::Closed) return Exit::Continue;
      if (exit != Exit::Sibling) return exit;
      if (element->name != nullptr && NamesElement(sibling_, element)) return Exit::Sibling;
      name = sibling_;
      declaration = siblingDeclaration_;
    }
  }

  Tokenizer tokens_;
  int error_ = PTX_NO_ERROR;
  size_t errorOffset_ = 0;
  Span pendingEnd_;
  size_t pendingEndAt_ = 0;  // where its "</" stands
  Span sibling_;
  bool siblingDeclaration_ = false;
};

}  // namespace

extern "C" PtxElement* PtxParseXML(const char* text, PtxResults* results) try {
  PtxResults outcome{};
  PtxElement* root = PtxCreateRoot();
  if (root == nullptr) {
    outcome.error = PTX_NO_XML_DATA;
  } else {
    Parser parser(text, std::strlen(text));
    if (!parser.ParseRoot(root)) {
      PtxDeleteRoot(root);
      root = nullptr;
      outcome.error = parser.error();
      size_t offset = parser.errorOffset();
      PtxCountLinesAndColumns(text, offset > INT_MAX ? INT_MAX : static_cast<int>(offset), &outcome);
    }
  }
  g_Results = outcome;
  if (results != nullptr) *results = outcome;
  return root;
} EXPORT_GUARD(nullptr)
