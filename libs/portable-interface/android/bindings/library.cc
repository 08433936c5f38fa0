// libportable's load hooks. Two natives are registered here rather than
// found by their exported names: the create overload of pi/Var taking a
// pi/IRefObject and pi/IRefObject.isSameObject. A Java class that does not
// declare one of them simply goes without it.
#include "nativehelper/JNIHelp.h"
#include "natives.h"

namespace {

void RegisterOne(JNIEnv* env, const char* className, const char* name, const char* signature, void* function) {
  const JNINativeMethod method = {const_cast<char*>(name), const_cast<char*>(signature), function};
  if (jniRegisterNativeMethods(env, className, &method, 1) != 0) {
    piPrintConsole(nspi::eLogLevel_Info, "%s.%s%s is not declared; not registered", className, name, signature);
  }
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* pJVM, void*) try {
  // The failure is reported with the call's own text, unqualified.
  using nspi::piJniInit;
  piAssert(piJniInit(pJVM), -1);
  nspi::piSetLogLevel(nspi::eLogLevel_Debug);
  if (JNIEnv* env = nspi::piAttachJVM()) {
    RegisterOne(env, "pi/Var", "create", "(Lpi/IRefObject;)Lpi/Var;", reinterpret_cast<void*>(piVarCreateFromObject));
    RegisterOne(env, "pi/IRefObject", "isSameObject", "(JJ)Z", reinterpret_cast<void*>(piRefObjectIsSameObject));
  }
  return nspi::kPiJniVersion;
} EXPORT_GUARD(-1)

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* pJVM, void*) try {
  nspi::piJniTerm(pJVM);
} EXPORT_GUARD_VOID()
