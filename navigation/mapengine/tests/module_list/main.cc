/*
 * Prints both answers, taking later's from the sum: 49 - 7 = 42.
 */
#include <cstdio>

#include "modules.h"

int main() {
  std::printf("demo %d, later %d\n", DEMO_Answer(), CORE_Sum() - DEMO_Answer());
  return 0;
}
