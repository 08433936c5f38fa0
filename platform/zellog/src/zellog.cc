#include "zellog/zellog.h"

#include <map>
#include <mutex>
#include <string>

namespace {

constexpr unsigned char kAllLevels = ZELLOG_MASK_DEBUG | ZELLOG_MASK_INFO | ZELLOG_MASK_ERROR;

struct Registry {
  std::mutex mutex;
  std::map<std::string, unsigned char> masks;
  std::map<std::string, int> queries;
};

// Never destroyed: a library may ask for a tag's mask from its own static
// destructor at exit, after a registry with a destructor of its own (made on
// first use, so destroyed early) was gone.
Registry& TheRegistry() {
  static Registry* const registry = new Registry;
  return *registry;
}

std::string Key(const char* tag) { return tag ? tag : ""; }

}  // namespace

extern "C" unsigned char __zellog_init_mask(const char* tag) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const std::string key = Key(tag);
  ++r.queries[key];
  auto it = r.masks.find(key);
  return it == r.masks.end() ? kAllLevels : it->second;
}

extern "C" void zellog_set_mask(const char* tag, unsigned char mask) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.masks[Key(tag)] = mask;
}

extern "C" int zellog_query_count(const char* tag) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.queries.find(Key(tag));
  return it == r.queries.end() ? 0 : it->second;
}
