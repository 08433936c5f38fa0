package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.poi.QPoi;
import handset.test.Expect;
import java.util.Arrays;

/**
 * Out arrays of another class than the objects a native stores, over the real middleware started on the writer's
 * city: Java refuses the first store, and the native answers its failure code there and stores nothing more (the
 * run fails on any JNI check warning).
 */
final class MistypedOutTest {
    private static final int FRIEND = 4;
    private static final int KIND = 1;

    private MistypedOutTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            journeyAndLists();
            objectResults();
        } finally {
            Expect.equal(0, native_QZMID_ClearFavorite(FRIEND), "favourites cleared");
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    private static void journeyAndLists() {
        Integer[] numbers = {1, 2, 3, 4, 5, 6, 7};
        Expect.equal("1 [1,2,3,4,5,6,7]", native_QZMID_GetJourneyPoint(numbers) + " " + Describe.of(numbers),
                "journey points into an Integer[]");
        QPoi[] points = new QPoi[7];
        Expect.equal(0, native_QZMID_GetJourneyPoint(points), "journey points into a QPoi[]");
    }

    /** Each call answers 0 with an Object[] (the middleware had something to store) and fails with a String[]. */
    private static void objectResults() {
        Object[] right = new Object[1];
        String[] text = {"untouched"};
        Expect.equal(0, native_QZMID_Configs_GetCoord(1, right), "a coordinate into an Object[]");
        Expect.equal("1 'untouched'", native_QZMID_Configs_GetCoord(1, text) + " " + Describe.of(text[0]),
                "an object result into a String[]");

        Expect.equal(0, native_QZMID_AddFavorite(FRIEND, KIND, 116397000, 39908000, 0, 0, 0, 0, 0, 0, (short) 0,
                (short) 0, "公司", "", "", 0, (byte) 0, (byte) 0, (short) 0), "a favourite saved");
        Expect.equal(0, native_QZMID_GetFavoriteList(FRIEND, right), "the favourites into an Object[]");
        Expect.equal("1 'untouched'", native_QZMID_GetFavoriteList(FRIEND, text) + " " + Describe.of(text[0]),
                "a list into a String[]");

        // No car information and no centre details yet: the middleware's failure stays the answer.
        Expect.equal(-1, native_QZMID_GetCarInfoEx(text), "car information into a String[]");
        Expect.equal(-1, native_QZMID_GetMapViewCenterInfo(0, text), "the centre without details");

        Object[] host = new Object[1];
        int[] port = {-9};
        Expect.equal("0 '127.0.0.1' [9]", native_QZMID_TMC_GetURL(host, port) + " " + Describe.of(host[0]) + " "
                + Arrays.toString(port), "the configured traffic server");
        Integer[] url = {7};
        port[0] = -9;
        Expect.equal("-1 [7] [-9]", native_QZMID_TMC_GetURL(url, port) + " " + Describe.of(url) + " "
                + Arrays.toString(port), "a traffic URL into an Integer[]: the traffic natives' failure");
        Expect.equal("untouched", text[0], "no store reached the String[]");
    }
}
