// The dynamic symbol table of libdepthmapjni.so holds what the library
// exports and nothing else: no AES, no engine internals, no OpenCV helper.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dynsyms/dynsyms.h"

namespace {


// Compares the names as whole sets, so a lost export fails the test just as a stray one does.
TEST(DepthMapExports, OnlyTheInterfaceLeavesTheLibrary) {
  // These are plain C names. A C++ function that became visible would turn up under its mangled
  // name and fail the comparison. JNI_OnLoad has to stay because the Java VM looks it up by that
  // name when it loads the library. A deliberate new export needs an entry here.
  const std::set<std::string> expected = {"d",        "cvResize",           "cvSmooth",
                                          "cvResizeOrg", "cvSmoothOrg",     "cvLoadImageFromMem",
                                          "cvSaveImageToMem", "JNI_OnLoad",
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
  // Symbols the toolchain may define by itself. They are filtered out of what is found rather than
  // added to the expected names, so the test passes whether or not a given linker emits them.
  const std::set<std::string> linker = {"_edata", "_end", "__bss_start", "_init", "_fini"};
  std::set<std::string> seen;
  // Collecting into a set makes the order of the symbol table, and a name listed twice,
  // irrelevant.
  for (const std::string& name : dynsyms::DefinedNames(DEPTHMAP_LIBRARY))
    if (!linker.count(name)) seen.insert(name);
  EXPECT_EQ(seen, expected);
}

}  // namespace
