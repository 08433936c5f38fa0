#include <csignal>
#include <cstdio>
#include <exception>

#include "exportguard/export_guard.h"
#include "provision.h"

// Memory running short ends the run with -1 and a line instead of an
// uncaught exception: the run sets no read-only property before everything
// it needs is made, so a later run can still finish. Whatever else would
// leave main is logged by the boundary guard, and the run answers -1.
int main() try {
  signal(SIGCHLD, SIG_IGN);
  int status = -1;
  try {
    status = miscprov::Provision();
  } catch (const std::exception& e) {
    printf("[SECURITY] provisioning stopped: %s\n", e.what());
  }
  fflush(stdout);
  return status;
} EXPORT_GUARD(-1)
