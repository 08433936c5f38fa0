// The XML writer: a tree back into text, compact or with tabs and newlines.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/ptx.h"

namespace {

// Counts every byte and stores those it can (output null: counts only).
class Sink {
 public:
  // A null output makes a measuring pass: size and last byte advance exactly as in a storing pass,
  // so both passes take the same branches.
  explicit Sink(char* output) : output_(output) {}
  void Put(const char* text) {
    if (text != nullptr) Put(text, std::strlen(text));
  }
  void Put(const char* text, size_t length) {
    // Without this, an empty text would read the byte before its start for last_.
    if (length == 0) return;
    // The capacity is not checked here; the buffer must hold the size that a measuring pass
    // returned.
    if (output_ != nullptr) std::memcpy(output_ + size_, text, length);
    size_ += length;
    last_ = text[length - 1];
  }
  void Tabs(int count) {
    // A negative count writes nothing, so compact output can pass its indent of -1 straight in.
    for (int i = 0; i < count; ++i) Put("\t", 1);
  }
  void NewLine(bool formatted) {
    if (formatted) Put("\n", 1);
  }
  char last() const { return last_; }
  size_t size() const { return size_; }

 private:
  char* output_;
  size_t size_ = 0;
  char last_ = '\0';
};

// Declared ahead because WriteContent and WriteElement call each other, one round for each level
// of the tree.
void WriteElement(const PtxElement* element, int indent, Sink* out);

// The entries of element other than its attributes, at level indent.
void WriteContent(const PtxElement* element, int indent, Sink* out) {
  // indent carries both the level and the mode: 0 and up is formatted, negative is compact.
  bool formatted = indent >= 0;
  for (int i = 0; i < element->nodeCount; ++i) {
    const PtxNode& node = element->nodes[i];
    switch (node.kind) {
      case PTX_NODE_ELEMENT:
        WriteElement(static_cast<const PtxElement*>(node.data), indent, out);
        break;
      case PTX_NODE_TEXT:
        out->Tabs(indent);
        out->Put(static_cast<const PtxText*>(node.data)->text);
        out->NewLine(formatted);
        break;
      case PTX_NODE_CLEAR: {
        const auto* clear = static_cast<const PtxClear*>(node.data);
        out->Tabs(indent);
        out->Put(clear->openTag);
        out->Put(clear->value);
        out->Put(clear->closeTag);
        out->NewLine(formatted);
        break;
      }
      default:
        break;
    }
  }
}

bool HasContent(const PtxElement* element) {
  for (int i = 0; i < element->nodeCount; ++i) {
    int kind = element->nodes[i].kind;
    // A text entry counts even when its string is empty, so such an element gets a start and an
    // end tag.
    if (kind != PTX_NODE_EMPTY && kind != PTX_NODE_ATTRIBUTE) return true;
  }
  return false;
}

void WriteElement(const PtxElement* element, int indent, Sink* out) {
  bool formatted = indent >= 0;
  if (element->name == nullptr) {
    WriteContent(element, indent, out);
    return;
  }
  out->Tabs(indent);
  out->Put("<", 1);
  out->Put(element->name);
  for (int i = 0; i < element->nodeCount; ++i) {
    if (element->nodes[i].kind != PTX_NODE_ATTRIBUTE) continue;
    const auto* attribute = static_cast<const PtxAttribute*>(element->nodes[i].data);
    out->Put(" ", 1);
    out->Put(attribute->name);
    // A null value prints the name alone. Quotes need no adding for parsed values, since the
    // parser keeps them as part of the value.
    if (attribute->value != nullptr) {
      out->Put("=", 1);
      out->Put(attribute->value);
    }
  }
  if (!HasContent(element)) {
    out->Put("/>", 2);
    out->NewLine(formatted);
    return;
  }
  // An unquoted name or value may end in '/': "/>" would close the element.
  if (out->last() == '/') out->Put(" ", 1);
  out->Put(">", 1);
  out->NewLine(formatted);
  // Compact mode must hand on -1 itself: -1 + 1 would be 0 and switch the children to formatted
  // output.
  WriteContent(element, formatted ? indent + 1 : -1, out);
  out->Tabs(indent);
  out->Put("</", 2);
  out->Put(element->name);
  out->Put(">", 1);
  out->NewLine(formatted);
}

}  // namespace

extern "C" int PtxCreateXMLStringR(PtxElement* element, char* output, int indent) try {
  Sink measure(nullptr);
  WriteElement(element, indent, &measure);
  // Refused before anything is stored, as the size could not be returned in an int.
  if (measure.size() > static_cast<size_t>(INT_MAX)) return -1;
  if (output == nullptr) return static_cast<int>(measure.size());
  Sink out(output);
  // No terminator is written or counted; PtxCreateXMLString allocates one more byte and adds it.
  WriteElement(element, indent, &out);
  return static_cast<int>(out.size());
} EXPORT_GUARD(-1)

extern "C" char* PtxCreateXMLString(PtxElement* element, int format, int* length) try {
  int indent = format != 0 ? 0 : -1;
  int size = PtxCreateXMLStringR(element, nullptr, indent);
  if (size < 0) return nullptr;
  auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
  if (text == nullptr) return nullptr;
  // The tree must not change between the measuring call and this one, as text was sized from the
  // first. The caller receives the malloc'ed block and has to free it.
  PtxCreateXMLStringR(element, text, indent);
  text[size] = '\0';
  if (length != nullptr) *length = size;
  return text;
} EXPORT_GUARD(nullptr)
