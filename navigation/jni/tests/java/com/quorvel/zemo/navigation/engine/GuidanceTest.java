package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.Forwarding.after;
import static com.quorvel.zemo.navigation.engine.Forwarding.answer;
import static com.quorvel.zemo.navigation.engine.Forwarding.ints;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;

/** Guidance information natives: maneuvers, roads, service areas, statistics, errors and cities. */
final class GuidanceTest {
    private GuidanceTest() {}

    static void run() {
        SeamedFixture.reset();
        maneuvers();
        roadsAndStatistics();
        errorsAndCities();
    }

    private static void maneuvers() {
        Object[] out = {"untouched"};
        answer("QZMID_GetManeuverInfo", 0, ints(1, 2, 3, 4, 5, 6, 7, 8), "左转");
        Expect.equal("0 QManeuverInfo(1,2,3,4,5,6,QCoord(7,8),'左转','左转')",
                after(native_QZMID_GetManeuverInfo(out), out), "maneuver");
        out[0] = "untouched";
        answer("QZMID_GetManeuverInfo", -1, null);
        Expect.equal("-1 'untouched'", after(native_QZMID_GetManeuverInfo(out), out), "no navigation information");

        // The room is the capacity cut to 0..3; a count over the room is cut to it.
        answer("QZMID_GetMultiManeuverInfo", 0, ints(1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0), "a", "b");
        Expect.equal("0 [QManeuverInfo(1,0,0,0,0,0,QCoord(0,0),'a','a'),QManeuverInfo(2,0,0,0,0,0,QCoord(0,0),'b','b')]",
                after(native_QZMID_GetMultiManeuverInfo(out, 1000, true), out), "a capacity of 1000 asks for 3");
        answer("QZMID_GetMultiManeuverInfo", 0, ints(1, 0, 0, 0, 0, 0, 0, 0, 50), "a");
        Expect.equal("0 [QManeuverInfo(1,0,0,0,0,0,QCoord(0,0),'a','a')]",
                after(native_QZMID_GetMultiManeuverInfo(out, 1, false), out), "a lying count");
        answer("QZMID_GetMultiManeuverInfo", 0, null);
        Expect.equal("0 []", after(native_QZMID_GetMultiManeuverInfo(out, 0, false), out), "capacity 0");
        Expect.equal("0 []", after(native_QZMID_GetMultiManeuverInfo(out, -4, false), out), "a negative capacity");
        out[0] = "untouched";
        answer("QZMID_GetMultiManeuverInfo", 6, null);
        Expect.equal("6 'untouched'", after(native_QZMID_GetMultiManeuverInfo(out, 3, false), out), "none");
        SeamedFixture.expectCalls("maneuvers", "QZMID_GetManeuverInfo()", "QZMID_GetManeuverInfo()",
                "QZMID_GetMultiManeuverInfo(3,1)", "QZMID_GetMultiManeuverInfo(1,0)",
                "QZMID_GetMultiManeuverInfo(0,0)", "QZMID_GetMultiManeuverInfo(0,0)",
                "QZMID_GetMultiManeuverInfo(3,0)");

        answer("QZMID_GetManeuverTextList", 0, ints(4, -2), "前方500米右转");
        Expect.equal("0 QManeuverTextList(1,[QManeuverText(4,0,0,0,0,0,0,0,0,0,11,-2,'前方500米右转')])",
                after(native_QZMID_GetManeuverTextList(0, out), out), "maneuver texts");
        answer("QZMID_GetManeuverTextList", 0, null);
        Expect.equal("0 QManeuverTextList(0,null)", after(native_QZMID_GetManeuverTextList(0, out), out),
                "no texts: count 0, null array");
        answer("QZMID_GetHighwayManeuverInfo", 0, ints(9), "京港澳", "服务区一", "服务区二");
        Expect.equal("0 QHighWayManeuverInfo(9,0,0,0,0,0,0,21,'京港澳','',2,[QServiceArea(16,17,19,'服务区一'),"
                        + "QServiceArea(16,17,19,'服务区二')])",
                after(native_QZMID_GetHighwayManeuverInfo(out), out), "highway maneuver");
        answer("QZMID_GetHighwayManeuverInfo", 0, ints(9), "京港澳");
        Expect.equal("0 QHighWayManeuverInfo(9,0,0,0,0,0,0,21,'京港澳','',0,null)",
                after(native_QZMID_GetHighwayManeuverInfo(out), out), "no service area");
        SeamedFixture.takeCalls();
    }

    private static void roadsAndStatistics() {
        Object[] out = {"untouched"};
        answer("QZMID_GetGuideRoadList", 0, ints(1, 2), "一", "二");
        Expect.equal("0 QGuideRoadList(2,[QGuideRoadInfo(1,0,0,0,0,'一','',0,0,0,0,0,5,-6,7,8),"
                        + "QGuideRoadInfo(2,0,0,0,0,'二','',0,0,0,0,0,5,-6,7,8)])",
                after(native_QZMID_GetGuideRoadList(0, true, out), out), "guide roads");
        answer("QZMID_GetGuideRoadNodeList", 0, ints(1, 2, 3, 4));
        Expect.equal("0 QGuideRoadNodeList(2,[QCoord(1,2),QCoord(3,4)],3)",
                after(native_QZMID_GetGuideRoadNodeList(0, out), out), "road nodes");
        answer("QZMID_GetGuideRoadNodeList", 0, null);
        Expect.equal("0 QGuideRoadNodeList(0,null,3)", after(native_QZMID_GetGuideRoadNodeList(0, out), out),
                "no nodes");
        answer("QZMID_GetPathStatisticInfo", 0, ints(1));
        Expect.equal("0 QPathStatisticList(1,[QPathStatisticInfo(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,"
                        + "20,21)])",
                after(native_QZMID_GetPathStatisticInfo(0, false, true, out), out), "statistics");
        SeamedFixture.expectCalls("roads", "QZMID_GetGuideRoadList(0,1)", "QZMID_GetGuideRoadNodeList(0)",
                "QZMID_GetGuideRoadNodeList(0)", "QZMID_GetPathStatisticInfo(0,0,1)");
    }

    private static void errorsAndCities() {
        Object[] out = {"untouched"};
        answer("QZMID_GetRouteErrorInfo", 0, ints(3, -4));
        Expect.equal("0 QRouteErrorInfo(2,[3,-4])", after(native_QZMID_GetRouteErrorInfo(out), out), "errors");
        out[0] = "untouched";
        answer("QZMID_GetRouteErrorInfo", 0, null);
        Expect.equal("0 'untouched'", after(native_QZMID_GetRouteErrorInfo(out), out), "no errors: nothing stored");
        answer("QZMID_GetGuideRouteCityInfo", 0, ints(110000, 120000, 130100));
        Expect.equal("0 QGuideRouteCityInfo(3,[110000,120000,130100])",
                after(native_QZMID_GetGuideRouteCityInfo(5, out), out), "cities");
        SeamedFixture.expectCalls("errors and cities", "QZMID_GetRouteErrorInfo()", "QZMID_GetRouteErrorInfo()",
                "QZMID_GetGuideRouteCityInfo(5)");
    }
}
