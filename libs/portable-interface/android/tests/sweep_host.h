// The host of libportable's allocation sweep: one JVM with the package pi
// loaded as an application loads it, the natives as functions of the test
// program (jvmhost), and the pieces each row of the sweep is made of: its
// objects, made with all the memory they ask and disposed by its restore,
// and the checks of each answer (right, failed, or wrong).
#pragma once

#include <jni.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "jvmhost/jvmhost.h"
#include "jvmhost/natives.h"

namespace pisweep {

// kWrong: an answer that is neither the right one nor the failure result.
constexpr int64_t kDone = 1, kFailed = 0, kWrong = 2, kExceptionLeft = -1;
constexpr jint kLocalRefs = 64;
constexpr char kLibrary[] = "libportable.so";
// Longer than a text's first buffer: each copy is a block of its own.
inline const std::string kLongText(200, 't');

// The worst of a row's answers: one wrong answer makes the row wrong, one
// failure result makes it failed.
class Answers {
 public:
  // A wrong answer names the line of the test that saw it.
  void See(bool right, bool failure, int line = __builtin_LINE()) {
    if (right) return;
    if (!failure) std::fprintf(stderr, "wrong answer seen at line %d\n", line);
    worst_ = failure && worst_ != kWrong ? kFailed : kWrong;
  }
  int64_t Worst() const { return worst_; }

 private:
  int64_t worst_ = kDone;
};

template <class F>
F Native(const char* name) {
  return jvmhost::Exported<F>(HANDSET_JVM_LIBRARY_PATH, kLibrary, std::string("Java_pi_") + name);
}

using Make = jobject (*)(JNIEnv*, jclass);
using Release = void (*)(JNIEnv*, jobject);
using FreePtr = void (*)(JNIEnv*, jclass, jlong);
using SameObject = jboolean (*)(JNIEnv*, jclass, jlong, jlong);
using MakeFrom = jobject (*)(JNIEnv*, jclass, jobject);
using MakeText = jobject (*)(JNIEnv*, jclass, jstring);
using MakeI64 = jobject (*)(JNIEnv*, jclass, jlong);
using MakeMessage = jobject (*)(JNIEnv*, jclass, jlong, jobject, jobject);
using Count = jint (*)(JNIEnv*, jobject);
using Flag = jboolean (*)(JNIEnv*, jobject);
using ObjectOf = jobject (*)(JNIEnv*, jobject);
using TextOf = jstring (*)(JNIEnv*, jobject);
using SetWith = void (*)(JNIEnv*, jobject, jobject);
using Post = void (*)(JNIEnv*, jobject, jobject, jlong, jobject, jobject);
// Keyed natives of pi/ITable.
using KeyType = jint (*)(JNIEnv*, jobject, jstring);
using KeyFlag = jboolean (*)(JNIEnv*, jobject, jstring);
using KeyDo = void (*)(JNIEnv*, jobject, jstring);
using KeySetText = void (*)(JNIEnv*, jobject, jstring, jstring);
using KeyGetText = jstring (*)(JNIEnv*, jobject, jstring, jstring);
using KeySetI64 = void (*)(JNIEnv*, jobject, jstring, jlong);
using KeyGetI64 = jlong (*)(JNIEnv*, jobject, jstring, jlong);
using KeySetF64 = void (*)(JNIEnv*, jobject, jstring, jdouble);
using KeyGetF64 = jdouble (*)(JNIEnv*, jobject, jstring, jdouble);
using KeySetObject = void (*)(JNIEnv*, jobject, jstring, jobject);
using KeyGetObject = jobject (*)(JNIEnv*, jobject, jstring, jobject);
// Indexed natives of pi/IArray.
using PushText = void (*)(JNIEnv*, jobject, jstring);
using PushI32 = void (*)(JNIEnv*, jobject, jint);
using PushObject = void (*)(JNIEnv*, jobject, jobject);
using InsertText = void (*)(JNIEnv*, jobject, jint, jstring);
using InsertObject = void (*)(JNIEnv*, jobject, jint, jobject);
using SetI32At = void (*)(JNIEnv*, jobject, jint, jint);
using GetI32At = jint (*)(JNIEnv*, jobject, jint, jint);
using GetTextAt = jstring (*)(JNIEnv*, jobject, jint, jstring);
using GetObjectAt = jobject (*)(JNIEnv*, jobject, jint, jobject);
// pi/Var.
using VarSetText = void (*)(JNIEnv*, jobject, jstring);
using VarGetText = jstring (*)(JNIEnv*, jobject, jstring);
using VarSetI32 = void (*)(JNIEnv*, jobject, jint);
using VarGetI32 = jint (*)(JNIEnv*, jobject, jint);
using VarGetObject = jobject (*)(JNIEnv*, jobject, jobject);
// The natives of one value type T, by kind.
template <class T>
using MakeOf = jobject (*)(JNIEnv*, jclass, T);
template <class T>
using SetOf = void (*)(JNIEnv*, jobject, T);  // a Var's setter, an array's push
template <class T>
using GetOf = T (*)(JNIEnv*, jobject, T);  // a Var's getter with its default
template <class T>
using PopOf = T (*)(JNIEnv*, jobject);
template <class T>
using KeySet = void (*)(JNIEnv*, jobject, jstring, T);
template <class T>
using KeyGet = T (*)(JNIEnv*, jobject, jstring, T);
template <class T>
using AtSet = void (*)(JNIEnv*, jobject, jint, T);  // an array's insert or set
template <class T>
using AtGet = T (*)(JNIEnv*, jobject, jint, T);
using AtDo = void (*)(JNIEnv*, jobject, jint);
using AtFlag = jboolean (*)(JNIEnv*, jobject, jint);
using AtType = jint (*)(JNIEnv*, jobject, jint);

struct Host {
  JNIEnv* env;
  jclass varClass, tableClass, arrayClass, messageClass, queueClass, dummyClass, callbackClass;
  jmethodID dispose, nativePtr;
  jfieldID released;
  jstring key, otherKey, emptyKey, longKey, text, otherText, longText, dflt;
  std::vector<jobject> kept;  // global references the row's restore disposes

  Host() : env(jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH)) {
    jvmhost::LocalFrame frame(env, kLocalRefs);
    jvmhost::NewGlobalObject(env, jvmhost::Class(env, "pi/test/PortableLibrary"), "loading libportable");
    varClass = jvmhost::GlobalClass(env, "pi/Var");
    tableClass = jvmhost::GlobalClass(env, "pi/ITable");
    arrayClass = jvmhost::GlobalClass(env, "pi/IArray");
    messageClass = jvmhost::GlobalClass(env, "pi/IMessage");
    queueClass = jvmhost::GlobalClass(env, "pi/IMessageQueue");
    dummyClass = jvmhost::GlobalClass(env, "pi/IDummy");
    callbackClass = jvmhost::GlobalClass(env, "pi/IDummy$Callback");
    jclass refObject = jvmhost::Class(env, "pi/IRefObject");
    dispose = jvmhost::Method(env, refObject, "dispose", "()V");
    nativePtr = jvmhost::Method(env, refObject, "getNativePtr", "()J");
    released = env->GetFieldID(callbackClass, "mReleased", "Z");
    key = Text("key");
    otherKey = Text("other");
    emptyKey = Text("");
    longKey = Text(("k" + kLongText).c_str());
    text = Text("value");
    otherText = Text("second value");
    longText = Text(kLongText.c_str());
    dflt = Text("default");
  }

  jstring Text(const char* chars) { return static_cast<jstring>(env->NewGlobalRef(env->NewStringUTF(chars))); }

  // A local object kept as a global reference until the row's restore.
  jobject Keep(jobject local) {
    jobject global = local ? env->NewGlobalRef(local) : nullptr;
    if (global) kept.push_back(global);
    return global;
  }

  // Gives back the reference a wrapper owns, once (pi.IRefObject.dispose).
  void Dispose(jobject wrapper) {
    if (!wrapper) return;
    env->CallVoidMethod(wrapper, dispose);
    jvmhost::ExpectNoException(env, "dispose");
  }

  // An answered object: disposed unless it is the caller's own default.
  void DisposeAnswer(jobject answer, jobject dfltObject) {
    if (answer && !env->IsSameObject(answer, dfltObject)) Dispose(answer);
  }

  jlong NativePtr(jobject wrapper) {
    const jlong pointer = env->CallLongMethod(wrapper, nativePtr);
    jvmhost::ExpectNoException(env, "getNativePtr");
    return pointer;
  }

  bool Equals(jstring string, const char* expected) {
    if (!string) return false;
    const char* chars = env->GetStringUTFChars(string, nullptr);
    const bool same = chars && std::strcmp(chars, expected) == 0;
    if (chars) env->ReleaseStringUTFChars(string, chars);
    return same;
  }

  void DisposeKept() {
    for (jobject global : kept) {
      Dispose(global);
      env->DeleteGlobalRef(global);
    }
    kept.clear();
  }
};

Host& TheHost();

struct Natives {
  Make tableCreate = Native<Make>("ITable_create");
  Make arrayCreate = Native<Make>("IArray_create");
  Make varCreate = Native<Make>("Var_create__");
  Make queueCreate = Native<Make>("IMessageQueue_create");
  Release retain = Native<Release>("IRefObject_retain");
  Release release = Native<Release>("IRefObject_release");
  FreePtr freeNativePtr = Native<FreePtr>("IRefObject_freeNativePtr");
  MakeFrom dummyCreate = Native<MakeFrom>("IDummy_create");
  MakeText varCreateText = Native<MakeText>("Var_create__Ljava_lang_String_2");
  MakeI64 varCreateI64 = Native<MakeI64>("Var_create__J");
  MakeFrom varCreateTable = Native<MakeFrom>("Var_create__Lpi_ITable_2");
  MakeFrom varCreateArray = Native<MakeFrom>("Var_create__Lpi_IArray_2");
  MakeMessage messageCreate = Native<MakeMessage>("IMessage_create");
  // pi/ITable and its iterator.
  Count tableSize = Native<Count>("ITable_size");
  KeyType getType = Native<KeyType>("ITable_getType");
  KeyFlag has = Native<KeyFlag>("ITable_has");
  KeyFlag isNull = Native<KeyFlag>("ITable_isNull");
  KeyDo remove = Native<KeyDo>("ITable_remove");
  KeyDo setNull = Native<KeyDo>("ITable_setNull");
  KeySetText setString = Native<KeySetText>("ITable_setString");
  KeyGetText getString = Native<KeyGetText>("ITable_getString");
  KeySetI64 setI64 = Native<KeySetI64>("ITable_setI64");
  KeyGetI64 getI64 = Native<KeyGetI64>("ITable_getI64");
  KeySetF64 setF64 = Native<KeySetF64>("ITable_setF64");
  KeyGetF64 getF64 = Native<KeyGetF64>("ITable_getF64");
  KeySetObject setObject = Native<KeySetObject>("ITable_setObject");
  KeyGetObject getObject = Native<KeyGetObject>("ITable_getObject");
  KeySetObject setTable = Native<KeySetObject>("ITable_setTable");
  KeyGetObject getTable = Native<KeyGetObject>("ITable_getTable");
  KeySetObject setArray = Native<KeySetObject>("ITable_setArray");
  KeyGetObject getArray = Native<KeyGetObject>("ITable_getArray");
  KeySetObject set = Native<KeySetObject>("ITable_set");
  ObjectOf iterator = Native<ObjectOf>("ITable_iterator");
  TextOf iteratorKey = Native<TextOf>("ITableIterator_key");
  Flag iteratorEnd = Native<Flag>("ITableIterator_end");
  Flag iteratorMoveNext = Native<Flag>("ITableIterator_moveNext");
  // pi/IArray.
  Count arraySize = Native<Count>("IArray_size");
  PushText pushString = Native<PushText>("IArray_pushString");
  PushI32 pushI32 = Native<PushI32>("IArray_pushI32");
  PushObject pushObject = Native<PushObject>("IArray_pushObject");
  PushObject pushTable = Native<PushObject>("IArray_pushTable");
  PushObject pushArray = Native<PushObject>("IArray_pushArray");
  PushObject push = Native<PushObject>("IArray_push");
  InsertText insertString = Native<InsertText>("IArray_insertString");
  InsertObject insert = Native<InsertObject>("IArray_insert");
  InsertObject setVarAt = Native<InsertObject>("IArray_set");
  SetI32At setI32At = Native<SetI32At>("IArray_setI32");
  GetI32At getI32At = Native<GetI32At>("IArray_getI32");
  GetTextAt getStringAt = Native<GetTextAt>("IArray_getString");
  GetObjectAt getObjectAt = Native<GetObjectAt>("IArray_getObject");
  GetObjectAt getTableAt = Native<GetObjectAt>("IArray_getTable");
  GetObjectAt getArrayAt = Native<GetObjectAt>("IArray_getArray");
  TextOf popString = Native<TextOf>("IArray_popString");
  ObjectOf popObject = Native<ObjectOf>("IArray_popObject");
  ObjectOf popTable = Native<ObjectOf>("IArray_popTable");
  ObjectOf popArray = Native<ObjectOf>("IArray_popArray");
  // pi/Var.
  VarSetText varSetString = Native<VarSetText>("Var_setString");
  VarGetText varGetString = Native<VarGetText>("Var_getString");
  VarSetI32 varSetI32 = Native<VarSetI32>("Var_setI32");
  VarGetI32 varGetI32 = Native<VarGetI32>("Var_getI32");
  SetWith varSetTable = Native<SetWith>("Var_setTable");
  SetWith varSetArray = Native<SetWith>("Var_setArray");
  SetWith varSetObject = Native<SetWith>("Var_setObject");
  VarGetObject varGetObject = Native<VarGetObject>("Var_getObject");
  VarGetObject varGetTable = Native<VarGetObject>("Var_getTable");
  VarGetObject varGetArray = Native<VarGetObject>("Var_getArray");
  // pi/IMessage and pi/IMessageQueue.
  Count messageId = Native<Count>("IMessage_getId");
  ObjectOf arg1 = Native<ObjectOf>("IMessage_getArg1");
  ObjectOf arg2 = Native<ObjectOf>("IMessage_getArg2");
  SetWith setSender = Native<SetWith>("IMessage_setSender");
  ObjectOf getSender = Native<ObjectOf>("IMessage_getSender");
  ObjectOf cloneMessage = Native<ObjectOf>("IMessage_cloneMessage");
  Flag queueEmpty = Native<Flag>("IMessageQueue_empty");
  Post postMessage = Native<Post>("IMessageQueue_postMessage");
  Post sendMessage = Native<Post>("IMessageQueue_sendMessage");
  ObjectOf popMessage = Native<ObjectOf>("IMessageQueue_popMessage");
  ObjectOf peekMessage = Native<ObjectOf>("IMessageQueue_peekMessage");
  // Registered at load rather than exported.
  std::map<std::string, void*> registered =
      jvmhost::RegisteredNatives(TheHost().env, HANDSET_JVM_LIBRARY_PATH, kLibrary);
  MakeFrom varCreateObject = jvmhost::Native<MakeFrom>(registered, "create (Lpi/IRefObject;)Lpi/Var;");
  SameObject isSameObject = jvmhost::Native<SameObject>(registered, "isSameObject (JJ)Z");
};

// The natives of one value type, `name` as the natives spell it ("I32",
// "Boolean") and `signature` its JNI letter for the Var factory.
template <class T>
struct TypedNatives {
  TypedNatives(const std::string& name, const std::string& signature)
      : varCreate(Native<MakeOf<T>>(("Var_create__" + signature).c_str())),
        varSet(Native<SetOf<T>>(("Var_set" + name).c_str())),
        tableSet(Native<KeySet<T>>(("ITable_set" + name).c_str())),
        tableGet(Native<KeyGet<T>>(("ITable_get" + name).c_str())),
        arrayPush(Native<SetOf<T>>(("IArray_push" + name).c_str())),
        arrayInsert(Native<AtSet<T>>(("IArray_insert" + name).c_str())),
        arraySet(Native<AtSet<T>>(("IArray_set" + name).c_str())),
        arrayGet(Native<AtGet<T>>(("IArray_get" + name).c_str())),
        arrayPop(Native<PopOf<T>>(("IArray_pop" + name).c_str())) {}
  MakeOf<T> varCreate;
  SetOf<T> varSet;
  KeySet<T> tableSet;
  KeyGet<T> tableGet;
  SetOf<T> arrayPush;
  AtSet<T> arrayInsert, arraySet;
  AtGet<T> arrayGet;
  PopOf<T> arrayPop;
};

// What the typed table lacks: the Var getters (Boolean takes no default)
// and the array's untyped element natives.
struct OtherNatives {
  GetOf<jdouble> varGetF64 = Native<GetOf<jdouble>>("Var_getF64");
  GetOf<jfloat> varGetF32 = Native<GetOf<jfloat>>("Var_getF32");
  GetOf<jlong> varGetI64 = Native<GetOf<jlong>>("Var_getI64");
  PopOf<jboolean> varGetBoolean = Native<PopOf<jboolean>>("Var_getBoolean");
  PopOf<jboolean> varIsNull = Native<PopOf<jboolean>>("Var_isNull");
  Release arrayPushNull = Native<Release>("IArray_pushNull");
  AtDo arrayInsertNull = Native<AtDo>("IArray_insertNull");
  AtDo arraySetNull = Native<AtDo>("IArray_setNull");
  AtDo arrayRemove = Native<AtDo>("IArray_remove");
  Release arrayPop = Native<Release>("IArray_pop");
  PopOf<jboolean> arrayPopNull = Native<PopOf<jboolean>>("IArray_popNull");
  AtFlag arrayIsNull = Native<AtFlag>("IArray_isNull");
  AtType arrayGetType = Native<AtType>("IArray_getType");
  AtSet<jobject> arrayInsertObject = Native<AtSet<jobject>>("IArray_insertObject");
  AtSet<jobject> arrayInsertTable = Native<AtSet<jobject>>("IArray_insertTable");
  AtSet<jobject> arrayInsertArray = Native<AtSet<jobject>>("IArray_insertArray");
  AtSet<jobject> arraySetObject = Native<AtSet<jobject>>("IArray_setObject");
  AtSet<jobject> arraySetTable = Native<AtSet<jobject>>("IArray_setTable");
  AtSet<jobject> arraySetArray = Native<AtSet<jobject>>("IArray_setArray");
  AtSet<jstring> arraySetString = Native<AtSet<jstring>>("IArray_setString");
  Release finalize = Native<Release>("IRefObject_finalize");
};

const Natives& N();

struct AllTyped {
  TypedNatives<jdouble> f64{"F64", "D"};
  TypedNatives<jfloat> f32{"F32", "F"};
  TypedNatives<jlong> i64{"I64", "J"};
  TypedNatives<jint> i32{"I32", "I"};
  TypedNatives<jboolean> boolean{"Boolean", "Z"};
  OtherNatives other;
};

const AllTyped& T();

// New objects for a row, made with all the memory they ask and kept until
// its restore.
jobject NewTable();
jobject NewArray();
jobject NewQueue();
jobject NewTextVar(jstring text);
jobject NewI64Var(jlong value);

// The objects the row's arrange made, used by its call.
struct Fixture {
  std::vector<jobject> objects;
  jobject operator[](size_t i) const { return objects.at(i); }
};

using Body = std::function<void(Host&, const Natives&, const Fixture&, Answers&)>;

failalloc::SweepCall Row(const std::string& name, std::function<std::vector<jobject>()> arrange, Body body);

// A new wrapper a native answered: right when there is one, failed when null.
void SeeMade(Host& h, Answers& a, jobject made);

// A text a native answered: right when it is `expected`, failed when it is
// the failure result `failure` (the same object, or null). A value whose
// setter ran short of memory is lost: the entry keeps the value it had
// (`previous`, when there was one), or the runtime keeps a text it could not
// copy as the empty text (a value lost, never another key's). Those answers
// count as failed too.
void SeeText(Host& h, Answers& a, jstring answer, const char* expected, jstring failure,
             const char* previous = nullptr);

// A table's text entry written and read back.
void SetAndGetString(Host& h, const Natives& n, Answers& a, jobject table, jstring key, jstring value,
                     const char* expected, const char* previous = nullptr);

// An object answered by a getter with a default: right when it wraps the
// same native object as `expected`, failed when it is the default itself or
// wraps the default's native object.
void SeeWrapping(Host& h, Answers& a, jobject answer, jobject expected, jobject dfltObject);

}  // namespace pisweep
