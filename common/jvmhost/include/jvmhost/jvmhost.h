// A JVM inside a native test program: the call-sequence fuzz targets of the
// JNI libraries drive the natives through it, one JVM for the whole process
// (a JVM cannot be made again once destroyed, and starting one costs about a
// second). The program is linked against no JVM: libjvm is opened at run
// time from the JDK the build uses, with the classes compiled for the program
// and the deliverables' folder on its paths (handset_add_fuzz's JAVA_SOURCES
// names both to the program), JNI checks on (-Xcheck:jni) and the JVM's own
// handlers kept off the signals the host's runtime uses (-Xrs). What the JVM's
// checks find is printed, as in the JVM tests.
#pragma once

#include <jni.h>

namespace jvmhost {

// The calling thread's JNIEnv of the process's JVM, made on the first call
// with these paths (later calls' paths are not looked at); the process ends
// with a message when no JVM can be made.
JNIEnv* Env(const char* classPath, const char* libraryPath);

// A local frame for one call of a native: every local reference made inside
// it is freed when the frame ends.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity);
  ~LocalFrame();
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// A guarded native must answer without leaving a Java exception pending:
// ends the process with the exception's text when one is (`what` names the
// call). A pending exception the host itself expects is cleared with
// ExceptionClear before.
void ExpectNoException(JNIEnv* env, const char* what);

// Runs one native through `call` inside a local frame of `capacity`
// references; the native may not leave a Java exception pending (`name`
// names it in the message).
template <typename Call>
void RunNative(JNIEnv* env, jint capacity, const char* name, Call call) {
  LocalFrame frame(env, capacity);
  call();
  ExpectNoException(env, name);
}

// The class, found through the system class loader (the program's class
// path); the process ends when it is not there.
jclass Class(JNIEnv* env, const char* name);

// The same class as a global reference, for the whole process.
jclass GlobalClass(JNIEnv* env, const char* name);

// One object of the class made through Java with its no-argument
// constructor, so that the class loads its native library as the app's
// does, as a global reference; the process ends when the construction
// leaves an exception pending (`what` names the step).
jobject NewGlobalObject(JNIEnv* env, jclass cls, const char* what);

// A native of the class by name and signature; the process ends when the
// class has none such.
jmethodID Method(JNIEnv* env, jclass cls, const char* name, const char* signature);
jmethodID StaticMethod(JNIEnv* env, jclass cls, const char* name, const char* signature);

}  // namespace jvmhost
