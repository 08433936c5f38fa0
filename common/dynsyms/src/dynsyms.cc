#include "dynsyms/dynsyms.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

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

std::map<std::string, std::vector<std::string>> WritablePointerParameters(const std::string& folder) {
  std::map<std::string, std::vector<std::string>> found;
  const std::regex comment("//[^\n]*|/\\*[\\s\\S]*?\\*/");
  // A declaration: the export macro, the result, the name and the
  // parameters up to the closing ");" (function pointer parameters are
  // typedefs in these headers).
  const std::regex declaration("(^|\n)[A-Z0-9_]+_API\\s+[^;(]*?\\b(\\w+)\\s*\\(([^;]*)\\)\\s*;");
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const std::string code = std::regex_replace(text.str(), comment, " ");
    for (std::sregex_iterator it(code.begin(), code.end(), declaration), end; it != end; ++it) {
      std::stringstream parameters((*it)[3].str());
      std::string parameter;
      while (std::getline(parameters, parameter, ',')) {
        parameter = std::regex_replace(parameter, std::regex("^\\s+|\\s+$"), "");
        parameter = std::regex_replace(parameter, std::regex("\\s+"), " ");
        if (parameter.find('*') == std::string::npos || parameter.rfind("const ", 0) == 0) continue;
        found[(*it)[2].str()].push_back(parameter);
      }
    }
  }
  return found;
}

}  // namespace dynsyms
