#include <csignal>
#include <cstdio>

#include "provision.h"

int main() {
  signal(SIGCHLD, SIG_IGN);
  const int status = miscprov::Provision();
  fflush(stdout);
  return status;
}
