package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;

/** A journey as a host makes one: its start and destination set, the route planned, kept and guided, guidance started. */
public final class GuidedJourney {
    private static final int START = 0;
    private static final int DESTINATION = 6;

    private GuidedJourney() {}

    /** Plans from one point to the other (host coordinates {x, y}) and guides the route: its handle. */
    public static int planAndGuide(int[] from, int[] to) {
        Expect.equal(0, addJourneyPoint(START, from), "start");
        Expect.equal(0, addJourneyPoint(DESTINATION, to), "destination");
        int[] route = {0};
        int[] count = {0};
        Expect.equal(0, native_QZMID_StartRouteCalculation(false, route, count, 0), "route calculation");
        Expect.isTrue(route[0] > 0, "a route handle");
        Expect.equal(0, native_QZMID_AddGuideRoute(route[0]), "route kept");
        Expect.equal(0, native_QZMID_GuideTheRoute(route[0]), "route guided");
        Expect.equal(0, native_QZMID_StartGuidance(), "guidance started");
        return route[0];
    }

    private static int addJourneyPoint(int slot, int[] point) {
        return native_QZMID_AddJourneyPoint(slot, point[0], point[1], 0, 0, 0, 0, 0, 0, (short) 0, (short) 0, "", "",
                "", 0, (byte) 0, (byte) 0, (short) 0);
    }
}
