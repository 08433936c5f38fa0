package com.quorvel.zemo.navigation.engine;

import com.quorvel.zemo.navigation.server.QCoord;
import com.quorvel.zemo.navigation.server.QVersion;
import handset.test.Expect;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;

/** Start-up, shut-down, resource path, engine version and the natives that do nothing. */
final class StartupTest {
    static final Charset GBK = Charset.forName("GBK");

    private StartupTest() {}

    static void expectCalls(String what, String... calls) {
        Expect.equal(List.of(calls), Arrays.asList(BridgeFixture.takeCalls()), what);
    }

    static void run() {
        BridgeFixture.reset();
        Expect.equal(0, NativeGuideJni.native_QZMID_Startup(null, "/data/navi/"), "start-up result");
        expectCalls("frame limits follow a successful start-up", "QZMID_Startup(/data/navi/)",
                "QZMID_SetDynamicFrameMax(4,0)", "QZMID_SetDynamicFrameMax(5,1)");

        BridgeFixture.setStartupResult(3);
        Expect.equal(3, NativeGuideJni.native_QZMID_Startup(new Object(), "/sdcard/导航/"), "refused start-up");
        expectCalls("no frame limits after a refused start-up; the path as modified UTF-8",
                "QZMID_Startup(/sdcard/导航/)");
        Expect.equal(3, NativeGuideJni.native_QZMID_Startup(null, null), "null path");
        expectCalls("a null path reaches the middleware as null", "QZMID_Startup(null)");

        Expect.equal(0, NativeGuideJni.native_QZMID_Cleanup(), "clean-up");
        expectCalls("clean-up", "QZMID_Cleanup()");

        Object[] out = {"untouched"};
        BridgeFixture.setResPath("/sdcard/导航/资源/".getBytes(GBK), 0);
        Expect.equal(0, NativeGuideJni.native_QZMID_GetResPath(out), "resource path result");
        Expect.equal("/sdcard/导航/资源/", out[0], "resource path decoded from GBK");
        out[0] = "untouched";
        BridgeFixture.setResPath("/x/".getBytes(GBK), 1);
        Expect.equal(1, NativeGuideJni.native_QZMID_GetResPath(out), "failed resource path result");
        Expect.equal("untouched", out[0], "nothing stored on failure");
        BridgeFixture.setResPath(new byte[0], 0);
        NativeGuideJni.native_QZMID_GetResPath(out);
        Expect.equal("", out[0], "an empty middleware text becomes an empty string");
        Expect.equal(0, NativeGuideJni.native_QZMID_GetResPath(new Object[0]), "an empty out array is left alone");

        byte[] text = "V 2.7.0001.0040".getBytes(StandardCharsets.US_ASCII);
        BridgeFixture.setEngineVersion(new int[] {2, 7, 65535, 40000}, text, 0);
        out[0] = null;
        Expect.equal(0, NativeGuideJni.native_QZMID_GetEngineVersion(out), "version result");
        QVersion version = (QVersion) out[0];
        Expect.equal(Arrays.asList((short) 2, (short) 7, (short) -1, (short) 40000, "V 2.7.0001.0040"),
                Arrays.asList(version.major, version.minor, version.third, version.fourth, version.text),
                "unsigned numbers arrive as shorts");
        byte[] full = new byte[32];
        Arrays.fill(full, (byte) 'v');
        BridgeFixture.setEngineVersion(new int[] {1, 1, 1, 1}, full, 0);
        NativeGuideJni.native_QZMID_GetEngineVersion(out);
        Expect.equal("v".repeat(32), ((QVersion) out[0]).text, "an unterminated text ends with its field");
        BridgeFixture.setEngineVersion(new int[] {9, 9, 9, 9}, text, 3);
        out[0] = "untouched";
        Expect.equal(3, NativeGuideJni.native_QZMID_GetEngineVersion(out), "no version");
        Expect.equal("untouched", out[0], "nothing stored without a version");
        BridgeFixture.takeCalls();

        Expect.equal(1, NativeGuideJni.native_getGraphicsLib(), "graphics library");
        int[] empty = {
            NativeGuideJni.native_QZMID_GetPOIGateInfo(), NativeGuideJni.native_QZMID_FreePOIGateInfo(),
            NativeGuideJni.native_QZMID_GetSettAreaInfo(), NativeGuideJni.native_QZMID_FreeSettAreaInfo(),
            NativeGuideJni.native_QZMID_GetRelationshipPOI(), NativeGuideJni.native_QZMID_FreeRelationshipPOI(),
            NativeGuideJni.native_QZMID_GetFavoriteStatus(), NativeGuideJni.native_QZMID_SetLocData(),
        };
        Expect.equal(Arrays.toString(new int[8]), Arrays.toString(empty), "empty natives return 0");
        expectCalls("empty natives call nothing");
        createJObject();
    }

    /** The exported helper that builds an object by class name and constructor signature. */
    private static void createJObject() {
        Object[] made = BridgeFixture.createJObject("com/quorvel/zemo/navigation/server/QCoord", "(II)V", 3, -4);
        QCoord coord = (QCoord) made[0];
        Expect.equal("3,-4 false", coord.x + "," + coord.y + " " + made[1], "an object of the named class");
        Object[] missing = BridgeFixture.createJObject("com/quorvel/zemo/navigation/server/QNothing", "(II)V", 0, 0);
        Expect.equal("null false", missing[0] + " " + missing[1], "a missing class: null, no exception left");
        Object[] noConstructor = BridgeFixture.createJObject("com/quorvel/zemo/navigation/server/QCoord", null, 0, 0);
        Expect.equal("null false", noConstructor[0] + " " + noConstructor[1],
                "no ()V constructor: null, no exception left");
    }
}
