package com.quorvel.zemo.navigation.engine;

import com.quorvel.zemo.navigation.server.map.QPathObject;
import com.quorvel.zemo.navigation.server.poi.QAdarea;
import com.quorvel.zemo.navigation.server.poi.QPoi;
import com.quorvel.zemo.navigation.server.poi.QPoiCategory;
import com.quorvel.zemo.navigation.server.safe.QUserSafeInfo;

/**
 * Test-only natives: the writer's city as the device root the bridge starts on, the record converters run on values
 * the tests choose, the UI configuration writer and the bridge's exported object helper.
 */
final class BridgeFixture {
    static {
        System.loadLibrary("guidejni_jvm_fixture");
    }

    private BridgeFixture() {}

    /** Writes the writer's city under a fresh HANDSET_ROOT; the base path to start on. */
    static native String writeCity();

    /** Removes the root and everything in it. */
    static native void removeCity();

    /** The base point {x, y} of the city's first block of POIs, where they lie. */
    static native int[] poiCentre();

    /** Opens the library at the path so that it stays mapped when the JVM closes it. */
    static native boolean keepMapped(String path);

    static native Object[] createJObject(String className, String signature, int a, int b);

    static native QPoi poiRoundTrip(int[] numbers, String first, String second, String third);

    static native Object[] searchCondition(int[] numbers, String keyword);

    static native Object[] candidateCondition(int type, String keyword);

    static native QUserSafeInfo userSafeRoundTrip(int[] numbers, String name);

    static native Object[] dateTimeRoundTrip(int[] numbers);

    static native QPoiCategory[] categories(int[] codes, byte[][] names, int[] parents);

    static native QAdarea[] areas(int[] codes, byte[][] names, byte[][] seconds, int[] parents, int parentCode,
            int areaType);

    static native QPathObject pathObject(int[] pointFields, byte[][] labels, int[][] lines, int[][] secondLines,
            int x, int y, int value);

    /**
     * Makes a middleware call ({@code QZMID_RepeatNaviSound}, {@code QZMID_SpeakNaviSound}, or {@code QZMID_DrawMap}:
     * the main frame pre-drawn and drawn) {@code times} times on one new native thread, joined before returning; the
     * middleware's answers.
     */
    static native int[] onNativeThread(String call, int times);

    /** The RGB565 value of the drawn main frame at (x, y), or -1 without a frame or outside it. */
    static native int framePixel(int x, int y);

    static native void writeUiConfig(String path, boolean tag, int headerWord, byte[] first, byte[][] items,
            boolean endMark, int itemSlots, int keepBytes);
}
