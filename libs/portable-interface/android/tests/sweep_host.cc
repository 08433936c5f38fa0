/*
 * Builds the rows of the allocation sweep and judges what the natives answer. In a row, arrange
 * fills the shared g_fixture, call runs the body on it and folds its answers into one code, and
 * restore disposes the kept references and empties the fixture. The host and the tables of natives
 * are built on first use, each after the one it needs.
 */
#include "sweep_host.h"

namespace pisweep {
namespace {

// The objects the current row's arrange made, for its call.
Fixture g_fixture;

}  // namespace

Host& TheHost() {
  static Host host;
  return host;
}

const Natives& N() {
  // Host's constructor loads libportable, so it runs before the natives are looked up.
  TheHost();
  static const Natives natives;
  return natives;
}

const AllTyped& T() {
  N();
  static const AllTyped typed;
  return typed;
}

failalloc::SweepCall Row(const std::string& name, std::function<std::vector<jobject>()> arrange, Body body) {
  failalloc::SweepCall c;
  c.name = name;
  c.arrange = [arrange] {
    T();
    jvmhost::LocalFrame frame(TheHost().env, kLocalRefs);
    // Local references end with the frame, so arrange must return global ones, such as Keep gives.
    g_fixture.objects = arrange();
  };
  c.call = [name, body] {
    Host& h = TheHost();
    jvmhost::LocalFrame frame(h.env, kLocalRefs);
    Answers answers;
    body(h, N(), g_fixture, answers);
    // An exception left by the body outranks the answers, even a wrong one.
    return jvmhost::ExceptionLeft(h.env, name.c_str()) ? kExceptionLeft : answers.Worst();
  };
  c.success = kDone;
  c.failures = {kFailed};
  c.restore = [] {
    TheHost().DisposeKept();
    g_fixture.objects.clear();
  };
  c.spared = jvmhost::CalledFromJvmOrDependency;
  return c;
}

void SeeMade(Host& h, Answers& a, jobject made) {
  a.See(made != nullptr, made == nullptr);
  h.Dispose(made);
}

void SeeText(Host& h, Answers& a, jstring answer, const char* expected, jstring failure,
             const char* previous) {
  // Given a failure object, a null answer counts as wrong, not failed.
  const bool isFailure = failure ? h.env->IsSameObject(answer, failure) : answer == nullptr;
  // Expecting "value" after "second value", reading "" or "second value" is failed and "other" is
  // wrong.
  const bool lost = !isFailure && ((*expected != '\0' && h.Equals(answer, "")) ||
                                   (previous != nullptr && h.Equals(answer, previous)));
  a.See(!isFailure && h.Equals(answer, expected), isFailure || lost);
}

void SetAndGetString(Host& h, const Natives& n, Answers& a, jobject table, jstring key, jstring value,
                     const char* expected, const char* previous) {
  n.setString(h.env, table, key, value);
  SeeText(h, a, n.getString(h.env, table, key, h.dflt), expected, h.dflt, previous);
}

void SeeWrapping(Host& h, Answers& a, jobject answer, jobject expected, jobject dfltObject) {
  // A null answer with a null default counts as the default, hence failed.
  const bool isDefault = h.env->IsSameObject(answer, dfltObject) ||
                         (answer && dfltObject && h.NativePtr(answer) == h.NativePtr(dfltObject));
  a.See(!isDefault && answer && h.NativePtr(answer) == h.NativePtr(expected), isDefault);
  h.DisposeAnswer(answer, dfltObject);
}

jobject NewTable() { return TheHost().Keep(N().tableCreate(TheHost().env, TheHost().tableClass)); }

jobject NewArray() { return TheHost().Keep(N().arrayCreate(TheHost().env, TheHost().arrayClass)); }

jobject NewQueue() { return TheHost().Keep(N().queueCreate(TheHost().env, TheHost().queueClass)); }

jobject NewTextVar(jstring text) { return TheHost().Keep(N().varCreateText(TheHost().env, TheHost().varClass, text)); }

jobject NewI64Var(jlong value) { return TheHost().Keep(N().varCreateI64(TheHost().env, TheHost().varClass, value)); }

}  // namespace pisweep
