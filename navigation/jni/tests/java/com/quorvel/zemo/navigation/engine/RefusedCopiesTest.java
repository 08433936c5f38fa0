package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemoqz.utility.wrapperIntegerBuffer;
import handset.test.Expect;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

/**
 * The natives that copy a Java array, handed arrays larger than the process may allocate (the preloaded allocator
 * refuses blocks from GUIDEJNI_REFUSE_FROM bytes on): each answers its failure value, throws nothing and writes
 * nothing back, and -Xcheck:jni sees no JNI call made with an exception pending.
 */
public final class RefusedCopiesTest {
    private RefusedCopiesTest() {}

    public static void main(String[] args) throws Exception {
        int refusedFrom = Integer.parseInt(System.getenv("GUIDEJNI_REFUSE_FROM"));
        int[] ints = new int[refusedFrom / 4 + 1];
        byte[] bytes = new byte[refusedFrom + 1];
        Arrays.fill(bytes, (byte) 'x');
        int[] count = {77};

        Expect.equal(2, native_QZMID_SetPriorityCategory(ints, ints.length), "priority categories");
        Expect.equal(2, native_QZMID_FilterTMCEvent(ints, ints.length, true), "traffic event filter");
        Expect.equal(-1, native_QZMID_TMC_CheckLoginData(bytes, bytes.length), "logon answer");
        Expect.equal(-1, native_QZMID_TMC_ParseDownloadedData(bytes, bytes.length), "traffic answer");
        Expect.equal(-1, native_QZMID_GetLocLogString(bytes, bytes.length), "location log");
        Expect.equal((byte) 'x', bytes[0], "no log bytes written");
        Expect.equal(2, native_QZMID_GetGuideRouteList(ints, ints.length, count), "guide route list");
        Expect.equal(77, count[0], "no route count written");

        // A UI configuration file larger than the block its copy needs: the load fails, the wrapper untouched.
        Path dir = Files.createTempDirectory("guidejni_refused_copies");
        Path file = dir.resolve("ui.cfg");
        try {
            Files.write(file, new byte[refusedFrom + 1]);
            wrapperIntegerBuffer first = new wrapperIntegerBuffer();
            first.buffer = new int[] {-7};
            Expect.equal(-1, native_UI_LoadQZConfig(file.toString(), first, null), "UI configuration");
            Expect.equal("[-7]", Arrays.toString(first.buffer), "first block untouched");
        } finally {
            Files.deleteIfExists(file);
            Files.delete(dir);
        }

        // Smaller copies are still made.
        Expect.equal(0, native_QZMID_FilterTMCEvent(new int[] {1, 2}, 2, true), "a small event filter");
        System.out.println("RefusedCopiesTest passed");
    }
}
