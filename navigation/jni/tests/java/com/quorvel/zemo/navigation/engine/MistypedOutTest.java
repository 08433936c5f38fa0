package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.Forwarding.answer;
import static com.quorvel.zemo.navigation.engine.Forwarding.ints;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.poi.QPoi;
import handset.test.Expect;
import java.util.Arrays;

/**
 * Out arrays of another class than the objects a native stores: Java refuses the first store, and the native
 * answers its failure code there and calls nothing more (the run fails on any JNI check warning).
 */
final class MistypedOutTest {
    private MistypedOutTest() {}

    static void run() {
        SeamedFixture.reset();
        answer("QZMID_GetJourneyPoint", 0, null, "起点");
        Integer[] numbers = {1, 2, 3, 4, 5, 6, 7};
        Expect.equal("1 [1,2,3,4,5,6,7]", native_QZMID_GetJourneyPoint(numbers) + " " + Describe.of(numbers),
                "journey points into an Integer[]");
        QPoi[] points = new QPoi[7];
        Expect.equal(0, native_QZMID_GetJourneyPoint(points), "journey points into a QPoi[]");
        Expect.isTrue(points[6] != null, "a QPoi[] takes all seven");

        answer("QZMID_GetDemoModelList", 0, null, "塔", "桥", "楼");
        String[] names = {"a", "b"};
        int[] count = {-9};
        Expect.equal("1 ['a','b'] [0]", native_QZMID_GetDemoModelList(names, count) + " " + Describe.of(names) + " "
                + Arrays.toString(count), "model groups into a String[]: none stored");

        answer("QZMID_GetAdareaDirList", 0, null, "/a", "/b");
        String[] dirs = {"x", "y", "z"};
        Expect.equal("1 [2] ['x','y','z']", native_QZMID_GetAdareaDirList("/data/", 4, dirs, 1000, count) + " "
                + Arrays.toString(count) + " " + Describe.of(dirs), "directories into a String[]");

        String[] text = {"untouched"};
        answer("QZMID_GetParam", 0, ints(5, 6));
        Expect.equal("1 'untouched'", native_QZMID_Configs_GetCoord(1, text) + " " + Describe.of(text[0]),
                "an object result into a String[]");
        answer("QZMID_GetFavoriteList", 0, ints(0, 3, 1, 116397000), "公司");
        Expect.equal("1 'untouched'", native_QZMID_GetFavoriteList(3, text) + " " + Describe.of(text[0]),
                "a list into a String[]");
        answer("QZMID_GetCarInfoEx", 0, ints(1, 2, 3, 4, 5, 1, 800), "路");
        Expect.equal(1, native_QZMID_GetCarInfoEx(text), "stored whatever the result: refused on success");
        answer("QZMID_GetCarInfoEx", -1, ints(1, 2, 3, 4, 5, 1, 800), "路");
        Expect.equal(-1, native_QZMID_GetCarInfoEx(text), "the middleware's failure stays the answer");
        answer("QZMID_GetMapViewCenterInfo", -1, ints(1, 2, 3, 4, 5, 6, 7), "x");
        Expect.equal(-1, native_QZMID_GetMapViewCenterInfo(0, text), "the centre without details");

        Integer[] url = {7};
        int[] port = {-9};
        answer("QZMID_TMC_GetURL", 0, ints(8080), "tp.example");
        Expect.equal("-1 [7] [-9]", native_QZMID_TMC_GetURL(url, port) + " " + Describe.of(url) + " "
                + Arrays.toString(port), "a traffic URL into an Integer[]: the traffic natives' failure");
        Expect.equal("untouched", text[0], "no store reached the String[]");
        SeamedFixture.takeCalls();
    }
}
