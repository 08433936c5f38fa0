package com.quorvel.zemo.navigation.engine;

import com.quorvel.zemo.navigation.server.QCoord;
import com.quorvel.zemo.navigation.server.QVersion;
import handset.test.Expect;
import java.nio.charset.Charset;
import java.util.Arrays;

/** Start-up and clean-up over the writer's city, resource path, engine version and the natives that do nothing. */
final class StartupTest {
    static final Charset GBK = Charset.forName("GBK");

    private StartupTest() {}

    static void run(String base) {
        startOverTheCity(base);
        Expect.equal(1, NativeGuideJni.native_getGraphicsLib(), "graphics library");
        int[] empty = {
            NativeGuideJni.native_QZMID_GetPOIGateInfo(), NativeGuideJni.native_QZMID_FreePOIGateInfo(),
            NativeGuideJni.native_QZMID_GetSettAreaInfo(), NativeGuideJni.native_QZMID_FreeSettAreaInfo(),
            NativeGuideJni.native_QZMID_GetRelationshipPOI(), NativeGuideJni.native_QZMID_FreeRelationshipPOI(),
            NativeGuideJni.native_QZMID_GetFavoriteStatus(), NativeGuideJni.native_QZMID_SetLocData(),
        };
        Expect.equal(Arrays.toString(new int[8]), Arrays.toString(empty), "empty natives return 0");
        createJObject();
    }

    /** Start-up over the writer's city: the configured resource path, the engine's version, clean-up. */
    private static void startOverTheCity(String base) {
        Expect.equal(0, NativeGuideJni.native_QZMID_Startup(null, base), "start-up result");
        Object[] out = {"untouched"};
        Expect.equal(0, NativeGuideJni.native_QZMID_GetResPath(out), "resource path result");
        Expect.equal(base + "res/", out[0], "the configured resource path");
        Expect.equal(1, NativeGuideJni.native_QZMID_GetResPath(new Object[0]), "an empty out array refused");

        out[0] = null;
        Expect.equal(BridgeFixture.middleware("GetEngineVersion", null),
                Describe.delivered(NativeGuideJni.native_QZMID_GetEngineVersion(out), out),
                "the engine's version as the middleware has it");
        Expect.equal("", Describe.equalNeighbours(out[0]), "each of its numbers differs from its neighbours");
        QVersion version = (QVersion) out[0];
        Expect.isTrue(version.text.startsWith("V"), "the engine's version text: " + version.text);
        Expect.equal(1, NativeGuideJni.native_QZMID_GetEngineVersion(new Object[0]), "no room for the version: refused");
        Expect.equal(0, NativeGuideJni.native_QZMID_Cleanup(), "clean-up");

        Expect.isTrue(NativeGuideJni.native_QZMID_Startup(new Object(), "/sdcard/导航/") != 0,
                "no configuration under the path (modified UTF-8): refused");
        Expect.equal(0, NativeGuideJni.native_QZMID_Cleanup(), "clean-up after a refused start-up");
        Expect.equal(0, NativeGuideJni.native_QZMID_Startup(null, base), "a second start-up in the same JVM");
        Expect.equal(0, NativeGuideJni.native_QZMID_Cleanup(), "second clean-up");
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
