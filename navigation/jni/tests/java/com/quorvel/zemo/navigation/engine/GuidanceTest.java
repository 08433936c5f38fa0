package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.BridgeFixture.middleware;
import static com.quorvel.zemo.navigation.engine.Describe.after;
import static com.quorvel.zemo.navigation.engine.Describe.delivered;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.guide.QGuideRoadInfo;
import com.quorvel.zemo.navigation.server.guide.QGuideRoadList;
import com.quorvel.zemo.navigation.server.guide.QManeuverInfo;
import com.quorvel.zemo.navigation.server.guide.QManeuverTextList;
import com.quorvel.zemo.navigation.server.guide.QPathStatisticList;
import handset.test.Expect;

/**
 * Guidance information natives over the middleware on the writer's city, a route planned and guided across it:
 * maneuvers, roads, statistics, errors and cities.
 */
final class GuidanceTest {
    // North from (116.29, 39.955) to the street at 39.97 N, east, right at 116.33 E and south to 39.962 N.
    private static final int[] FROM = {116290000, 39955000};
    private static final int[] TO = {116330000, 39962000};

    private GuidanceTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            Object[] out = {"untouched"};
            Expect.isTrue(native_QZMID_GetManeuverInfo(out) != 0, "no maneuver before a route");
            Expect.equal("untouched", out[0], "nothing stored without a route");
            int route = guideRoute();
            maneuvers();
            roadsAndStatistics();
            errorsAndCities(route);
            native_QZMID_StopGuidance();
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    /** The right turn at the street's east end is next; the capacity is cut to 0..3 and 0 is refused. */
    private static void maneuvers() {
        Object[] out = {"untouched"};
        Expect.equal(middleware("GetManeuverInfo", null), delivered(native_QZMID_GetManeuverInfo(out), out),
                "the next maneuver as the middleware has it");
        Expect.equal("", Describe.equalNeighbours(out[0]), "each of its fields differs from its neighbours");
        QManeuverInfo next = (QManeuverInfo) out[0];
        Expect.equal("116330000,39970000", next.v6.x + "," + next.v6.y, "at the right turn");
        Expect.equal(0, native_QZMID_GetMultiManeuverInfo(out, 1000, true), "a capacity of 1000");
        Expect.equal(middleware("GetMultiManeuverInfo", null, 3, 1), delivered(0, out),
                "the maneuvers ahead as the middleware has them");
        QManeuverInfo[] ahead = (QManeuverInfo[]) out[0];
        Expect.isTrue(ahead.length >= 1 && ahead.length <= 3, "at most three maneuvers ahead: " + ahead.length);
        Expect.equal(next.v6.x + "," + next.v6.y, ahead[0].v6.x + "," + ahead[0].v6.y, "the same turn first");
        for (int capacity : new int[] {0, -4}) {
            out[0] = "untouched";
            Expect.equal("1 'untouched'", after(native_QZMID_GetMultiManeuverInfo(out, capacity, false), out),
                    "capacity " + capacity + " refused, nothing stored");
        }

        Expect.equal(middleware("GetManeuverTextList", null, 0),
                delivered(native_QZMID_GetManeuverTextList(0, out), out), "maneuver texts as the middleware has them");
        Expect.equal("", Describe.equalNeighbours(out[0]), "each field differs from its neighbour in some text");
        QManeuverTextList texts = (QManeuverTextList) out[0];
        Expect.equal(texts.v0, texts.v1.length, "the count is the array's length");
        Expect.isTrue(texts.v1[2].v12.contains("右转") && texts.v1[2].v12.contains("新天路"),
                "the turn off the named street, decoded from GBK: " + texts.v1[2].v12);
        out[0] = "untouched";
        Expect.equal("-1 'untouched'", after(native_QZMID_GetHighwayManeuverInfo(out), out), "no highway");
    }

    /** The route's corners, and the statistics' length the sum of its roads'. */
    private static void roadsAndStatistics() {
        Object[] out = {"untouched"};
        Expect.equal("0 QGuideRoadNodeList(4,[QCoord(116290000,39955000),QCoord(116290000,39970000),"
                        + "QCoord(116330000,39970000),QCoord(116330000,39962000)],0)",
                after(native_QZMID_GetGuideRoadNodeList(0, out), out), "the route's corners");
        Expect.equal(middleware("GetGuideRoadList", null, 0, 1),
                delivered(native_QZMID_GetGuideRoadList(0, true, out), out), "guide roads as the middleware has them");
        Expect.equal("", Describe.equalNeighbours(out[0]), "each field differs from its neighbour in some road");
        QGuideRoadList roads = (QGuideRoadList) out[0];
        Expect.equal(roads.v0, roads.v1.length, "the count is the array's length");
        Expect.equal("新天路", roads.v1[1].v6, "the street east, its name decoded");
        Expect.equal(0, native_QZMID_GetPathStatisticInfo(0, false, true, out), "statistics");
        QPathStatisticList statistics = (QPathStatisticList) out[0];
        int length = 0;
        for (QGuideRoadInfo road : roads.v1) length += road.v2;
        Expect.equal(length, statistics.v1[0].v0, "the route's length, the sum of its roads'");
    }

    private static void errorsAndCities(int route) {
        Object[] out = {"untouched"};
        Expect.equal("-1 'untouched'", after(native_QZMID_GetRouteErrorInfo(out), out), "no errors: nothing stored");
        Expect.equal("0 QGuideRouteCityInfo(1,[110100])", after(native_QZMID_GetGuideRouteCityInfo(route, out), out),
                "the city the route crosses");
    }

    /** The route planned, kept and guided: its handle. */
    static int guideRoute() {
        return GuidedJourney.planAndGuide(FROM, TO);
    }
}
