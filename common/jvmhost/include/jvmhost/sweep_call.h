// One row of a JNI library's allocation sweep: a native called on the host's
// JNIEnv inside a local frame, its answer done or failed as the call says
// unless it left a Java exception pending (ExceptionLeft); the blocks the JVM
// and the libraries it stands on ask for are spared (CalledFromJvmOrDependency).
// For test programs that link failalloc's sweep.
#pragma once

#include <jni.h>

#include <string>

#include "failalloc/sweep.h"
#include "jvmhost/jvmhost.h"
#include "jvmhost/natives.h"

namespace jvmhost {

// `host` gives the test's host (made on its first call), whose `env` member
// is the JNIEnv; `call(host)` runs the native and says whether it did what
// was asked. The row's arrange and restore are the caller's to set.
template <typename Host, typename Call>
failalloc::SweepCall NativeSweepCall(const std::string& name, Host& (*host)(), jint localRefs, Call call) {
  failalloc::SweepCall row;
  row.name = name;
  row.call = [name, host, localRefs, call] {
    Host& h = host();
    LocalFrame frame(h.env, localRefs);
    const bool done = call(h);
    return Outcome(h.env, name.c_str(), done);
  };
  row.success = kNativeDone;
  row.failures = {kNativeFailed};
  row.spared = CalledFromJvmOrDependency;
  return row;
}

}  // namespace jvmhost
