package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;

/** Journey and route natives over the middleware on the writer's city. */
final class RouteTest {
    private static final String POI_TAIL = ",0,0,0,0)";

    private RouteTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            journeyAndRoutes();
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    private static void journeyAndRoutes() {
        Expect.equal(0, native_QZMID_AddJourneyPoint(0, 116290000, 39955000, 0, 0, 0, 0, 0, 0, (short) 0, (short) 0,
                "起点", "", null, 0, (byte) 0, (byte) 0, (short) 0), "start");
        Expect.equal(0, native_QZMID_AddJourneyPoint(6, 116330000, 39962000, 0, 0, 0, 0, 0, 0, (short) 0, (short) 0,
                "终点", "", null, 0, (byte) 0, (byte) 0, (short) 0), "destination");
        Object[] points = new Object[7];
        Expect.equal(0, native_QZMID_GetJourneyPoint(points), "journey points");
        Expect.equal("QPoi(QCoord(116290000,39955000),0,0,0,0,0,0,0,0,'起点','',''" + POI_TAIL, Describe.of(points[0]),
                "the start, its name through GBK and back");
        Expect.equal("QPoi(QCoord(116330000,39962000),0,0,0,0,0,0,0,0,'终点','',''" + POI_TAIL,
                Describe.of(points[6]), "the destination");
        Expect.equal("QPoi(QCoord(0,0),0,0,0,0,0,0,0,0,'','',''" + POI_TAIL, Describe.of(points[3]),
                "an empty point is converted too");
        // Every field its own value, so a record filled with two of them exchanged cannot read back alike; the
        // middleware keeps the point as given but for field 16 (its display flag, cleared).
        Expect.equal(0, native_QZMID_AddJourneyPoint(3, 116290000, 39955000, 3, 4, 5, 6, 7, 8, (short) 9, (short) 10,
                "途经", "第二", "第三", 14, (byte) 15, (byte) 16, (short) 17), "a waypoint with every field set");
        Expect.equal(0, native_QZMID_GetJourneyPoint(points), "journey points with the waypoint");
        Expect.equal("QPoi(QCoord(116290000,39955000),3,4,5,6,7,8,9,10,'途经','第二','第三',14,15,0,17)",
                Describe.of(points[3]), "the waypoint as the middleware keeps it");
        Expect.equal(0, native_QZMID_DelJourneyPoint(3), "the waypoint taken away");
        Object[] current = {"untouched", null, null, null, null, null, null};
        Expect.equal("3 'untouched'", native_QZMID_GetCurrentJourneyPoint(current) + " " + Describe.of(current[0]),
                "no current journey before a route");
        Object[] six = {"untouched", null, null, null, null, null};
        Expect.equal("1 'untouched'", native_QZMID_GetJourneyPoint(six) + " " + Describe.of(six[0]),
                "no room for the seven points: refused");

        int[] route = {-9};
        int[] second = {-9};
        Expect.equal(0, native_QZMID_StartRouteCalculation(true, route, second, 0), "calculation");
        Expect.isTrue(route[0] > 0 && second[0] != -9, "both values written: " + route[0] + " " + second[0]);
        Expect.equal(0, native_QZMID_AddGuideRoute(route[0]), "route kept");

        // The routes fill the array's first places; a capacity past the array is refused unasked.
        int[] routes = {-1, -1, -1};
        int[] count = {-9};
        Expect.equal("0 [" + route[0] + ", -1, -1] [1]", native_QZMID_GetGuideRouteList(routes, 3, count) + " "
                + Arrays.toString(routes) + " " + Arrays.toString(count), "the one route");
        count[0] = -9;
        Expect.equal("1 [-9]", native_QZMID_GetGuideRouteList(new int[3], 100, count) + " " + Arrays.toString(count),
                "a capacity past the array, refused unasked");
        Expect.equal("1 [1]", native_QZMID_GetGuideRouteList(routes, 0, count) + " " + Arrays.toString(count),
                "no room for the route: its count");
        int[] flags = {-9};
        Expect.equal("6 [-9]", native_QZMID_GetGuideFlags(flags) + " " + Arrays.toString(flags),
                "no flags when guidance is off");

        Expect.equal(1, native_QZMID_DelJourneyPoint(7), "no slot 7");
        Expect.equal(0, native_QZMID_ClearJourneyPoint(), "journey cleared");
        route[0] = -9;
        second[0] = -9;
        int failed = native_QZMID_StartRouteCalculation(false, route, second, 0);
        Expect.equal("[-9] [1]", Arrays.toString(route) + " " + Arrays.toString(second),
                "no journey (answer " + failed + "): the route untouched, the second value written");
        Expect.isTrue(failed != 0, "the calculation refused");
        Expect.equal(0, native_QZMID_GetJourneyPoint(points), "journey points after clearing");
        Expect.equal("QPoi(QCoord(0,0),0,0,0,0,0,0,0,0,'','',''" + POI_TAIL, Describe.of(points[6]),
                "no destination left");
    }
}
