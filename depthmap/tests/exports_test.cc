// The dynamic symbol table of libdepthmapjni.so holds what the library
// exports and nothing else: no AES, no engine internals, no OpenCV helper.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// The defined dynamic symbols, without their version suffix.
std::set<std::string> DynamicSymbols() {
  std::set<std::string> names;
  FILE* pipe = popen((std::string("nm -D --defined-only ") + DEPTHMAP_LIBRARY).c_str(), "r");
  if (!pipe) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string entry(line);
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
    std::string name = entry.substr(entry.rfind(' ') + 1);
    names.insert(name.substr(0, name.find('@')));
  }
  pclose(pipe);
  return names;
}

TEST(DepthMapExports, OnlyTheInterfaceLeavesTheLibrary) {
  const std::set<std::string> expected = {"d",        "cvResize",           "cvSmooth",
                                          "cvResizeOrg", "cvSmoothOrg",     "cvLoadImageFromMem",
                                          "cvSaveImageToMem", "JNI_OnLoad", "DEPTHMAPJNI_1.0",
                                          "zELdecode2", "buffer_allocate", "buffer_deallocate",
                                          "omx_dec_get_subsampling_factor",
                                          "zELdecode",
                                          "omx_dec_deallocate_buffer",
                                          "omx_dec_init_args",
                                          "omx_dec_get_input",
                                          "omx_dec_init",
                                          "omx_dec_decode",
                                          "omx_dec_set_io_ports",
                                          "omx_dec_change_state",
                                          "omx_dec_send_buffers",
                                          "omx_dec_allocate_buffer",
                                          "omx_dec_enable_output_port",
                                          "omx_dec_disable_output_port",
                                          "omx_dec_reconfig_output_port",
                                          "omx_dec_check_for_completion",
                                          "omx_dec_set_rotation_angle",
                                          "omx_dec_set_scaling_params",
                                          "omx_dec_free_buffers",
                                          "omx_dec_deinit",
                                          "omx_dec_event_handler",
                                          "omx_dec_ebd",
                                          "omx_dec_fbd"};
  const std::set<std::string> linker = {"_edata", "_end", "__bss_start", "_init", "_fini"};
  std::set<std::string> seen;
  for (const std::string& name : DynamicSymbols())
    if (!linker.count(name)) seen.insert(name);
  EXPECT_EQ(seen, expected);
}

}  // namespace
