package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.Forwarding.after;
import static com.quorvel.zemo.navigation.engine.Forwarding.answer;
import static com.quorvel.zemo.navigation.engine.Forwarding.ints;
import static com.quorvel.zemo.navigation.engine.Forwarding.row;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;

/** Route, guidance and demonstration natives. */
final class RouteTest {
    private static final String POI_TAIL = ",0,0,0,0,0,0,0,0,'','','',0,0,0,0)";

    private RouteTest() {}

    static void run() {
        SeamedFixture.reset();
        forwards();
        journeyAndRoutes();
        demos();
    }

    private static void forwards() {
        Forwarding.run("route",
                row("QZMID_AddJourneyPoint", 13, () -> native_QZMID_AddJourneyPoint(6, 1, 2, 3, 4, 5, 6, 7, 8,
                        (short) 9, (short) 10, "终点", "", null, 14, (byte) 15, (byte) 16, (short) 17), 13,
                        "QZMID_AddJourneyPoint(6,{1,2,3,4,5,6,7,8,9,10,'\\xD6\\xD5\\xB5\\xE3','','',14,15,16,17})"),
                row("QZMID_DelJourneyPoint", 1, () -> native_QZMID_DelJourneyPoint(7), 1, "QZMID_DelJourneyPoint(7)"),
                row("QZMID_ClearJourneyPoint", 0, () -> native_QZMID_ClearJourneyPoint(), 0,
                        "QZMID_ClearJourneyPoint()"),
                row("QZMID_AbortRouteCalculation", 0, () -> native_QZMID_AbortRouteCalculation(), 0,
                        "QZMID_AbortRouteCalculation()"),
                row("QZMID_BindRoad", 4, () -> native_QZMID_BindRoad(), 4, "QZMID_BindRoad()"),
                row("QZMID_SelectRoute", 6, () -> native_QZMID_SelectRoute(3), 6, "QZMID_SelectRoute(3)"),
                row("QZMID_SelectGuideRoute", 0, () -> native_QZMID_SelectGuideRoute(0x7000), 0,
                        "QZMID_SelectGuideRoute(28672)"),
                row("QZMID_AddGuideRoute", 1, () -> native_QZMID_AddGuideRoute(0), 1, "QZMID_AddGuideRoute(0)"),
                row("QZMID_DelGuideRoute", -1, () -> native_QZMID_DelGuideRoute(5), -1, "QZMID_DelGuideRoute(5)"),
                row("QZMID_RemoveGuideRoute", 0, () -> native_QZMID_RemoveGuideRoute(5), 0,
                        "QZMID_RemoveGuideRoute(5)"),
                row("QZMID_ClearGuideRoute", -1, () -> native_QZMID_ClearGuideRoute(), -1, "QZMID_ClearGuideRoute()"),
                row("QZMID_AddDetourRoad", 0, () -> native_QZMID_AddDetourRoad(1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                        "x".repeat(210)), 0, "QZMID_AddDetourRoad({1,2,3,4,5,6,0,'" + "x".repeat(203) + "'})"),
                row("QZMID_LoadGuideRoute", 6, () -> native_QZMID_LoadGuideRoute("/sdcard/路线.rt"), 6,
                        "QZMID_LoadGuideRoute('/sdcard/\\xE8\\xB7\\xAF\\xE7\\xBA\\xBF.rt',null)"),
                row("QZMID_SaveGuideRoute", 0, () -> native_QZMID_SaveGuideRoute(5, "/r.rt", true), 0,
                        "QZMID_SaveGuideRoute(5,'/r.rt',1)"),
                row("QZMID_StartGuide", 0, () -> native_QZMID_StartGuide(5), 0, "QZMID_StartGuide(5)"),
                row("QZMID_StopGuide", 0, () -> native_QZMID_StopGuide(), 0, "QZMID_StopGuide()"),
                row("QZMID_GuideTheRoute", -1, () -> native_QZMID_GuideTheRoute(5), -1, "QZMID_GuideTheRoute(5)"),
                row("QZMID_StartGuidance", -1, () -> native_QZMID_StartGuidance(), -1, "QZMID_StartGuidance()"),
                row("QZMID_StopGuidance", 0, () -> native_QZMID_StopGuidance(), 0, "QZMID_StopGuidance()"),
                row("QZMID_CheckDeviate", 1, () -> native_QZMID_CheckDeviate(), true, "QZMID_CheckDeviate()"),
                row("QZMID_CheckDeviate", 2, () -> native_QZMID_CheckDeviate(), false, "QZMID_CheckDeviate()"),
                row("QZMID_RepeatNaviSound", 6, () -> native_QZMID_RepeatNaviSound(), 6, "QZMID_RepeatNaviSound()"),
                row("QZMID_SpeakNaviSound", 0, () -> native_QZMID_SpeakNaviSound(), 0, "QZMID_SpeakNaviSound()"),
                row("QZMID_StartDemo", 6, () -> native_QZMID_StartDemo(), 6, "QZMID_StartDemo()"),
                row("QZMID_StopDemo", 10, () -> native_QZMID_StopDemo(), 10, "QZMID_StopDemo()"),
                row("QZMID_ContinueDemo", -1, () -> native_QZMID_ContinueDemo(1), -1, "QZMID_ContinueDemo(1)"),
                row("QZMID_Demoing", 0, () -> native_QZMID_Demoing(2), 0, "QZMID_Demoing(2)"),
                row("QZMID_StopRouteDemo", 0, () -> native_QZMID_StopRouteDemo(), 0, "QZMID_StopRouteDemo()"),
                row("QZMID_LoadDemoJourney", 3, () -> native_QZMID_LoadDemoJourney(99), 3,
                        "QZMID_LoadDemoJourney(99)"),
                row("QZMID_ModelDemoing", 0, () -> native_QZMID_ModelDemoing(), 0, "QZMID_ModelDemoing()"),
                row("QZMID_StartModelDemo", 3, () -> native_QZMID_StartModelDemo("塔".repeat(40), "WMKE3F2S8AB12CD34",
                        10, 2, 3), 3,
                        "QZMID_StartModelDemo({'" + "\\xCB\\xFE".repeat(31) + "','WMKE3F2S8AB12CD',10,2,3})"),
                // The stop's result, although the car positions are reset after it.
                row("QZMID_StopModelDemo", 10, () -> native_QZMID_StopModelDemo(), 10, "QZMID_StopModelDemo()",
                        "QZMID_SetCarPosition(1)", "QZMID_SetCarPosition(0)"));
    }

    private static void journeyAndRoutes() {
        Object[] points = new Object[7];
        answer("QZMID_GetJourneyPoint", 0, null, "起点");
        Expect.equal(0, native_QZMID_GetJourneyPoint(points), "journey points");
        Expect.equal("QPoi(QCoord(100,0),0,0,0,0,0,0,0,0,'起点','','',0,0,0,0)", Describe.of(points[0]), "point 0");
        Expect.equal("QPoi(QCoord(106,0)" + POI_TAIL, Describe.of(points[6]), "an empty point 6 is converted too");
        Object[] short3 = new Object[3];
        answer("QZMID_GetCurrentJourneyPoint", 0, null);
        Expect.equal(0, native_QZMID_GetCurrentJourneyPoint(short3), "an array of three");
        Expect.equal("QPoi(QCoord(102,0)" + POI_TAIL, Describe.of(short3[2]), "filled to its length");
        answer("QZMID_GetCurrentJourneyPoint", 3, null);
        short3[0] = "untouched";
        Expect.equal("3 'untouched'", after(native_QZMID_GetCurrentJourneyPoint(short3), short3), "no destinations");

        int[] first = {-9};
        int[] second = {-9};
        answer("QZMID_StartRouteCalculation", 0, ints(11, 22));
        Expect.equal("0 [11] [22]", native_QZMID_StartRouteCalculation(true, first, second, 4) + " "
                + Arrays.toString(first) + " " + Arrays.toString(second), "calculation");
        answer("QZMID_StartRouteCalculation", -1, ints(33, 44));
        Expect.equal("-1 [11] [44]", native_QZMID_StartRouteCalculation(false, first, second, 0) + " "
                + Arrays.toString(first) + " " + Arrays.toString(second), "the second value even on failure");
        int[] value = {-9};
        answer("QZMID_RouteRecalculate", 0, ints(5));
        Expect.equal("0 [5]", after(native_QZMID_RouteRecalculate(value), value), "recalculation");
        answer("QZMID_GetGuideFlags", 6, ints(7));
        Expect.equal("6 [5]", after(native_QZMID_GetGuideFlags(value), value), "no flags when guidance is off");
        answer("QZMID_GetLastMissedWaypoint", 0, ints(2));
        Expect.equal("0 [2]", after(native_QZMID_GetLastMissedWaypoint(value), value), "missed waypoint");
        SeamedFixture.takeCalls();

        // The capacity is cut to the array; the count arrives whatever the result.
        int[] routes = {-1, -1, -1};
        int[] count = {-9};
        answer("QZMID_GetGuideRouteList", 0, ints(2, 501, 502));
        Expect.equal("0 [501, 502, -1] [2]", native_QZMID_GetGuideRouteList(routes, 3, count) + " "
                + Arrays.toString(routes) + " " + Arrays.toString(count), "two routes");
        Arrays.fill(routes, -1);
        answer("QZMID_GetGuideRouteList", 0, ints(5, 1, 2, 3, 4, 5));
        Expect.equal("0 [1, 2, 3] [5]", native_QZMID_GetGuideRouteList(routes, 100, count) + " "
                + Arrays.toString(routes) + " " + Arrays.toString(count), "a capacity and count past the array");
        answer("QZMID_GetGuideRouteList", 1, ints(0));
        Expect.equal("1 [0]", after(native_QZMID_GetGuideRouteList(routes, 0, count), count), "count on failure");
        SeamedFixture.expectCalls("route lists", "QZMID_GetGuideRouteList(3)", "QZMID_GetGuideRouteList(3)",
                "QZMID_GetGuideRouteList(0)");

        Object[] out = {"untouched"};
        answer("QZMID_GetGuideRouteInfo", 0, ints(300, 1), "甲", "乙");
        native_QZMID_GetGuideRouteInfo(5, out);
        String info = Describe.of(out[0]);
        Expect.isTrue(info.startsWith("QGuideRouteInfo(300,true,[QPoi(QCoord(100,0),0,0,0,0,0,0,0,0,'甲'")
                && info.endsWith("QPoi(QCoord(106,0)" + POI_TAIL + "])"), "route information: " + info);
        SeamedFixture.takeCalls();
    }

    private static void demos() {
        Object[] out = {"untouched"};
        answer("QZMID_GetDemoJourneyList", 0, ints(4, 5), "北京-天津", "上海");
        Expect.equal("0 QDemoJourneyList(2,[QDemoJourneyInfo('北京-天津',4),QDemoJourneyInfo('上海',5)])",
                after(native_QZMID_GetDemoJourneyList(out), out), "demo journeys");
        Object[] groups = new Object[2];
        int[] count = {-9};
        answer("QZMID_GetDemoModelList", 0, null, "塔", "桥", "楼");
        Expect.equal(0, native_QZMID_GetDemoModelList(groups, count), "model groups");
        Expect.equal("[QDemoModelList('塔',0,null),QDemoModelList('桥',1,[QDemoModelInfo('m0','WMKE',10,0,0)])] [2]",
                Describe.of(groups) + " " + Arrays.toString(count), "as many groups as the array holds");
        answer("QZMID_GetDemoModelList", 0, null);
        Expect.equal("0 [0]", after(native_QZMID_GetDemoModelList(groups, count), count), "no groups");
        SeamedFixture.expectCalls("demos", "QZMID_GetDemoJourneyList()", "QZMID_GetDemoModelList()",
                "QZMID_GetDemoModelList()");
    }
}
