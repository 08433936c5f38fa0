#include <csignal>
#include <cstdio>
#include <exception>

#include "provision.h"

// Memory running short ends the run with -1 and a line instead of an
// uncaught exception: the run sets no read-only property before everything
// it needs is made, so a later run can still finish.
int main() {
  signal(SIGCHLD, SIG_IGN);
  int status = -1;
  try {
    status = miscprov::Provision();
  } catch (const std::exception& e) {
    printf("[SECURITY] provisioning stopped: %s\n", e.what());
  }
  fflush(stdout);
  return status;
}
