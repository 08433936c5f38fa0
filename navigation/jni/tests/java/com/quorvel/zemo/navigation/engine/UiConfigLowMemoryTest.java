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
 * would report one) and leaves the wrappers as they were.
 */
public final class UiConfigLowMemoryTest {
    private static final int FIRST_BYTES = 1 << 20;  // a 4 MiB int array in the wrappers
    private static final int HOG_PIECE = 1 << 18;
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
        } finally {
            Files.deleteIfExists(file);
            Files.delete(dir);
        }
    }
}
