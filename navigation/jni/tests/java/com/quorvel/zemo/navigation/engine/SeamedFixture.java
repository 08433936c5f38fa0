package com.quorvel.zemo.navigation.engine;

import handset.test.Expect;
import java.util.Arrays;
import java.util.List;

/** Test-only natives of the middleware double behind the bridge: recorded calls, canned answers, callbacks. */
final class SeamedFixture {
    static {
        System.loadLibrary("guidejni_seamed_fixture");
    }

    private SeamedFixture() {}

    static void expectCalls(String what, String... calls) {
        Expect.equal(List.of(calls), Arrays.asList(takeCalls()), what);
    }

    static native void reset();

    static native String[] takeCalls();

    /** The canned answer of a middleware or codec function: its result, output numbers and texts (GBK). */
    static native void answer(String function, int result, int[] values, byte[][] texts);

    static native void setStartupResult(int result);

    static native void setResPath(byte[] gbk, int result);

    static native void setEngineVersion(int[] numbers, byte[] text, int result);

    static native boolean callSound(byte[] gbk, int kind, boolean onNewThread, int times);

    static native boolean callPoiData(boolean onNewThread);

    static native Integer callDayNight();

    static native Object[] callGetElement(boolean onNewThread);
}
