package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.BridgeFixture.middleware;
import static com.quorvel.zemo.navigation.engine.Describe.delivered;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;

/**
 * The guide routes a host keeps, guidance started and stopped, and what the guided route shows, over the middleware on
 * the writer's city: each record the bridge delivers is compared field by field with the middleware's own answer to
 * the same query (BridgeFixture.middleware), the actions with what the route list then holds.
 */
final class GuideRoutesTest {
    private static final int[] FROM = {116290000, 39955000};
    private static final int[] TO = {116330000, 39962000};
    private static final int MAIN_VIEW = 0;
    // On the highway (39.838 N) where the city has area codes, west of it the
    // border's service area; the route leaves by the exit at 116.29 E.
    // East along 39.97 N on the route to 50 m short of its right turn at 116.33 E, in fixes about 10 m apart.
    private static final int[] TOWARDS_CORNER = {116326000, 39970000};
    private static final int[] NEAR_CORNER = {116329400, 39970000};
    private static final int ZOOM_FIXES = 30;
    private static final int[] ON_HIGHWAY = {116400000, 39838000};
    private static final int[] NORTH_OF_HIGHWAY = {116330000, 39962000};
    private static final int NANJING = 320100;

    private GuideRoutesTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            int route = GuidedJourney.planAndGuide(FROM, TO);
            routeRecords(route);
            guidance(route);
            savedRoutes(route);
            routeSet();
            highwayRecord();
            zoomView();
            deviation();
            missingData();
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    private static String routeList() {
        int[] routes = new int[8];
        int[] count = {-9};
        int answer = native_QZMID_GetGuideRouteList(routes, routes.length, count);
        return answer + " " + Arrays.toString(Arrays.copyOf(routes, Math.max(0, Math.min(count[0], 8))));
    }

    /** The route's journey, its path view over the main view, the zoom and highway views as the middleware has them. */
    private static void routeRecords(int route) {
        Object[] out = {"untouched"};
        String info = delivered(native_QZMID_GetGuideRouteInfo(route, out), out);
        Expect.isTrue(info.startsWith("0 QGuideRouteInfo("), "the route's information: " + info);
        Expect.equal(middleware("GetGuideRouteInfo", null, route), info, "as the middleware has it");
        Expect.equal("1 ", delivered(native_QZMID_GetGuideRouteInfo(0, out), out), "no route 0");
        // The city's route carries two equal words (plan kind 0, no avoided road): words of the test's own, through
        // the seam, each in its own place.
        Object[][] words = {{new int[] {3, 0}, "3,false,"}, {new int[] {0, 1}, "0,true,"}};
        for (Object[] w : words) {
            Expect.isTrue(BridgeFixture.recordNext("QZMID_GetGuideRouteInfo", (int[]) w[0], ""), "the seam is preloaded");
            out[0] = "untouched";
            String given = delivered(native_QZMID_GetGuideRouteInfo(route, out), out);
            Expect.isTrue(given.startsWith("0 QGuideRouteInfo(" + w[1]), "words " + w[1] + " given: " + given);
        }

        int[] handle = {0};
        Expect.equal(0, native_QZMID_GetMapViewHandle(MAIN_VIEW, handle), "the main view");
        for (int kind : new int[] {0, 5, 11}) {
            out[0] = "untouched";
            String view = delivered(native_QZMID_GetPathView(route, handle[0], kind, 0, out), out);
            Expect.equal(middleware("GetPathView", null, route, handle[0], kind, 0), view, "path view kind " + kind);
        }
        Expect.equal("1 ", delivered(native_QZMID_GetPathView(route, handle[0], 12, 0, out), out), "no kind 12");

        out[0] = "untouched";
        Expect.equal(middleware("GetZoomViewObject", null), delivered(native_QZMID_GetZoomViewObject(out), out),
                "the zoom view");
        out[0] = "untouched";
        Expect.equal(middleware("GetHighwayManeuverInfo", null),
                delivered(native_QZMID_GetHighwayManeuverInfo(out), out), "the highway view");
        int[] count = {-9};
        out[0] = "untouched";
        int answer = native_QZMID_GetCarParallelRoads(out, count);
        Expect.equal(middleware("GetCarParallelRoads", null),
                answer + " " + (answer == 0 ? (count[0] > 0 ? Describe.of(out[0]) : "null") + " [" + count[0] + "]"
                        : ""), "parallel roads");
    }

    /** Guidance over the route: no deviation on it, no missed waypoint, the zoom view closed, stopped and restarted. */
    private static void guidance(int route) {
        Expect.isTrue(!native_QZMID_CheckDeviate(), "no deviation before the car drives");
        int[] waypoint = {-9};
        Expect.equal("-1 [-9]", native_QZMID_GetLastMissedWaypoint(waypoint) + " " + Arrays.toString(waypoint),
                "no waypoint missed");
        Expect.equal(3, native_QZMID_ViewCross(99), "no crossing 99");
        Expect.equal(0, native_QZMID_CloseZoomView(), "the zoom view closed");
        Expect.equal(0, native_QZMID_StopGuide(), "guidance stopped");
        int[] flags = {-9};
        Expect.equal(6, native_QZMID_GetGuideFlags(flags), "no guidance flags once stopped");
        Expect.equal(0, native_QZMID_StartGuide(route), "guidance of the route started again");
        Expect.equal(0, native_QZMID_GetGuideFlags(flags), "guidance flags while guiding");
        Expect.equal(0, native_QZMID_BindRoad(), "the journey's roads bound");
        Expect.equal(0, native_QZMID_AbortRouteCalculation(), "an abort with no calculation running");
        Expect.equal(0, native_QZMID_AddDetourRoad(0, 1042, 0, FROM[0], FROM[1], 1, 0, 0, 0, 0, "新天路"),
                "a road to avoid");
        Expect.equal("0 1", middleware("IsDetoured", null, 1042, 0), "the engine avoids road 1042 (the road id)");
        int[] recalculated = {-9};
        Expect.equal(0, native_QZMID_RouteRecalculate(recalculated), "the route recalculated from the car");
        Expect.isTrue(recalculated[0] > 0, "a new route: " + recalculated[0]);
    }

    /** A route saved to a file of the user's folder and loaded back as a second guide route. */
    private static void savedRoutes(int route) {
        String root = BridgeFixture.dataRoot();
        String saved = root + (root.endsWith("/") ? "" : "/") + "user/guide_route.sav";
        Expect.equal(0, native_QZMID_SaveGuideRoute(route, saved, true), "the route saved");
        String before = routeList();
        Expect.equal(0, native_QZMID_LoadGuideRoute(saved), "loaded back");
        Expect.isTrue(!routeList().equals(before), "one more guide route: " + before + " then " + routeList());
        Expect.isTrue(native_QZMID_LoadGuideRoute(saved + ".none") != 0, "no such file");
        Expect.isTrue(native_QZMID_SaveGuideRoute(route, null, true) != 0, "no path");
    }

    /** Guided from the highway: the highway record with its service area, as the middleware has it. */
    private static void highwayRecord() {
        GuidedJourney.planAndGuide(ON_HIGHWAY, NORTH_OF_HIGHWAY);
        Object[] out = {"untouched"};
        String highway = delivered(native_QZMID_GetHighwayManeuverInfo(out), out);
        Expect.isTrue(highway.startsWith("0 QHighWayManeuverInfo(") && highway.contains(",1,[QServiceArea("),
                "one service area ahead: " + highway);
        Expect.equal(middleware("GetHighwayManeuverInfo", null), highway, "the highway view as the middleware has it");
        Expect.equal(0, native_QZMID_StopGuide(), "guidance stopped");
        Expect.equal(0, native_QZMID_ClearGuideRoute(), "the route cleared");
    }

    /**
     * The car driven on the guided route: the car with its distance and the seven journey points, as the
     * middleware has them.
     */
    private static void carAndJourney() {
        Object[] out = {"untouched"};
        String car = delivered(native_QZMID_GetCarInfoEx(out), out);
        Expect.isTrue(car.startsWith("0 QCarInfoEx("), "the car with its distance: " + car);
        Expect.equal(middleware("GetCarInfoEx", null), car, "as the middleware has it");
        Object[] points = new Object[7];
        String current = native_QZMID_GetCurrentJourneyPoint(points) + " " + Describe.of(points);
        Expect.isTrue(current.startsWith("0 [QPoi(QCoord("), "the current journey: " + current);
        Expect.equal(middleware("GetCurrentJourneyPoint", null), current, "as the middleware has them");
    }

    /** Guided, the car driven along the highway far from the route: a deviation once positioning has it there. */
    private static void deviation() {
        GuidedJourney.planAndGuide(FROM, TO);
        Expect.isTrue(!native_QZMID_CheckDeviate(), "on the route");
        int tick = HostFixes.drive(new int[] {116390000, 39838000}, new int[] {116402000, 39838000}, 13, 400000);
        Expect.isTrue(native_QZMID_CheckDeviate(), "a deviation off the route (to tick " + tick + ")");
        Expect.equal(0, native_QZMID_StopGuide(), "guidance stopped");
        Expect.equal(0, native_QZMID_ClearGuideRoute(), "the route cleared");
    }

    /**
     * A journey whose way crosses a city without data (the route's city table puts Nanjing on the way from the
     * journey's city, Beijing's, to itself): the route error lists it, as the middleware has it.
     */
    private static void missingData() {
        int[] start = {-9};
        int[] end = {-9};
        Expect.equal(0, native_QZMID_GetAdminCode(1, FROM[0], FROM[1], 0, start), "the start's area");
        Expect.equal(0, native_QZMID_GetAdminCode(1, ON_HIGHWAY[0], ON_HIGHWAY[1], 0, end), "the destination's area");
        BridgeFixture.writeRouteCities(new int[] {start[0] / 100 * 100, end[0] / 100 * 100}, NANJING);
        GuidedJourney.planAndGuide(FROM, ON_HIGHWAY);
        Object[] out = {"untouched"};
        String errors = delivered(native_QZMID_GetRouteErrorInfo(out), out);
        Expect.equal("0 QRouteErrorInfo(1,[" + NANJING + "])", errors, "Nanjing's data missing");
        Expect.equal(middleware("GetRouteErrorInfo", null), errors, "as the middleware has it");
        Expect.equal(0, native_QZMID_StopGuide(), "guidance stopped");
        Expect.equal(0, native_QZMID_ClearGuideRoute(), "the route cleared");
    }

    /** Guided towards the route's first turn, close to it: the junction's zoom view as the middleware has it. */
    private static void zoomView() {
        GuidedJourney.planAndGuide(FROM, TO);
        HostFixes.drive(TOWARDS_CORNER, NEAR_CORNER, ZOOM_FIXES, 300000);
        Object[] out = {"untouched"};
        String zoom = delivered(native_QZMID_GetZoomViewObject(out), out);
        Expect.isTrue(zoom.startsWith("0 QZoomObject(") && zoom.contains("[QPointObject(") && zoom.contains("QPathObject("),
                "a drawn zoom view near the turn, with exits and the route through it: " + zoom);
        Expect.equal(middleware("GetZoomViewObject", null), zoom, "the zoom view as the middleware has it");
        carAndJourney();
        Expect.equal(0, native_QZMID_StopGuide(), "guidance stopped");
        Expect.equal(0, native_QZMID_ClearGuideRoute(), "the route cleared");
    }

    /** The set of guide routes: one selected, one removed, the guided one kept until guidance stops, all cleared; the plan's alternatives. */
    private static void routeSet() {
        int[] routes = new int[8];
        int[] count = {0};
        Expect.equal(0, native_QZMID_GetGuideRouteList(routes, routes.length, count), "the guide routes");
        Expect.isTrue(count[0] >= 2, "two or more: " + routeList());
        Expect.equal(0, native_QZMID_SelectGuideRoute(routes[1]), "the second selected");
        Expect.equal(0, native_QZMID_SelectRoute(0), "the plan's first alternative");
        Expect.equal(1, native_QZMID_SelectRoute(-1), "no alternative -1");
        Expect.equal(0, native_QZMID_RemoveGuideRoute(routes[count[0] - 1]), "the last removed");
        Expect.equal(-1, native_QZMID_DelGuideRoute(routes[0]), "the guided route is not deleted");
        Expect.equal(1, native_QZMID_DelGuideRoute(0), "no route 0");
        Expect.equal(-1, native_QZMID_ClearGuideRoute(), "not cleared while one is guided");
        Expect.equal(0, native_QZMID_StopGuide(), "guidance stopped");
        Expect.equal(0, native_QZMID_DelGuideRoute(routes[0]), "the route once guided deleted");
        Expect.equal(0, native_QZMID_ClearGuideRoute(), "the rest cleared");
        Expect.equal("0 []", routeList(), "no guide route left");
    }
}
