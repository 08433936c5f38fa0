// Memory running short while the provisioning run works: the run is made
// again and again on a fresh device tree with its k-th block refused, one
// block and every block from it on, through operator new and the C
// allocator. The run answers 0 or -1 (main turns std::bad_alloc into -1);
// whichever it answers, a second run with the memory back finishes and the
// read-only properties hold the partition's fields: a run that stopped set
// nothing a later run cannot set.
#include <cutils/properties.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "misc_block.h"
#include "platform/root_testing.h"
#include "provision.h"

namespace miscprov {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kNoMemory = -2;

// The device tree of one run: the partition table, the kernel's debug switch
// and a misc partition holding a user name, a log switch and a zip info.
class Tree {
 public:
  Tree() {
    for (const char* dir : {"proc/driver", "dev/block", "data/security"}) fs::create_directories(Path(dir));
    Write("proc/emmc", "mmcblk0p1: 00020000 00000200 \"sbl1\"\nmmcblk0p17: 00100000 00000200 \"misc\"\n");
    Write("proc/driver/hdf", "");
    MiscBlock image(kMiscBlockSize, 0xA5);
    SetField(&image, kUsernameOffset, kUsernameSize, "SecUalice");
    SetField(&image, kEnableLogOffset, kEnableLogSize, "log=on");
    SetField(&image, kZipInfoOffset, kZipInfoSize, "zip-42");
    Write("dev/block/mmcblk0p17", std::string(image.begin(), image.end()));
  }

 private:
  std::string Path(const std::string& rel) const { return root_.path() + "/" + rel; }
  void Write(const std::string& rel, const std::string& data) const {
    std::ofstream(Path(rel), std::ios::binary | std::ios::trunc) << data;
  }
  static void SetField(MiscBlock* image, size_t offset, size_t size, std::string text) {
    text.resize(size, '\0');
    std::copy(text.begin(), text.end(), image->begin() + static_cast<std::ptrdiff_t>(offset));
  }

  platform::ScopedRoot root_;
};

std::string Property(const char* key) {
  char value[PROPERTY_VALUE_MAX];
  property_get(key, value, "<unset>");
  return value;
}

// The run's lines go nowhere while the sweep makes its thousands of runs.
class Quiet {
 public:
  Quiet() : saved_(dup(STDOUT_FILENO)) {
    fflush(stdout);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~Quiet() {
    fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

std::unique_ptr<Tree> g_tree;
std::unique_ptr<Quiet> g_quiet;

int64_t Run() {
  try {
    return Provision();
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      {"provision",
       [] {
         g_quiet = std::make_unique<Quiet>();
         g_tree = std::make_unique<Tree>();
       },
       Run,
       0,
       {-1, kNoMemory},
       [] {
         EXPECT_EQ(Run(), 0) << "a run after one that stopped finishes";
         EXPECT_EQ(Property("ro.un"), "alice");
         EXPECT_EQ(Property("ro.di"), "zip-42");
         g_tree.reset();
         g_quiet.reset();
       }},
  };
  return calls;
}

class ProvisionSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(ProvisionSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(Parts, ProvisionSweep, ::testing::ValuesIn(failalloc::SweepParts(1)),
                         failalloc::SweepPartName);

}  // namespace
}  // namespace miscprov
