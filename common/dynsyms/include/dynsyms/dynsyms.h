// Test tooling: the names a shared library exports, as `nm -D` lists them,
// for the tests that pin a library's interface.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace dynsyms {

// The defined dynamic symbols of the library at `path`, raw (mangled, with
// any "@version" suffix), without the linker's version-name symbols; empty
// when nm cannot be run.
std::vector<std::string> Defined(const std::string& path);

// The same names without their "@version" suffix, as a version script lists
// them (not demangled).
std::set<std::string> DefinedNames(const std::string& path);

// The names the library at `path` takes from others (its undefined dynamic
// symbols), without their "@version" suffix.
std::set<std::string> UndefinedNames(const std::string& path);

// `symbol` without its "@version" suffix, demangled when it is a C++ name.
std::string Readable(const std::string& symbol);

// The functions the C headers in `folder` declare after an export macro
// ("XYZ_API"), each with the parameters that are pointers to something not
// const (its out, in/out or worked-on arguments), as written; functions
// without such a parameter are left out.
std::map<std::string, std::vector<std::string>> WritablePointerParameters(const std::string& folder);

}  // namespace dynsyms
