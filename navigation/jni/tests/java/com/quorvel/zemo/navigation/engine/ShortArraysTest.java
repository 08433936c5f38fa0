package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;

/**
 * Arrays shorter than the count stated beside them or than what the middleware has, and null arrays with a count,
 * over a middleware that has two guide routes, two demo model groups, a journey and the district's data folders: every
 * native answers non-zero (1; the traffic answers -1) and stores nothing, where answering 0 would have dropped data.
 */
final class ShortArraysTest {
    private static final int[] FROM = {116290000, 39955000};
    private static final int[] TO = {116330000, 39962000};
    private static final int CITY_DISTRICT = 110101;

    private ShortArraysTest() {}

    private interface Call {
        /** The answer and the arrays after the call. */
        String after();
    }

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            BridgeFixture.writeDemoFiles();
            int first = GuidedJourney.planAndGuide(FROM, TO);
            int[] second = {0};
            Expect.equal(0, native_QZMID_StartRouteCalculation(false, second, new int[1], 0), "a second route");
            Expect.equal(0, native_QZMID_AddGuideRoute(second[0]), "kept beside the first " + first);
            table(held());
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    /** What the middleware has, asked with room for all of it: the routes, the model groups, the data folders. */
    private static int[] held() {
        int[] routes = {-9};
        Expect.equal(0, native_QZMID_GetGuideRouteList(new int[8], 8, routes), "the guide routes");
        int[] groups = {-9};
        Expect.equal(0, native_QZMID_GetDemoModelList(new Object[8], groups), "the model groups");
        int[] dirs = {-9};
        Expect.equal(0, native_QZMID_GetAdareaDirList(BridgeFixture.dataRoot(), CITY_DISTRICT, new Object[100], 100,
                dirs), "the data folders");
        Expect.equal("2 2", routes[0] + " " + groups[0], "two routes, two groups");
        Expect.isTrue(dirs[0] > 1, "more than one folder: " + dirs[0]);
        return new int[] {routes[0], groups[0], dirs[0]};
    }

    private static void table(int[] held) {
        String root = BridgeFixture.dataRoot();
        Object[][] rows = {
            {"routes: a capacity past the array", "1 [-1] [-9]", (Call) () -> {
                int[] routes = {-1};
                int[] count = {-9};
                return native_QZMID_GetGuideRouteList(routes, 2, count) + " " + ints(routes, count);
            }},
            {"routes: a null array with a capacity", "1 [-9]", (Call) () -> {
                int[] count = {-9};
                return native_QZMID_GetGuideRouteList(null, 2, count) + " " + ints(count);
            }},
            {"routes: a capacity below 0", "1 [-9]", (Call) () -> {
                int[] count = {-9};
                return native_QZMID_GetGuideRouteList(new int[1], -1, count) + " " + ints(count);
            }},
            {"routes: room for one of two", "1 [-1] [" + held[0] + "]", (Call) () -> {
                int[] routes = {-1};
                int[] count = {-9};
                return native_QZMID_GetGuideRouteList(routes, 1, count) + " " + ints(routes, count);
            }},
            {"routes: no room, none asked for", "1 [" + held[0] + "]", (Call) () -> {
                int[] count = {-9};
                return native_QZMID_GetGuideRouteList(null, 0, count) + " " + ints(count);
            }},
            {"model groups: room for one of two", "1 ['untouched'] [" + held[1] + "]", (Call) () -> {
                Object[] groups = {"untouched"};
                int[] count = {-9};
                return native_QZMID_GetDemoModelList(groups, count) + " " + Describe.of(groups) + " " + ints(count);
            }},
            {"data folders: room for one", "1 ['untouched'] [" + held[2] + "]", (Call) () -> {
                Object[] dirs = {"untouched"};
                int[] count = {-9};
                return native_QZMID_GetAdareaDirList(root, CITY_DISTRICT, dirs, 1000, count) + " "
                        + Describe.of(dirs) + " " + ints(count);
            }},
            {"journey points: room for six of seven", "1 ['untouched',null,null,null,null,null]", (Call) () -> {
                Object[] points = {"untouched", null, null, null, null, null};
                return native_QZMID_GetJourneyPoint(points) + " " + Describe.of(points);
            }},
            {"current journey points: room for six", "1 ['untouched',null,null,null,null,null]", (Call) () -> {
                Object[] points = {"untouched", null, null, null, null, null};
                return native_QZMID_GetCurrentJourneyPoint(points) + " " + Describe.of(points);
            }},
            {"traffic filter: a null array with a count", "1", (Call) () ->
                    String.valueOf(native_QZMID_FilterTMCEvent(null, 3, true))},
            {"traffic filter: a count past the array", "1", (Call) () ->
                    String.valueOf(native_QZMID_FilterTMCEvent(new int[] {5, 7}, 3, true))},
            {"traffic filter: a count below 0", "1", (Call) () ->
                    String.valueOf(native_QZMID_FilterTMCEvent(new int[] {5}, -1, true))},
            {"priority categories: a null array with a count", "1", (Call) () ->
                    String.valueOf(native_QZMID_SetPriorityCategory(null, 3))},
            {"priority categories: a count past the array", "1", (Call) () ->
                    String.valueOf(native_QZMID_SetPriorityCategory(new int[] {1, 2}, 3))},
            {"logon answer: a null array with a length", "-1", (Call) () ->
                    String.valueOf(native_QZMID_TMC_CheckLoginData(null, 4))},
            {"logon answer: a length past the array", "-1", (Call) () ->
                    String.valueOf(native_QZMID_TMC_CheckLoginData(new byte[3], 4))},
            {"traffic data: a null array with a length", "-1", (Call) () ->
                    String.valueOf(native_QZMID_TMC_ParseDownloadedData(null, 4))},
            {"traffic data: a length past the array", "-1", (Call) () ->
                    String.valueOf(native_QZMID_TMC_ParseDownloadedData(new byte[3], 4))},
        };
        for (Object[] row : rows) {
            Expect.equal(row[1], ((Call) row[2]).after(), (String) row[0]);
        }
    }

    private static String ints(int[]... arrays) {
        StringBuilder out = new StringBuilder();
        for (int[] array : arrays) {
            out.append(out.length() > 0 ? " " : "").append(Arrays.toString(array));
        }
        return out.toString();
    }
}
