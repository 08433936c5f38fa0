// A request built apart and handed to the caller's buffer only whole.
// Internal to the codec.
//
// The request builders' outputs have no length: each family's header names
// the room its requests need. Percent-encoding turns a byte into three
// characters, so a request with long lists and long non-ASCII fields can
// need more than that room; such a request is refused (an empty text and
// the builder's failure answer) rather than written past the room or cut.
#pragma once

#include <cstddef>
#include <cstring>

namespace qz {

class RequestRoom {
 public:
  // output: the caller's buffer of `room` bytes (may be null).
  RequestRoom(char* output, size_t room) : output_(output), room_(room) { scratch_[0] = '\0'; }
  RequestRoom(const RequestRoom&) = delete;
  RequestRoom& operator=(const RequestRoom&) = delete;

  // Where the request is built; null when the caller gave no buffer.
  char* text() { return output_ != nullptr ? scratch_ : nullptr; }
  // Hands the text of `length` characters to the caller when it fits the
  // room; else the caller gets an empty text. Whether it was handed.
  bool Hand(size_t length) {
    if (output_ == nullptr) return false;
    if (length >= room_ || length >= sizeof scratch_) {
      output_[0] = '\0';
      return false;
    }
    std::memcpy(output_, scratch_, length);
    output_[length] = '\0';
    return true;
  }
  // A request refused before it was built: the caller gets an empty text; 0.
  int Refuse() {
    if (output_ != nullptr) output_[0] = '\0';
    return 0;
  }

 private:
  // Above the longest text of every builder that uses it (the stock list
  // with its 511-character code list encoded: under 2,000 characters).
  char scratch_[4096];
  char* output_;
  size_t room_;
};

}  // namespace qz
