package com.quorvel.zemo.navigation.engine;

import com.quorvel.zemo.navigation.server.map.QPathObject;
import com.quorvel.zemo.navigation.server.poi.QAdarea;
import com.quorvel.zemo.navigation.server.poi.QPoi;
import com.quorvel.zemo.navigation.server.poi.QPoiCategory;
import com.quorvel.zemo.navigation.server.safe.QUserSafeInfo;

/**
 * Test-only natives: the middleware double behind the bridge (recorded calls, canned answers, the registered
 * callbacks called as the middleware calls them) and the record converters run on values the tests choose.
 */
final class BridgeFixture {
    static {
        System.loadLibrary("guidejni_jvm_fixture");
    }

    private BridgeFixture() {}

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

    static native void writeUiConfig(String path, boolean tag, int headerWord, byte[] first, byte[][] items,
            boolean endMark, int itemSlots, int keepBytes);
}
