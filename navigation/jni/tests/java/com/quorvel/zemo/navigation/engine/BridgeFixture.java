package com.quorvel.zemo.navigation.engine;

import com.quorvel.zemo.navigation.server.map.QPathObject;
import com.quorvel.zemo.navigation.server.poi.QAdarea;
import com.quorvel.zemo.navigation.server.poi.QPoi;
import com.quorvel.zemo.navigation.server.poi.QPoiCategory;
import com.quorvel.zemo.navigation.server.safe.QUserSafeInfo;
import java.nio.charset.Charset;

/**
 * Test-only natives: the writer's city as the device root the bridge starts on, the record converters run on values
 * the tests choose, the UI configuration writer and the bridge's exported object helper.
 */
final class BridgeFixture {
    static {
        System.loadLibrary("guidejni_jvm_fixture");
    }

    private static final Charset GBK = Charset.forName("GBK");

    private BridgeFixture() {}

    /** A test's steps over the base path of the writer's city. */
    interface CitySteps {
        void run(String base) throws Exception;
    }

    /**
     * A test program's whole run: the steps over a freshly written city, removed afterwards, then "{@code name}: all
     * cases passed"; the JVM exits 0 when every step passed, 1 after the first failure's trace.
     */
    static void mainOverCity(String name, CitySteps steps) {
        int status = 1;
        try {
            String base = writeCity();
            try {
                steps.run(base);
            } finally {
                removeCity();
            }
            System.out.println(name + ": all cases passed");
            status = 0;
        } catch (Throwable failure) {
            failure.printStackTrace();
        } finally {
            System.exit(status);
        }
    }

    /** Writes the writer's city under a fresh HANDSET_ROOT; the base path to start on. */
    static native String writeCity();

    /**
     * Writes the demo files of the city's resources (one journey "西线", the model categories "地标" with "塔" and "桥"
     * and "街道" with "新天路"), the places' codes from the started middleware; read on the middleware's first demo
     * request after a start-up.
     */
    static native void writeDemoFiles();

    /** The route's city table: the cities given and {@code between}, on the way from each of them to each. */
    static native void writeRouteCities(int[] codes, int between);

    /** The shipped library's exported day/night word IsDayMode (1 day, 0 night); -1 when not found. */
    static native int dayModeWord();

    /** The friends' favourites (group 4): two entries of kind 7 with fixed stamps, read at the next start-up. */
    static native void writeFavorites();

    /** Removes the root and everything in it. */
    static native void removeCity();

    /**
     * Writes the city's configuration again for the language (0 simplified Chinese, 1 English), the rest as first
     * written; the next start-up reads it.
     */
    static native void writeLanguage(int language);

    /** The map data root the city's configuration names. */
    static native String dataRoot();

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

    /**
     * The middleware's own answer to a query (GetPathView, GetZoomViewObject, GetCarParallelRoads,
     * GetHighwayManeuverInfo, GetGuideRouteInfo, GetDemoModelList, GetDemoJourneyList, GetCandidateList, CoordConvert,
     * WGSToQZCoord, GetResourceVersion, EngineMapVerCompare, GetAdareaDirList, IsDetoured) with the ints and the
     * text, asked directly of the middleware and written from its records as {@link Describe} writes the bridge's
     * objects, as GBK bytes: "answer object" (nothing after the answer when it is not 0).
     */
    static native byte[] middlewareAnswer(String query, int[] ints, byte[] text);

    /** {@link #middlewareAnswer} with a GBK text (or none) as a string. */
    static String middleware(String query, String text, int... ints) {
        byte[] answer = middlewareAnswer(query, ints, text == null ? null : text.getBytes(GBK));
        if (answer == null) {
            throw new IllegalArgumentException("no such query: " + query);
        }
        return new String(answer, GBK);
    }

    /**
     * What the named middleware function last received from the bridge, through the seam preloaded into the JVM: its
     * record field by field in declaration order ("{a,b,...}", texts quoted, arrays in brackets), then its scalar
     * arguments; the accuracy words in hexadecimal. GBK bytes; "none" when it was not called, null without the seam.
     */
    static native byte[] passedBytes(String function);

    /** {@link #passedBytes} as a string. */
    static String passed(String function) {
        byte[] passed = passedBytes(function);
        return passed == null ? "no seam" : new String(passed, GBK);
    }

    /**
     * The next call of the named middleware or codec function answers {@code answer} unasked; false without the
     * seam.
     */
    static native boolean answerNext(String function, int answer);

    /**
     * The next route statistics the middleware is asked for answer 0 with one record of these words (at most 21),
     * through the seam; false without it.
     */
    static native boolean statisticNext(int[] words);

    /**
     * The next answer of the named middleware function carries these words and this text, through the seam: a route's
     * two information words, an area's status flag and data status, or a candidate list of one entry (kind, total, then
     * the entry's fields and the word's text); false without the seam.
     */
    static native boolean recordNext(String function, int[] words, String text);

    /** The next car picture the middleware delivers gets this height and row size; false without the seam. */
    static native boolean nextImageSize(int height, int pitch);

    /** The RGB565 value of the drawn main frame at (x, y), or -1 without a frame or outside it. */
    static native int framePixel(int x, int y);

    /** The writer's run-length turn arrow (turn 5 in Chinese in the city's pack) as plain RGB565 bytes, row order. */
    static native byte[] writerTurnIconPixels();

    static native void writeUiConfig(String path, boolean tag, int headerWord, byte[] first, byte[][] items,
            boolean endMark, int itemSlots, int keepBytes);
}
