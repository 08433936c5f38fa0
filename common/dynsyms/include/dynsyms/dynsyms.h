// Test tooling: the names a shared library exports, as `nm -D` lists them,
// for the tests that pin a library's interface.
#pragma once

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

}  // namespace dynsyms
