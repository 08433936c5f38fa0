// The VM pointer, the class loader cache and the object wrapping of the JNI
// glue. The VM and the cache are written by the load and unload hooks only
// and read in between from any thread.
#include <string.h>

#include <atomic>
#include <new>
#include <string>

#include "pi/Jni.h"

namespace nspi {
namespace {

constexpr char kRefObjectClass[] = "pi/IRefObject";

std::atomic<JavaVM*> g_pJVM{nullptr};

// Clears a pending exception; true when there was one.
bool ClearException(JNIEnv* pEnv) {
  if (!pEnv->ExceptionCheck()) return false;
  pEnv->ExceptionClear();
  return true;
}

// The class's binary name (dots for slashes) as a Java string; null when
// memory is short. Never throws: a destructor finds classes through here.
jstring BinaryName(JNIEnv* pEnv, const char* pszClassName) {
  std::string binaryName;
  try {
    binaryName = pszClassName;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (char& c : binaryName) {
    if (c == '/') c = '.';
  }
  return pEnv->NewStringUTF(binaryName.c_str());
}

// A global reference to the application's class loader, with what every
// native needs on each call: pi/IRefObject and its getNativePtr.
class cJavaClassLoader : public cRefObject {
 public:
  ~cJavaClassLoader() override {
    if (!mLoader && !mRefObjectClass) return;
    JNIEnv* pEnv = piAttachJVM();
    piAssert(pEnv != NULL);
    if (mLoader) pEnv->DeleteGlobalRef(mLoader);
    if (mRefObjectClass) pEnv->DeleteGlobalRef(mRefObjectClass);
  }

  // The class through the application's loader. ClassLoader.loadClass with
  // the binary name (dots) answers a class the loader already defined;
  // findClass would try to define it a second time.
  virtual jclass FindClass(JNIEnv* pEnv, const char* pszClassName) {
    piAssert(pEnv != NULL, nullptr);
    piAssert(pszClassName != NULL, nullptr);
    jclass loaderClass = pEnv->FindClass("java/lang/ClassLoader");
    if (!loaderClass) {
      ClearException(pEnv);
      return nullptr;
    }
    jmethodID loadClass = pEnv->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    pEnv->DeleteLocalRef(loaderClass);
    if (!loadClass) {
      ClearException(pEnv);
      piPrintConsole(eLogLevel_Debug, "method loadClass not found in java/lang/ClassLoader.");
      return nullptr;
    }
    jstring name = BinaryName(pEnv, pszClassName);
    if (!name) {
      ClearException(pEnv);
      piPrintConsole(eLogLevel_Error, "Out of memory.");
      return nullptr;
    }
    jobject klass = pEnv->CallObjectMethod(mLoader, loadClass, name);
    pEnv->DeleteLocalRef(name);
    if (pEnv->ExceptionCheck()) {
      pEnv->ExceptionDescribe();
      pEnv->ExceptionClear();
      return nullptr;
    }
    return static_cast<jclass>(klass);
  }

  bool Init(JNIEnv* pEnv) {
    piAssert(pEnv != NULL, false);
    jclass classClass = pEnv->FindClass("java/lang/Class");
    jmethodID getClassLoader =
        classClass ? pEnv->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    if (classClass) pEnv->DeleteLocalRef(classClass);
    if (!getClassLoader) {
      ClearException(pEnv);
      piPrintConsole(eLogLevel_Debug, "method getClassLoader not found in java/lang/Class.");
      return false;
    }
    jclass refObjectClass = pEnv->FindClass(kRefObjectClass);
    if (!refObjectClass) {
      ClearException(pEnv);
      piPrintConsole(eLogLevel_Error, "Unable to find class pi/IRefObject.");
      return false;
    }
    jobject loader = pEnv->CallObjectMethod(refObjectClass, getClassLoader);
    ClearException(pEnv);
    mGetNativePtr = pEnv->GetMethodID(refObjectClass, "getNativePtr", "()J");
    ClearException(pEnv);
    mRefObjectClass = static_cast<jclass>(pEnv->NewGlobalRef(refObjectClass));
    pEnv->DeleteLocalRef(refObjectClass);
    if (!loader) {
      piPrintConsole(eLogLevel_Error, "Unable to get ClassLoader.");
      return false;
    }
    mLoader = pEnv->NewGlobalRef(loader);
    pEnv->DeleteLocalRef(loader);
    if (!mLoader || !mRefObjectClass) {
      ClearException(pEnv);
      piPrintConsole(eLogLevel_Error, "Out of memory.");
      return false;
    }
    return true;
  }

  jclass RefObjectClass() const { return mRefObjectClass; }
  // Null when pi/IRefObject has no getNativePtr "()J".
  jmethodID GetNativePtrMethod() const { return mGetNativePtr; }

 private:
  jobject mLoader = nullptr;
  jclass mRefObjectClass = nullptr;
  jmethodID mGetNativePtr = nullptr;
};

// The cache lives until the unload hook, never to the process's exit
// handlers: destroying it then would reach for a VM that is shutting down.
cSmartPtr<cJavaClassLoader>& g_ptrClassLoader = *new cSmartPtr<cJavaClassLoader>();

void DetachEndingThread() { piDetachJVM(); }

// A text that NewStringUTF reads as meant: one- to three-byte sequences only
// (modified UTF-8 spells characters above U+FFFF as two three-byte surrogates).
bool IsModifiedUtf8(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    unsigned continuation = 0;
    if (*p < 0x80) {
      continuation = 0;
    } else if ((*p & 0xE0) == 0xC0) {
      continuation = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      continuation = 2;
    } else {
      return false;
    }
    ++p;
    for (unsigned i = 0; i < continuation; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) return false;
    }
  }
  return true;
}

}  // namespace

bool piJniInit(JavaVM* pJVM) {
  g_pJVM.store(pJVM);
  JNIEnv* pEnv = piAttachJVM();
  piAssert(pEnv != NULL, true);
  piSetThreadEndHook(DetachEndingThread);
  g_ptrClassLoader = new (std::nothrow) cJavaClassLoader();
  if (g_ptrClassLoader.IsNull() || !g_ptrClassLoader->Init(pEnv)) {
    g_ptrClassLoader = nullptr;
    piPrintConsole(eLogLevel_Error, "Unable to create class loader.");
    return false;
  }
  return true;
}

void piJniTerm(JavaVM*) {
  piSetThreadEndHook(nullptr);
  g_ptrClassLoader = nullptr;
  g_pJVM.store(nullptr);
}

JNIEnv* piAttachJVM() {
  JavaVM* vm = g_pJVM.load();
  piAssert(vm != NULL, nullptr);
  JNIEnv* pEnv = nullptr;
  const jint status = vm->GetEnv(reinterpret_cast<void**>(&pEnv), kPiJniVersion);
  if (status == JNI_OK) return pEnv;
  if (status != JNI_EDETACHED) return nullptr;
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&pEnv), nullptr) != JNI_OK) return nullptr;
  return pEnv;
}

void piDetachJVM() {
  JavaVM* vm = g_pJVM.load();
  piAssert(vm != NULL);
  JNIEnv* pEnv = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&pEnv), kPiJniVersion) == JNI_OK) vm->DetachCurrentThread();
}

jclass piFindClass(JNIEnv* pEnv, const char* pszClassName) {
  piAssert(pEnv != NULL, nullptr);
  piAssert(pszClassName != NULL, nullptr);
  piAssert(!g_ptrClassLoader.IsNull(), nullptr);
  return g_ptrClassLoader->FindClass(pEnv, pszClassName);
}

bool piIsRefObject(JNIEnv* pEnv, jobject object) {
  piAssert(pEnv != NULL, false);
  piAssert(object != NULL, false);
  jclass klass = piFindClass(pEnv, kRefObjectClass);
  if (!klass) {
    piPrintConsole(eLogLevel_Error, "class pi/IRefObject not found.");
    return false;
  }
  const bool isRefObject = pEnv->IsInstanceOf(object, klass);
  pEnv->DeleteLocalRef(klass);
  return isRefObject;
}

jobject piCreateRefObject(JNIEnv* pEnv, jclass klass, iRefObject* pObject) {
  piAssert(pEnv != NULL, nullptr);
  piAssert(klass != NULL, nullptr);
  piAssert(pObject != NULL, nullptr);
  jmethodID constructor = pEnv->GetMethodID(klass, "<init>", "(J)V");
  if (!constructor) {
    ClearException(pEnv);
    piPrintConsole(eLogLevel_Error, "Unable to find method <init>(J)V");
    return nullptr;
  }
  const jlong pointer = piPointerToJava(pObject);
  piPrintConsole(eLogLevel_Verbose, "native pointer:%lld", static_cast<long long>(pointer));
  jobject object = pEnv->NewObject(klass, constructor, pointer);
  if (!object) {
    ClearException(pEnv);
    piPrintConsole(eLogLevel_Error, "Out of memory.");
    return nullptr;
  }
  pObject->Retain();
  return object;
}

jobject piCreateRefObjectEx(JNIEnv* pEnv, const char* pszClassName, iRefObject* pObject) {
  piAssert(pszClassName != NULL, nullptr);
  jclass klass = piFindClass(pEnv, pszClassName);
  if (!klass) {
    piPrintConsole(eLogLevel_Error, "class '%s' not found.", pszClassName);
    return nullptr;
  }
  jobject object = piCreateRefObject(pEnv, klass, pObject);
  pEnv->DeleteLocalRef(klass);
  return object;
}

iRefObject* piGetNativePtr(JNIEnv* pEnv, jobject object) {
  piAssert(pEnv != NULL, nullptr);
  if (!object) return nullptr;
  piAssert(!g_ptrClassLoader.IsNull(), nullptr);
  if (!g_ptrClassLoader->RefObjectClass()) {
    piPrintConsole(eLogLevel_Error, "class pi/IRefObject not found.");
    return nullptr;
  }
  jmethodID getNativePtr = g_ptrClassLoader->GetNativePtrMethod();
  if (!getNativePtr) {
    piPrintConsole(eLogLevel_Error, "method getNativePtr()J not found in class pi/IRefObject.");
    return nullptr;
  }
  // An object of another class has no getNativePtr to call.
  if (!pEnv->IsInstanceOf(object, g_ptrClassLoader->RefObjectClass())) return nullptr;
  const jlong value = pEnv->CallLongMethod(object, getNativePtr);
  if (ClearException(pEnv)) return nullptr;
  piPrintConsole(eLogLevel_Verbose, "native pointer to %llu", static_cast<unsigned long long>(value));
  iRefObject* pObject = piPointerFromJava(value);
  piPrintConsole(eLogLevel_Verbose, "native pointer to iRefObject* %p", static_cast<void*>(pObject));
  return pObject;
}

cStringUTF8 piJavaStringToString(JNIEnv* pEnv, jstring string) {
  piAssert(pEnv != NULL, cStringUTF8());
  if (!string) return cStringUTF8();
  const char* chars = pEnv->GetStringUTFChars(string, nullptr);
  if (!chars) {
    ClearException(pEnv);
    return cStringUTF8();
  }
  cStringUTF8 text(chars);
  pEnv->ReleaseStringUTFChars(string, chars);
  return text;
}

jstring piStringToJavaString(JNIEnv* pEnv, const cStringUTF8& text) {
  piAssert(pEnv != NULL, nullptr);
  jstring string = nullptr;
  if (IsModifiedUtf8(text.c_str())) {
    string = pEnv->NewStringUTF(text.c_str());
  } else {
    const cStringUTF16 units = piUTF8ToUTF16(text.c_str(), static_cast<unsigned>(strlen(text.c_str())));
    string = pEnv->NewString(reinterpret_cast<const jchar*>(units.c_str()), static_cast<jsize>(units.BufferSize() / 2));
  }
  if (!string) ClearException(pEnv);
  return string;
}

}  // namespace nspi
