/*
 * Builds pieces of outgoing request text and reads shared fields out of parsed answer elements. A
 * FormWriter keeps its text within a fixed size: Form and the header's Query both go through
 * Append, and Finish has to come last because it writes the terminator. A Signature gathers fields
 * into one bounded text, which AppendTo then turns into the sign parameter. The remaining
 * functions keep no state between calls.
 */
#include "user_rules.h"

#include <cstdio>

#include "guidenet/qz_sign.h"

namespace user {

void FormWriter::Append(const char* text, size_t length) {
  if (overflow_ || size_ == 0) return;
  // One byte is held back for the terminator, so at_ stays at or below size_ - 1 and this
  // subtraction cannot wrap. With size_ 10 and at_ 6 the room is 3: a piece of 5 is cut to 3 and
  // later pieces are dropped.
  const size_t room = size_ - 1 - at_;
  if (length > room) {
    length = room;
    overflow_ = true;
  }
  std::memcpy(output_ + at_, text, length);
  at_ += length;
}

void FormWriter::Form(const char* name, const char* value, int limit) {
  if (overflow_) return;
  int overflow = 0;
  char piece[kPieceMax];
  const int length = QZ_CombineGbkString_POST(name, value, limit, piece, static_cast<int>(sizeof piece), &overflow);
  Append(piece, static_cast<size_t>(length));
}

int FormWriter::Finish() {
  if (size_ == 0) return -1;
  output_[at_] = '\0';
  return overflow_ ? -1 : static_cast<int>(at_);
}

Signature::~Signature() { qz::Wipe(text_, sizeof text_); }

Signature& Signature::Add(const char* field, size_t limit) {
  const size_t length = strnlen(field, limit);
  // The text is cut at kTextMax; the extra byte of text_ leaves a place for the terminator even
  // when it is full.
  const size_t take = length < kTextMax - at_ ? length : kTextMax - at_;
  std::memcpy(text_ + at_, field, take);
  at_ += take;
  text_[at_] = '\0';
  return *this;
}

size_t Signature::AppendTo(char* output) { return vas::AppendSignature(output, text_); }

namespace {
// Folder flags in the order of their numbers 1 to 4.
constexpr int32_t kFolderFlags[] = {1, 2, 8, 4};
constexpr int32_t kAllFolders = 16;
}  // namespace

int FolderNumber(int32_t flag) {
  for (int i = 0; i < 4; ++i) {
    // Only an exact single flag matches: 8 gives 3, while a combination such as 3 gives 0.
    if (flag == kFolderFlags[i]) return i + 1;
  }
  return 0;
}

bool FolderList(int32_t flags, char (&list)[16]) {
  if ((flags & kAllFolders) != 0) {
    std::snprintf(list, sizeof list, "1,2,3,4");
    return true;
  }
  // Flags 10 (2 and 8) give "2,3". The longest list, "1,2,3,4", takes 8 of the 16 bytes with its
  // terminator.
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    if ((flags & kFolderFlags[i]) == 0) continue;
    if (at > 0) list[at++] = ',';
    list[at++] = static_cast<char>('1' + i);
  }
  list[at] = '\0';
  return at > 0;
}

int AttributeNumber(PtxElement* element, const char* name, int none) {
  for (int i = 0; i < element->nodeCount; ++i) {
    PtxNode* node = &element->nodes[i];
    if (node->kind != PTX_NODE_ATTRIBUTE) continue;
    const auto* attribute = static_cast<const PtxAttribute*>(node->data);
    if (attribute->name == nullptr || std::strcmp(attribute->name, name) != 0) continue;
    char text[16] = "";
    T_GetFieldData(text, sizeof text, node);
    return Myatol(text);
  }
  return none;
}

char FirstCharacter(PtxElement* element) {
  char mark[2] = "";
  vas::Copied(element, mark);
  return mark[0];
}

bool ReadPlaceField(PtxElement* e, SpacePlace* place) {
  if (vas::Named(e, "poi_id")) vas::Copied(e, place->poi_id);
  else if (vas::Named(e, "tel")) vas::Copied(e, place->tel);
  else if (vas::Named(e, "typecode")) vas::Copied(e, place->typecode);
  else if (vas::Named(e, "name")) vas::Gbk(e, place->name);
  else if (vas::Named(e, "address")) vas::Gbk(e, place->address);
  else if (vas::Named(e, "type")) vas::Gbk(e, place->type);
  else if (vas::Named(e, "longitude")) place->longitude = vas::Degrees(e);
  else if (vas::Named(e, "latitude")) place->latitude = vas::Degrees(e);
  else if (vas::Named(e, "deep")) place->deep[0] = FirstCharacter(e);
  else return false;
  return true;
}

size_t Number(char* output, const char* key, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return static_cast<size_t>(QZ_CombineUrlString(key, text, static_cast<int>(sizeof text), output));
}

}  // namespace user
