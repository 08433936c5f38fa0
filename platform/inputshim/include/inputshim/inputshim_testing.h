// Test hooks of the ioctl shim: what it was asked, in order, from any thread.
#pragma once

#include <string>
#include <vector>

namespace inputshim {

struct Call {
  std::string path;       // the device file, as the descriptor names it
  unsigned long request;
  int value;              // the int written, or the int / axis value answered (0 for names)
  bool ok;
};

std::vector<Call> Calls();
void ClearCalls();
// How many calls of this request were made, successful or not.
int CountCalls(unsigned long request);

}  // namespace inputshim
