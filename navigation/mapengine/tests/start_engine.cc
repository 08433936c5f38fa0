// Starts and stops the whole engine: a program that needs every module.
#include "mapengine/mapengine.h"

int main() {
  MEK_Initialize("/nonexistent/", "/nonexistent/poi/", "/nonexistent/user/");
  MEK_Release();
  return 0;
}
