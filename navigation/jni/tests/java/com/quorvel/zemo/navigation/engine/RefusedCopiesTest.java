package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;

/**
 * The natives that copy a Java array, handed arrays larger than the process may allocate (the preloaded allocator
 * refuses blocks from GUIDEJNI_REFUSE_FROM bytes on): each answers its failure value, throws nothing and writes
 * nothing back, and -Xcheck:jni sees no JNI call made with an exception pending.
 */
public final class RefusedCopiesTest {
    private RefusedCopiesTest() {}

    public static void main(String[] args) {
        int refusedFrom = Integer.parseInt(System.getenv("GUIDEJNI_REFUSE_FROM"));
        int[] ints = new int[refusedFrom / 4 + 1];
        byte[] bytes = new byte[refusedFrom + 1];
        Arrays.fill(bytes, (byte) 'x');
        int[] count = {77};

        Expect.equal(2, native_QZMID_SetPriorityCategory(ints, ints.length), "priority categories");
        Expect.equal(2, native_QZMID_FilterTMCEvent(ints, ints.length, true), "traffic event filter");
        Expect.equal(-1, native_QZMID_TMC_CheckLoginData(bytes, bytes.length), "logon answer");
        Expect.equal(-1, native_QZMID_TMC_ParseDownloadedData(bytes, bytes.length), "traffic answer");
        Expect.equal(0, native_QZMID_GetLocLogString(bytes, bytes.length), "location log");
        Expect.equal((byte) 'x', bytes[0], "no log bytes written");
        Expect.equal(2, native_QZMID_GetGuideRouteList(ints, ints.length, count), "guide route list");
        Expect.equal(77, count[0], "no route count written");

        // Smaller copies are still made.
        Expect.equal(0, native_QZMID_FilterTMCEvent(new int[] {1, 2}, 2, true), "a small event filter");
        System.out.println("RefusedCopiesTest passed");
    }
}
