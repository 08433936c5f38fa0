#include "dynsyms/dynsyms.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace dynsyms {

namespace {

// The symbols `nm -D` lists with `option`, raw. Absolute symbols are left
// out: the GNU linker makes one for each version a version script defines
// ("NAME_1.0"), LLVM's linker none, and no library exports one of its own.
std::vector<std::string> Listed(const char* option, const std::string& path) {
  std::vector<std::string> names;
  FILE* pipe = popen((std::string("nm -D ") + option + " " + path).c_str(), "r");
  if (!pipe) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string entry(line);
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
    const size_t space = entry.rfind(' ');
    if (space == std::string::npos) continue;
    const bool absolute = space >= 2 && entry[space - 1] == 'A' && entry[space - 2] == ' ';
    if (!absolute) names.push_back(entry.substr(space + 1));
  }
  pclose(pipe);
  return names;
}

std::set<std::string> WithoutVersions(const std::vector<std::string>& symbols) {
  std::set<std::string> names;
  for (const std::string& symbol : symbols) names.insert(symbol.substr(0, symbol.find('@')));
  return names;
}

}  // namespace

std::vector<std::string> Defined(const std::string& path) { return Listed("--defined-only", path); }

std::set<std::string> DefinedNames(const std::string& path) { return WithoutVersions(Defined(path)); }

std::set<std::string> UndefinedNames(const std::string& path) {
  return WithoutVersions(Listed("--undefined-only", path));
}

std::string Readable(const std::string& symbol) {
  const std::string name = symbol.substr(0, symbol.find('@'));
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                               std::free);
  return status == 0 && text ? std::string(text.get()) : name;
}

}  // namespace dynsyms
