#include "route/route_log.h"

#include <cstdio>
#include <string>

#include "comm/owned_file.h"
#include "comm/paths.h"
#include "route/route_module.h"

int ROUTE_WriteLog(const char* text) {
  const route::RouteModule* m = route::Module();
  if (text == nullptr || m == nullptr) return 0;
  // The empty name puts the root's separator before the file name, as the
  // log has always been named.
  std::string path;
  if (!COMM_BuildPath(&path, m->root.c_str(), {"", "route_log.txt"})) return 0;
  comm::OwnedFile file(std::fopen(path.c_str(), "a"));
  if (!file) return 0;
  return std::fputs(text, file.get()) >= 0 ? 1 : 0;
}
