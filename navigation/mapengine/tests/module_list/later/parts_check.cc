/*
 * Prints LaterPart's 5 as "parts 5", declaring the function itself.
 */
#include <cstdio>

int LaterPart();

int main() {
  std::printf("parts %d\n", LaterPart());
  return 0;
}
