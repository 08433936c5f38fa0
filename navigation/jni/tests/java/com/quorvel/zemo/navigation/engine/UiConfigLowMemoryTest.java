package com.quorvel.zemo.navigation.engine;

import com.quorvel.zemoqz.utility.wrapperByteBuffer;
import com.quorvel.zemoqz.utility.wrapperIntegerBuffer;
import com.quorvel.zemoqz.utility.wrapperwrapperByteBuffer;
import handset.test.Expect;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * native_UI_LoadQZConfig on a heap too full for the configuration's first block (run with a small heap): the
 * caller gets the OutOfMemoryError, and the bridge makes no further JNI call with it pending (the JVM's checks
 * would report one) and leaves the wrappers as they were. A native whose result object the full heap cannot hold
 * answers no memory (2) and leaves its out array as it was, never 0 with the result missing.
 */
public final class UiConfigLowMemoryTest {
    private static final int FIRST_BYTES = 1 << 20;  // a 4 MiB int array in the wrappers
    private static final int HOG_PIECE = 1 << 18;
    private static final int FULL_HEAP_ATTEMPTS = 5;
    private static final byte[][] ITEMS = {{'a', 'b'}, {(byte) 0xC4, (byte) 0xE3}};

    private UiConfigLowMemoryTest() {}

    public static void main(String[] args) throws Exception {
        Path dir = Files.createTempDirectory("guidejni_uiconfig_low_memory");
        Path file = dir.resolve("ui.cfg");
        // Everything the call needs besides the first block is made before the heap fills: the path text and the
        // bridge's class (loaded by a first call on a missing file).
        String path = file.toString();
        try {
            BridgeFixture.writeUiConfig(path, true, 7, new byte[FIRST_BYTES], ITEMS, false, -1, -1);
            Expect.equal(-1, NativeGuideJni.native_UI_LoadQZConfig(path + ".missing", null, null), "a missing file");
            wrapperIntegerBuffer ints = new wrapperIntegerBuffer();
            ints.buffer = new int[] {-7};
            wrapperwrapperByteBuffer items = new wrapperwrapperByteBuffer();
            items.wrapper = new wrapperByteBuffer[0];

            boolean thrown = false;
            List<byte[]> hog = new ArrayList<>();
            try {
                try {
                    while (true) {
                        hog.add(new byte[HOG_PIECE]);
                    }
                } catch (OutOfMemoryError full) {
                    // The heap now has less room than one piece.
                }
                NativeGuideJni.native_UI_LoadQZConfig(path, ints, items);
            } catch (OutOfMemoryError expected) {
                thrown = true;
            } finally {
                hog.clear();
            }
            Expect.isTrue(thrown, "the first block's OutOfMemoryError reaches the caller");
            Expect.equal("[-7]", Arrays.toString(ints.buffer), "first block untouched");
            Expect.equal(0, items.wrapper.length, "items untouched");
            resultOnFullHeap();
        } finally {
            Files.deleteIfExists(file);
            Files.delete(dir);
        }
    }

    private static void resultOnFullHeap() {
        Object[] coord = {null};
        Expect.equal(0, NativeGuideJni.native_QZMID_WGSToQZCoord(116330000, 39970000, coord), "a coordinate");
        Expect.isTrue(coord[0] != null, "the coordinate stored");
        // The virtual machine's own threads may free a little room between the
        // fill and the call (a coordinate then fits and is stored whole): the
        // call is tried on a full heap until it meets one.
        boolean refused = false;
        for (int attempt = 0; attempt < FULL_HEAP_ATTEMPTS && !refused; ++attempt) {
            Object[] out = {"untouched"};
            int answer;
            List<Object> hog = new ArrayList<>();
            try {
                fill(hog);
                answer = NativeGuideJni.native_QZMID_WGSToQZCoord(116330000, 39970000, out);
            } finally {
                hog.clear();
            }
            if (answer == 0) {
                Expect.isTrue(out[0] != null && out[0] != "untouched", "a coordinate that fitted is stored");
                continue;
            }
            Expect.equal("2 untouched", answer + " " + out[0], "no room for the coordinate: no memory, out untouched");
            refused = true;
        }
        Expect.isTrue(refused, "a full heap leaves no room for the coordinate");
    }

    /** Fills the heap down to the last object it can hold. */
    private static void fill(List<Object> hog) {
        for (int piece = HOG_PIECE; piece >= 1; piece /= 2) {
            try {
                while (true) {
                    hog.add(new byte[piece]);
                }
            } catch (OutOfMemoryError full) {
                // The next piece is smaller.
            }
        }
        try {
            while (true) {
                hog.add(new Object());
            }
        } catch (OutOfMemoryError full) {
            // The heap cannot hold one more object.
        }
    }
}
