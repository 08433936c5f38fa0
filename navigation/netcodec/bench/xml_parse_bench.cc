// XML answers read into a tree: PtxParseXML beside expat building a tree of
// the same shape (elements with names, attributes and text) through its
// callbacks, as a caller that navigates the answer needs one. Inputs: a
// 100-item service answer and a 1 MB document, handed over fresh each call.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <memory>
#include <string>
#include <vector>

#include "benchratio/benchratio.h"
#include "benchratio/fresh_inputs.h"
#include "guidenet/ptx.h"

namespace {

std::string Item(int i) {
  const std::string n = std::to_string(i);
  return "<item id=\"" + n + "\" kind=\"poi\"><name>Restaurant " + n + "</name><addr>No. " + n +
         " Main Street &amp; 3rd</addr><x>116.39" + n + "</x><y>39.90" + n + "</y><tel>010-555" + n + "</tel></item>\n";
}

// Items are added until both minimums are met: (0, 100) stops at exactly 100 items, while (1 <<
// 20, 0) goes on until the text reaches 1,048,576 bytes. The closing tags follow, so the result is
// a little longer.
std::string Answer(size_t minBytes, int minItems) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<answer><result>OK</result><items>\n";
  for (int i = 0; i < minItems || text.size() < minBytes; ++i) text += Item(i);
  return text + "</items></answer>\n";
}

// Built on first use and kept for the program's life, so both parsers read the same bytes.
const std::string& HundredItems() {
  static const std::string text = Answer(0, 100);
  return text;
}
const std::string& OneMegabyte() {
  static const std::string text = Answer(1 << 20, 0);
  return text;
}
const std::string& Input(int which) { return which == 0 ? HundredItems() : OneMegabyte(); }

// expat's tree: what PtxParseXML gives a caller.
struct Node {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  // Held by pointer so that a node keeps its address when the vector grows; parent and
  // TreeBuilder::current point at nodes and would dangle otherwise.
  std::vector<std::unique_ptr<Node>> children;
  Node* parent = nullptr;
};

// current is the innermost open element. It starts at root, a nameless holder above the document's
// own element, so Start needs no special case for the first tag. As current points into the object
// itself, a builder must not be copied or moved.
struct TreeBuilder {
  Node root;
  Node* current = &root;
  static void Start(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* self = static_cast<TreeBuilder*>(data);
    auto child = std::make_unique<Node>();
    child->name = name;
    child->parent = self->current;
    // expat passes names and values alternately in one array that ends with a null, hence the step
    // of two.
    for (int i = 0; attributes[i] != nullptr; i += 2) child->attributes.emplace_back(attributes[i], attributes[i + 1]);
    self->current->children.push_back(std::move(child));
    self->current = self->current->children.back().get();
  }
  static void End(void* data, const XML_Char*) {
    auto* self = static_cast<TreeBuilder*>(data);
    // expat reports an end tag only for the element that is open, so this steps back no further
    // than root.
    self->current = self->current->parent;
  }
  // expat may report one run of text in several calls, for example around the &amp; in each item's
  // address, so the pieces are appended. The text has no terminating zero; only length bounds it.
  static void Text(void* data, const XML_Char* text, int length) {
    static_cast<TreeBuilder*>(data)->current->text.append(text, static_cast<size_t>(length));
  }
};

std::string Copy(const std::string& s) { return s; }

void BM_XmlParse_Ptx(benchmark::State& state) {
  const std::string& input = Input(static_cast<int>(state.range(0)));
  benchratio::FreshInputs<std::string> inputs(input, input.size(), Copy);
  for (auto _ : state) {
    PtxElement* root = PtxParseXML(inputs.Next().c_str(), nullptr);
    if (root == nullptr) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(root);
    PtxDeleteRoot(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_XmlParse_Expat(benchmark::State& state) {
  const std::string& input = Input(static_cast<int>(state.range(0)));
  benchratio::FreshInputs<std::string> inputs(input, input.size(), Copy);
  for (auto _ : state) {
    const std::string& text = inputs.Next();
    auto tree = std::make_unique<TreeBuilder>();
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, tree.get());
    XML_SetElementHandler(parser, TreeBuilder::Start, TreeBuilder::End);
    XML_SetCharacterDataHandler(parser, TreeBuilder::Text);
    // The 1 marks this as the last piece, so the whole document goes through in one call and an
    // unclosed element counts as an error.
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_OK) {
      state.SkipWithError("expat failed");
    }
    XML_ParserFree(parser);
    benchmark::DoNotOptimize(tree.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

// Argument 0: the 100-item answer; 1: the 1 MB document.
BENCHMARK(BM_XmlParse_Ptx)->Arg(0)->Arg(1);
BENCHMARK(BM_XmlParse_Expat)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_XmlParse_Ptx", "BM_XmlParse_Expat"}});
}
