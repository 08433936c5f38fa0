// Natives of pi/IMessage and pi/IMessageQueue. Ids arrive as Java longs and
// reach the runtime as their low 32 bits.
#include <new>

#include "natives.h"

using nspi::cSmartPtr;
using nspi::iMessage;
using nspi::iMessageQueue;
using nspi::Var;
using pibind::Guard;
using pibind::GuardVoid;
using pibind::NativeAs;

namespace {

unsigned MessageId(jlong id) { return static_cast<unsigned>(static_cast<unsigned long long>(id)); }

template <class R, class Body>
R OnMessage(JNIEnv* env, jobject self, R failure, Body&& body) {
  return Guard<R>(failure, [&]() -> R {
    cSmartPtr<iMessage> ptrMsg = NativeAs<iMessage>(env, self);
    piAssert(!ptrMsg.IsNull(), failure);
    return body(*ptrMsg);
  });
}

template <class R, class Body>
R OnQueue(JNIEnv* env, jobject self, R failure, Body&& body) {
  return Guard<R>(failure, [&]() -> R {
    cSmartPtr<iMessageQueue> ptrMQ = NativeAs<iMessageQueue>(env, self);
    piAssert(!ptrMQ.IsNull(), failure);
    return body(*ptrMQ);
  });
}

template <class Body>
void OnQueueVoid(JNIEnv* env, jobject self, Body&& body) {
  GuardVoid([&] {
    cSmartPtr<iMessageQueue> ptrMQ = NativeAs<iMessageQueue>(env, self);
    piAssert(!ptrMQ.IsNull());
    body(*ptrMQ);
  });
}

// A copy of a message argument, made on the heap and wrapped as a pi/Var.
jobject WrapArgument(JNIEnv* env, const Var& argument) {
  cSmartPtr<Var> copy(new (std::nothrow) Var(argument));
  return pibind::Wrap(env, pibind::kVarClass, copy);
}

}  // namespace

extern "C" {

JNIEXPORT jobject JNICALL Java_pi_IMessage_create(JNIEnv* env, jclass klass, jlong msgId, jobject first,
                                                  jobject second) {
  return Guard<jobject>(nullptr, [&]() -> jobject {
    piAssert(msgId > 0, nullptr);
    cSmartPtr<iMessage> ptrMsg(
        nspi::piCreateMessage(MessageId(msgId), pibind::VarOrNull(env, first), pibind::VarOrNull(env, second)));
    piAssert(!ptrMsg.IsNull(), nullptr);
    return nspi::piCreateRefObject(env, klass, ptrMsg);
  });
}

JNIEXPORT jint JNICALL Java_pi_IMessage_getId(JNIEnv* env, jobject self) {
  return OnMessage<jint>(env, self, 0, [&](iMessage& message) { return static_cast<jint>(message.GetId()); });
}
JNIEXPORT jobject JNICALL Java_pi_IMessage_getArg1(JNIEnv* env, jobject self) {
  return OnMessage<jobject>(env, self, nullptr, [&](iMessage& message) { return WrapArgument(env, message.GetArg1()); });
}
JNIEXPORT jobject JNICALL Java_pi_IMessage_getArg2(JNIEnv* env, jobject self) {
  return OnMessage<jobject>(env, self, nullptr, [&](iMessage& message) { return WrapArgument(env, message.GetArg2()); });
}

JNIEXPORT void JNICALL Java_pi_IMessage_setSender(JNIEnv* env, jobject self, jobject sender) {
  OnMessage<int>(env, self, 0, [&](iMessage& message) {
    message.SetSender(nspi::piGetNativePtr(env, sender));
    return 0;
  });
}

JNIEXPORT jobject JNICALL Java_pi_IMessage_getSender(JNIEnv* env, jobject self) {
  return OnMessage<jobject>(env, self, nullptr,
                            [&](iMessage& message) { return pibind::Wrap(env, pibind::kRefObjectClass, message.GetSender()); });
}

JNIEXPORT jobject JNICALL Java_pi_IMessage_cloneMessage(JNIEnv* env, jobject self) {
  return OnMessage<jobject>(env, self, nullptr, [&](iMessage& message) -> jobject {
    cSmartPtr<iMessage> clone(message.Clone());
    if (clone.IsNull()) return nullptr;
    jclass klass = env->GetObjectClass(self);
    jobject wrapped = nspi::piCreateRefObject(env, klass, clone);
    env->DeleteLocalRef(klass);
    return wrapped;
  });
}

JNIEXPORT jobject JNICALL Java_pi_IMessageQueue_create(JNIEnv* env, jclass klass) {
  return Guard<jobject>(nullptr, [&] { return pibind::WrapNew(env, klass, nspi::piCreateMessageQueue()); });
}

JNIEXPORT jboolean JNICALL Java_pi_IMessageQueue_empty(JNIEnv* env, jobject self) {
  return OnQueue<jboolean>(env, self, JNI_TRUE,
                           [&](iMessageQueue& queue) -> jboolean { return queue.Empty() ? JNI_TRUE : JNI_FALSE; });
}

JNIEXPORT void JNICALL Java_pi_IMessageQueue_postMessage(JNIEnv* env, jobject self, jobject sender, jlong id,
                                                         jobject first, jobject second) {
  OnQueueVoid(env, self, [&](iMessageQueue& queue) {
    queue.PostMessage(nspi::piGetNativePtr(env, sender), MessageId(id), pibind::VarOrNull(env, first),
                      pibind::VarOrNull(env, second));
  });
}

JNIEXPORT void JNICALL Java_pi_IMessageQueue_sendMessage(JNIEnv* env, jobject self, jobject sender, jlong id,
                                                         jobject first, jobject second) {
  OnQueueVoid(env, self, [&](iMessageQueue& queue) {
    queue.SendMessage(nspi::piGetNativePtr(env, sender), MessageId(id), pibind::VarOrNull(env, first),
                      pibind::VarOrNull(env, second));
  });
}

JNIEXPORT jobject JNICALL Java_pi_IMessageQueue_popMessage(JNIEnv* env, jobject self) {
  return OnQueue<jobject>(env, self, nullptr, [&](iMessageQueue& queue) {
    cSmartPtr<iMessage> message(queue.PopMessage());
    return pibind::Wrap(env, pibind::kMessageClass, message);
  });
}

JNIEXPORT jobject JNICALL Java_pi_IMessageQueue_peekMessage(JNIEnv* env, jobject self) {
  return OnQueue<jobject>(env, self, nullptr,
                          [&](iMessageQueue& queue) { return pibind::Wrap(env, pibind::kMessageClass, queue.PeekMessage()); });
}

}  // extern "C"
