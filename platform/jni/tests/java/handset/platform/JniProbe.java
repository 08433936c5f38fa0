package handset.platform;

import handset.test.Expect;

/** Drives the JNI stand-ins from a real JVM. */
public final class JniProbe {
    static native int throwIt(String exceptionClass, String message);
    static native int registerOnMissingClass();
    static native boolean envOnNativeThread();
    static native boolean sameEnvOnCallingThread();

    public static void main(String[] args) {
        System.loadLibrary("platform_jni_probe");

        try {
            throwIt("java/lang/RuntimeException", "from native");
            throw new AssertionError("no exception was thrown");
        } catch (RuntimeException e) {
            Expect.equal("from native", e.getMessage(), "thrown message");
        }

        try {
            throwIt("handset/platform/Missing", "x");
            throw new AssertionError("a missing class must leave NoClassDefFoundError pending");
        } catch (NoClassDefFoundError expected) {
            // the helper reports -1 and the JVM's own error stays pending
        }

        Expect.equal(-1, registerOnMissingClass(), "registering on a missing class");
        Expect.isTrue(sameEnvOnCallingThread(), "getJNIEnv on a Java thread is the caller's env");
        Expect.isTrue(envOnNativeThread(), "a native thread is attached on demand");
        System.out.println("JniProbe: all checks passed");
    }
}
