package com.quorvel.zemo.navigation.engine;

import com.quorvel.zemoqz.utility.wrapperByteBuffer;
import com.quorvel.zemoqz.utility.wrapperIntegerBuffer;
import com.quorvel.zemoqz.utility.wrapperwrapperByteBuffer;
import handset.test.Expect;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

/** native_UI_LoadQZConfig on files the map writer makes: good ones, cut short, and counts past the end. */
final class UiConfigTest {
    private static final byte[] FIRST = {0, 1, 2, (byte) 255, 127};
    private static final byte[][] ITEMS = {{'a', 'b'}, {}, {(byte) 0xC4, (byte) 0xE3}};

    private UiConfigTest() {}

    private static final class Loaded {
        final wrapperIntegerBuffer ints = new wrapperIntegerBuffer();
        final wrapperwrapperByteBuffer items = new wrapperwrapperByteBuffer();
        final int result;

        Loaded(String path) {
            ints.buffer = new int[] {-7};
            items.wrapper = new wrapperByteBuffer[0];
            result = NativeGuideJni.native_UI_LoadQZConfig(path, ints, items);
        }

        String items() {
            StringBuilder out = new StringBuilder();
            for (wrapperByteBuffer item : items.wrapper) {
                out.append(item == null ? "null" : Arrays.toString(item.buffer)).append(' ');
            }
            return out.toString().trim();
        }

        void expectUntouched(String what) {
            Expect.equal(-1, result, what);
            Expect.equal("[-7]", Arrays.toString(ints.buffer), what + ": first block untouched");
            Expect.equal(0, items.wrapper.length, what + ": items untouched");
        }
    }

    static void run() throws Exception {
        Path dir = Files.createTempDirectory("guidejni_uiconfig");
        String path = dir.resolve("ui.cfg").toString();
        try {
            BridgeFixture.writeUiConfig(path, true, 0x12345678, FIRST, ITEMS, false, -1, -1);
            Loaded good = new Loaded(path);
            Expect.equal(0x12345678, good.result, "the header word after the tag");
            Expect.equal("[0, 1, 2, 255, 127]", Arrays.toString(good.ints.buffer), "bytes widened to 0..255");
            Expect.equal("[97, 98] [] [-60, -29]", good.items(), "every item");

            BridgeFixture.writeUiConfig(path, false, 0, FIRST, ITEMS, false, -1, -1);
            Expect.equal(0, new Loaded(path).result, "without the tag: 0");

            BridgeFixture.writeUiConfig(path, false, 0, FIRST, Arrays.copyOf(ITEMS, 2), true, 5, -1);
            Expect.equal("[97, 98] [] null null null", new Loaded(path).items(),
                    "an end mark as third item: M elements, the first two set");

            BridgeFixture.writeUiConfig(path, true, 9, FIRST, new byte[0][], false, 0, -1);
            Loaded noItems = new Loaded(path);
            Expect.equal(9, noItems.result, "no second block");
            Expect.equal(0, noItems.items.wrapper.length, "M of 0 leaves the wrapper as it was");

            int whole = 518 + 4 + 2 * FIRST.length + 4 + 3 * 4 + 2 * 4;
            for (int keep : new int[] {whole - 1, 520, 101, 0}) {
                BridgeFixture.writeUiConfig(path, true, 9, FIRST, ITEMS, false, -1, keep);
                new Loaded(path).expectUntouched("cut to " + keep + " bytes");
            }
            BridgeFixture.writeUiConfig(path, true, 9, FIRST, ITEMS, false, 4, -1);
            new Loaded(path).expectUntouched("an item count past the end");
            BridgeFixture.writeUiConfig(path, true, 9, FIRST, ITEMS, false, Integer.MAX_VALUE, -1);
            new Loaded(path).expectUntouched("a huge item count");
            new Loaded(dir.resolve("missing.cfg").toString()).expectUntouched("a missing file");
            new Loaded(null).expectUntouched("a null path");

            BridgeFixture.writeUiConfig(path, true, 3, FIRST, ITEMS, false, -1, -1);
            Expect.equal(3, NativeGuideJni.native_UI_LoadQZConfig(path, null, null), "null wrappers are skipped");
        } finally {
            for (File file : dir.toFile().listFiles()) {
                Files.delete(file.toPath());
            }
            Files.delete(dir);
        }
    }
}
