package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;

/**
 * The natives a host calls most, over the writer's city, each with its allocations refused one at a time (see
 * AllocationSweep): the copies of Java arrays, the frame, the route plan, guidance and the records handed back.
 */
public final class AllocationSweepTest {
    private static final int AROUND_A_POINT = 3;
    private static final int RADIUS = 50000;
    private static final int[] FROM = {116290000, 39955000};
    private static final int[] TO = {116330000, 39962000};
    private static final int NO_MEMORY = 2;
    private static final int NOT_DRAWN = 3;
    private static final int NO_RESULT = 3;
    private static final int NO_ROUTE = 6;

    private static String base;

    private AllocationSweepTest() {}

    private static void start() {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up");
        Expect.equal(0, native_QZMID_CreateView(), "the view");
    }

    private static void cleanUp() {
        native_QZMID_Cleanup();
    }

    private static int addJourneyPoint(int slot, int[] point) {
        return native_QZMID_AddJourneyPoint(slot, point[0], point[1], 0, 0, 0, 0, 0, 0, (short) 0, (short) 0, "", "",
                "", 0, (byte) 0, (byte) 0, (short) 0);
    }

    private static void startWithJourney() {
        start();
        Expect.equal(0, addJourneyPoint(0, FROM), "start");
        Expect.equal(0, addJourneyPoint(6, TO), "destination");
    }

    private static void startGuided() {
        start();
        GuidedJourney.planAndGuide(FROM, TO);
    }

    private static void startWithSearch() {
        start();
        int[] centre = BridgeFixture.poiCentre();
        Expect.equal(0, native_QZMID_InitSearchCondition(AROUND_A_POINT, 0, RADIUS, centre[0], centre[1], "", 0),
                "search condition");
        Expect.equal(0, native_QZMID_StartSearchPOI(AROUND_A_POINT, 0, RADIUS, centre[0], centre[1], "", 0),
                "search");
    }

    public static void main(String[] args) {
        int status = 1;
        try {
            base = BridgeFixture.writeCity();
            try {
                int[] centre = BridgeFixture.poiCentre();
                int[] categories = {1, 2, 3, 4};
                int[] count = {0};
                int[] routes = new int[4];
                Object[] out = new Object[1];
                AllocationSweep.Case[] cases = {
                    new AllocationSweep.Case("SetPriorityCategory", AllocationSweepTest::start,
                            () -> native_QZMID_SetPriorityCategory(categories, categories.length), 0,
                            new int[] {NO_MEMORY}, AllocationSweepTest::cleanUp),
                    new AllocationSweep.Case("PreDrawMap", AllocationSweepTest::start, () -> native_QZMID_PreDrawMap(0),
                            0, new int[] {NOT_DRAWN, NO_MEMORY}, AllocationSweepTest::cleanUp),
                    new AllocationSweep.Case("DrawMap", () -> {
                        start();
                        Expect.equal(0, native_QZMID_PreDrawMap(0), "pre-draw");
                    }, () -> native_QZMID_DrawMap(0), 0, new int[] {NOT_DRAWN, NO_MEMORY}, AllocationSweepTest::cleanUp),
                    new AllocationSweep.Case("GetCarInfo", AllocationSweepTest::start,
                            () -> native_QZMID_GetCarInfo(out), 0, new int[] {-1, NO_MEMORY},
                            AllocationSweepTest::cleanUp),
                    new AllocationSweep.Case("StartRouteCalculation", AllocationSweepTest::startWithJourney,
                            () -> native_QZMID_StartRouteCalculation(false, routes, count, 0), 0,
                            new int[] {-1, NO_MEMORY, 3, NO_ROUTE},
                            AllocationSweepTest::cleanUp),
                    new AllocationSweep.Case("GetGuideRouteList", AllocationSweepTest::startGuided,
                            () -> native_QZMID_GetGuideRouteList(routes, routes.length, count), 0,
                            new int[] {NO_MEMORY}, AllocationSweepTest::cleanUp),
                    new AllocationSweep.Case("GetManeuverInfo", AllocationSweepTest::startGuided,
                            () -> native_QZMID_GetManeuverInfo(out), 0, new int[] {-1, NO_MEMORY},
                            AllocationSweepTest::cleanUp),
                    new AllocationSweep.Case("GetPOIResult", AllocationSweepTest::startWithSearch,
                            () -> native_QZMID_GetPOIResult((short) 0, (short) 5, out), 0,
                            new int[] {-1, NO_MEMORY, NO_RESULT}, AllocationSweepTest::cleanUp),
                };
                for (AllocationSweep.Case c : cases) {
                    System.out.println("sweep: " + c.name + ": " + AllocationSweep.sweep(c) + " refused allocations");
                }
            } finally {
                BridgeFixture.removeCity();
            }
            System.out.println("AllocationSweepTest passed");
            status = 0;
        } catch (Throwable failure) {
            failure.printStackTrace();
        } finally {
            System.exit(status);
        }
    }
}
