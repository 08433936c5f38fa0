// liblogreport and libportable each carry a copy of the runtime. Two small
// libraries built the same way (hidden visibility, a version script that
// keeps only their entry points and the nspi type information) stand in for
// them here: an object made by one is down-cast and used by the other.
#include <dlfcn.h>

#include <string>

#include <gtest/gtest.h>

#include "pi/Runtime.h"

namespace {

class Library {
 public:
  explicit Library(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle_) dlclose(handle_);
  }
  bool Loaded() const { return handle_ != nullptr; }
  template <class F>
  F* Find(const char* name) const {
    return reinterpret_cast<F*>(dlsym(handle_, name));
  }

 private:
  void* handle_;
};

TEST(TwoRuntimeCopies, ObjectsOfOneCopyAreDownCastAndUsedByTheOther) {
  Library a(PI_COPY_A_PATH);
  Library b(PI_COPY_B_PATH);
  ASSERT_TRUE(a.Loaded()) << dlerror();
  ASSERT_TRUE(b.Loaded()) << dlerror();
  EXPECT_EQ(a.Find<void()>("_ZN4nspi11cStringUTF8C1EPKc"), nullptr);  // no runtime function is exported
  for (const Library* library : {&a, &b}) {
    EXPECT_NE(library->Find<void>("_ZTIN4nspi13iRandomDeviceE"), nullptr);  // its type information is
  }

  auto make = a.Find<nspi::iRefObject*()>("pi_copy_make_random_device");
  auto read = b.Find<int(nspi::iRefObject*, void*, unsigned)>("pi_copy_read_random");
  ASSERT_TRUE(make && read);
  nspi::cSmartPtr<nspi::iRefObject> device(make());  // destroyed by copy a's code on the last release
  ASSERT_FALSE(device.IsNull());
  unsigned char bytes[16];
  EXPECT_EQ(read(device, bytes, sizeof bytes), 16);

  auto makeString = a.Find<nspi::cStringUTF8*()>("pi_copy_make_string");
  auto append = b.Find<void(nspi::cStringUTF8*)>("pi_copy_append");
  auto deleteString = a.Find<void(nspi::cStringUTF8*)>("pi_copy_delete_string");
  ASSERT_TRUE(makeString && append && deleteString);
  nspi::cStringUTF8* text = makeString();
  append(text);
  EXPECT_STREQ(text->c_str(), "made in copy a, grown in copy b");
  EXPECT_EQ(text->Size(), 31u);
  deleteString(text);
}

TEST(TwoRuntimeCopies, ATableOfOneCopyIsMergedByTheOther) {
  Library a(PI_COPY_A_PATH);
  Library b(PI_COPY_B_PATH);
  ASSERT_TRUE(a.Loaded() && b.Loaded()) << dlerror();
  auto make = a.Find<nspi::iRefObject*()>("pi_copy_make_table");
  auto describe = b.Find<int(nspi::iRefObject*, char*, unsigned)>("pi_copy_describe_table");
  ASSERT_TRUE(make && describe);
  nspi::cSmartPtr<nspi::iRefObject> table(make());
  char text[128] = {};
  ASSERT_GT(describe(table, text, sizeof text), 0);
  EXPECT_STREQ(text, "8080 made in copy a first 1099511627776 3");
  // Copy b's merged table shared the array and has let it go again.
  EXPECT_EQ(dynamic_cast<nspi::iTable*>(static_cast<nspi::iRefObject*>(table))->GetArray("list", nullptr)->GetRefCount(), 1);
}

}  // namespace
