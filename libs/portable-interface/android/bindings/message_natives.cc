// Natives of pi/IMessage and pi/IMessageQueue. Ids arrive as Java longs and
// reach the runtime as their low 32 bits.
#include <new>

#include "natives.h"

using nspi::cSmartPtr;
using nspi::iMessage;
using nspi::iMessageQueue;
using nspi::Var;
using pibind::NativeAs;

namespace {

// Converting to unsigned keeps the value modulo 2^32: 4294967301 (0x100000005) becomes 5, and -1
// becomes 4294967295.
unsigned MessageId(jlong id) { return static_cast<unsigned>(static_cast<unsigned long long>(id)); }

// Shared path of the message natives: resolves self to a held iMessage, then runs body on it. When
// self has no native message, body is not run and failure is what Java gets, so each caller picks
// a value that its Java type can carry.
template <class R, class Body>
R OnMessage(JNIEnv* env, jobject self, R failure, Body&& body) {
  // The smart pointer keeps the message alive until body has returned, even if another thread
  // gives back the Java object's reference meanwhile.
  cSmartPtr<iMessage> ptrMsg = NativeAs<iMessage>(env, self);
  piAssert(!ptrMsg.IsNull(), failure);
  return body(*ptrMsg);
}

template <class R, class Body>
R OnQueue(JNIEnv* env, jobject self, R failure, Body&& body) {
  cSmartPtr<iMessageQueue> ptrMQ = NativeAs<iMessageQueue>(env, self);
  piAssert(!ptrMQ.IsNull(), failure);
  return body(*ptrMQ);
}

// Separate from OnQueue because a void native has no failure value to hand back; without a native
// queue the call does nothing.
template <class Body>
void OnQueueVoid(JNIEnv* env, jobject self, Body&& body) {
  cSmartPtr<iMessageQueue> ptrMQ = NativeAs<iMessageQueue>(env, self);
  piAssert(!ptrMQ.IsNull());
  body(*ptrMQ);
}

// A copy of a message argument, made on the heap and wrapped as a pi/Var.
jobject WrapArgument(JNIEnv* env, const Var& argument) {
  // The Java object gets a Var of its own, so it does not depend on storage inside the message. If
  // the allocation fails, the nothrow new gives null, and Wrap turns that into a null Java result.
  cSmartPtr<Var> copy(new (std::nothrow) Var(argument));
  return pibind::Wrap(env, pibind::kVarClass, copy);
}

}  // namespace

extern "C" {

JNIEXPORT jobject JNICALL Java_pi_IMessage_create(JNIEnv* env, jclass klass, jlong msgId, jobject first,
                                                  jobject second) try {
  // Tested on the full 64-bit value, before narrowing: a negative id is refused here, whereas
  // MessageId would turn it into a large positive one.
  piAssert(msgId > 0, nullptr);
  // A null Java argument becomes a Null Var, so the message is built with two values in either
  // case.
  cSmartPtr<iMessage> ptrMsg(
      nspi::piCreateMessage(MessageId(msgId), pibind::VarOrNull(env, first), pibind::VarOrNull(env, second)));
  piAssert(!ptrMsg.IsNull(), nullptr);
  return nspi::piCreateRefObject(env, klass, ptrMsg);
} EXPORT_GUARD(nullptr)

JNIEXPORT jint JNICALL Java_pi_IMessage_getId(JNIEnv* env, jobject self) try {
  // The unsigned id is returned in a signed jint, so ids above 2147483647 appear negative in Java:
  // 4294967295 reads as -1.
  return OnMessage<jint>(env, self, 0, [&](iMessage& message) { return static_cast<jint>(message.GetId()); });
} EXPORT_GUARD(0)
JNIEXPORT jobject JNICALL Java_pi_IMessage_getArg1(JNIEnv* env, jobject self) try {
  return OnMessage<jobject>(env, self, nullptr, [&](iMessage& message) { return WrapArgument(env, message.GetArg1()); });
} EXPORT_GUARD(nullptr)
JNIEXPORT jobject JNICALL Java_pi_IMessage_getArg2(JNIEnv* env, jobject self) try {
  return OnMessage<jobject>(env, self, nullptr, [&](iMessage& message) { return WrapArgument(env, message.GetArg2()); });
} EXPORT_GUARD(nullptr)

JNIEXPORT void JNICALL Java_pi_IMessage_setSender(JNIEnv* env, jobject self, jobject sender) try {
  // OnMessage needs a result type, so the lambda returns a dummy 0 that is thrown away.
  OnMessage<int>(env, self, 0, [&](iMessage& message) {
    // The sender is taken without a down-cast, so the wrapper of any native object will do.
    message.SetSender(nspi::piGetNativePtr(env, sender));
    return 0;
  });
} EXPORT_GUARD_VOID()

JNIEXPORT jobject JNICALL Java_pi_IMessage_getSender(JNIEnv* env, jobject self) try {
  // Java receives a new pi/IRefObject around the sender, not the Java object once passed to
  // setSender. Comparing the two with == therefore fails; the native pointers are what identify
  // the sender.
  return OnMessage<jobject>(env, self, nullptr,
                            [&](iMessage& message) { return pibind::Wrap(env, pibind::kRefObjectClass, message.GetSender()); });
} EXPORT_GUARD(nullptr)

JNIEXPORT jobject JNICALL Java_pi_IMessage_cloneMessage(JNIEnv* env, jobject self) try {
  return OnMessage<jobject>(env, self, nullptr, [&](iMessage& message) -> jobject {
    cSmartPtr<iMessage> clone(message.Clone());
    if (clone.IsNull()) return nullptr;
    // Uses the runtime class of self, so cloning an instance of a Java subclass gives that
    // subclass again.
    jclass klass = env->GetObjectClass(self);
    jobject wrapped = nspi::piCreateRefObject(env, klass, clone);
    env->DeleteLocalRef(klass);
    return wrapped;
  });
} EXPORT_GUARD(nullptr)

JNIEXPORT jobject JNICALL Java_pi_IMessageQueue_create(JNIEnv* env, jclass klass) try {
  return pibind::WrapNew(env, klass, nspi::piCreateMessageQueue());
} EXPORT_GUARD(nullptr)

JNIEXPORT jboolean JNICALL Java_pi_IMessageQueue_empty(JNIEnv* env, jobject self) try {
  // A missing queue counts as empty, so a Java loop that drains until empty() is true ends instead
  // of spinning.
  return OnQueue<jboolean>(env, self, JNI_TRUE,
                           [&](iMessageQueue& queue) -> jboolean { return queue.Empty() ? JNI_TRUE : JNI_FALSE; });
} EXPORT_GUARD(JNI_TRUE)

JNIEXPORT void JNICALL Java_pi_IMessageQueue_postMessage(JNIEnv* env, jobject self, jobject sender, jlong id,
                                                         jobject first, jobject second) try {
  OnQueueVoid(env, self, [&](iMessageQueue& queue) {
    // Sender and arguments are unwrapped here, on the calling thread; null arguments are passed on
    // as Null Vars, and the id is narrowed without the positive check that create makes.
    queue.PostMessage(nspi::piGetNativePtr(env, sender), MessageId(id), pibind::VarOrNull(env, first),
                      pibind::VarOrNull(env, second));
  });
} EXPORT_GUARD_VOID()

JNIEXPORT void JNICALL Java_pi_IMessageQueue_sendMessage(JNIEnv* env, jobject self, jobject sender, jlong id,
                                                         jobject first, jobject second) try {
  OnQueueVoid(env, self, [&](iMessageQueue& queue) {
    queue.SendMessage(nspi::piGetNativePtr(env, sender), MessageId(id), pibind::VarOrNull(env, first),
                      pibind::VarOrNull(env, second));
  });
} EXPORT_GUARD_VOID()

JNIEXPORT jobject JNICALL Java_pi_IMessageQueue_popMessage(JNIEnv* env, jobject self) try {
  return OnQueue<jobject>(env, self, nullptr, [&](iMessageQueue& queue) {
    // Holds the popped message while its Java wrapper is made; a null from the queue comes back as
    // a null Java object.
    cSmartPtr<iMessage> message(queue.PopMessage());
    return pibind::Wrap(env, pibind::kMessageClass, message);
  });
} EXPORT_GUARD(nullptr)

JNIEXPORT jobject JNICALL Java_pi_IMessageQueue_peekMessage(JNIEnv* env, jobject self) try {
  return OnQueue<jobject>(env, self, nullptr,
                          [&](iMessageQueue& queue) {
                            // The result of the peek is a temporary that lives until Wrap has
                            // returned, so a reference it holds covers the whole wrapping step.
                            return pibind::Wrap(env, pibind::kMessageClass, nspi::piPeekMessageHeld(&queue));
                          });
} EXPORT_GUARD(nullptr)

}  // extern "C"
