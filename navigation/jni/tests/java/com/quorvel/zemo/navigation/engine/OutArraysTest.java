package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;

/**
 * Out arrays without room for the answer, as hosts pass them (null, or without an element 0): each native refuses them
 * before asking the middleware (1, a bad argument; the traffic natives -1), so 0 always means "delivered". Run on a
 * started middleware that would otherwise answer 0.
 */
final class OutArraysTest {
    private static final int BAD_ARGUMENT = 1;
    private static final int TRAFFIC_REFUSED = -1;
    private static final int MAIN_VIEW = 0;
    private static final int RECTANGLE = 0x103;
    private static final int POINT = 0x301;
    private static final int INT = 0x404;
    // On the city's street 新天路.
    private static final int X = 116300000;
    private static final int Y = 39970000;

    private OutArraysTest() {}

    private interface Call {
        int answer();
    }

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            objectResults();
            numberResults();
            twoArrays();
            arrayArguments();
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    private static void refused(int expected, String name, Call withNull, Call withEmpty) {
        Expect.equal(expected, withNull.answer(), name + " with a null array");
        Expect.equal(expected, withEmpty.answer(), name + " with an empty array");
    }

    private static void refused(String name, Call withNull, Call withEmpty) {
        refused(BAD_ARGUMENT, name, withNull, withEmpty);
    }

    /** Natives that store an object into out[0]. */
    private static void objectResults() {
        Object[] none = new Object[0];
        refused("GetResPath", () -> native_QZMID_GetResPath(null), () -> native_QZMID_GetResPath(none));
        refused("GetEngineVersion", () -> native_QZMID_GetEngineVersion(null),
                () -> native_QZMID_GetEngineVersion(none));
        refused("GetMapView", () -> native_QZMID_GetMapView(null), () -> native_QZMID_GetMapView(none));
        refused("GetCarInfo", () -> native_QZMID_GetCarInfo(null), () -> native_QZMID_GetCarInfo(none));
        refused("GetCarInfoEx", () -> native_QZMID_GetCarInfoEx(null), () -> native_QZMID_GetCarInfoEx(none));
        refused("GetCarImage", () -> native_QZMID_GetCarImage(0, null), () -> native_QZMID_GetCarImage(0, none));
        refused("GetRoadInfo", () -> native_QZMID_GetRoadInfo(null, X, Y, 3),
                () -> native_QZMID_GetRoadInfo(none, X, Y, 3));
        refused("GetMapViewCenterInfo", () -> native_QZMID_GetMapViewCenterInfo(MAIN_VIEW, null),
                () -> native_QZMID_GetMapViewCenterInfo(MAIN_VIEW, none));
        refused("GetMapObjectInfo", () -> native_QZMID_GetMapObjectInfo(MAIN_VIEW, null),
                () -> native_QZMID_GetMapObjectInfo(MAIN_VIEW, none));
        refused("GetTurnIcon", () -> native_QZMID_GetTurnIcon(1, null), () -> native_QZMID_GetTurnIcon(1, none));
        refused("GetZoomViewObject", () -> native_QZMID_GetZoomViewObject(null),
                () -> native_QZMID_GetZoomViewObject(none));
        refused("GetPathView", () -> native_QZMID_GetPathView(0, 0, 0, 0, null),
                () -> native_QZMID_GetPathView(0, 0, 0, 0, none));
        refused("GetPriorityCategoryList", () -> native_QZMID_GetPriorityCategoryList(null),
                () -> native_QZMID_GetPriorityCategoryList(none));
        refused("GetPaletteList", () -> native_QZMID_GetPaletteList(true, null),
                () -> native_QZMID_GetPaletteList(true, none));
        refused("GeoCoordToSP", () -> native_QZMID_GeoCoordToSP(X, Y, null),
                () -> native_QZMID_GeoCoordToSP(X, Y, none));
        refused("SPToGeoCoord", () -> native_QZMID_SPToGeoCoord("0", null),
                () -> native_QZMID_SPToGeoCoord("0", none));
        refused("Configs_GetCoord", () -> native_QZMID_Configs_GetCoord(POINT, null),
                () -> native_QZMID_Configs_GetCoord(POINT, none));
        refused("Configs_GetSize", () -> native_QZMID_Configs_GetSize(POINT, null),
                () -> native_QZMID_Configs_GetSize(POINT, none));
        refused("Configs_GetRect", () -> native_QZMID_Configs_GetRect(RECTANGLE, null),
                () -> native_QZMID_Configs_GetRect(RECTANGLE, none));
        refused("GetGpsInfo", () -> native_QZMID_GetGpsInfo(null), () -> native_QZMID_GetGpsInfo(none));
        refused("CoordConvert", () -> native_QZMID_CoordConvert(0, 10, 10, null, MAIN_VIEW),
                () -> native_QZMID_CoordConvert(0, 10, 10, none, MAIN_VIEW));
        refused("WGSToQZCoord", () -> native_QZMID_WGSToQZCoord(X, Y, null),
                () -> native_QZMID_WGSToQZCoord(X, Y, none));
        refused("GetResourceVersion", () -> native_QZMID_GetResourceVersion(null, null),
                () -> native_QZMID_GetResourceVersion(null, none));
        refused("GetMapVersion", () -> native_QZMID_GetMapVersion(null, null),
                () -> native_QZMID_GetMapVersion(null, none));
        refused("GetJourneyPoint", () -> native_QZMID_GetJourneyPoint(null),
                () -> native_QZMID_GetJourneyPoint(new Object[6]));
        refused("GetCurrentJourneyPoint", () -> native_QZMID_GetCurrentJourneyPoint(null),
                () -> native_QZMID_GetCurrentJourneyPoint(new Object[6]));
        refused("GetGuideRouteInfo", () -> native_QZMID_GetGuideRouteInfo(1, null),
                () -> native_QZMID_GetGuideRouteInfo(1, none));
        refused("GetDemoJourneyList", () -> native_QZMID_GetDemoJourneyList(null),
                () -> native_QZMID_GetDemoJourneyList(none));
        refused("GetManeuverInfo", () -> native_QZMID_GetManeuverInfo(null),
                () -> native_QZMID_GetManeuverInfo(none));
        refused("GetMultiManeuverInfo", () -> native_QZMID_GetMultiManeuverInfo(null, 0, false),
                () -> native_QZMID_GetMultiManeuverInfo(none, 0, false));
        refused("GetManeuverTextList", () -> native_QZMID_GetManeuverTextList(0, null),
                () -> native_QZMID_GetManeuverTextList(0, none));
        refused("GetHighwayManeuverInfo", () -> native_QZMID_GetHighwayManeuverInfo(null),
                () -> native_QZMID_GetHighwayManeuverInfo(none));
        refused("GetGuideRoadList", () -> native_QZMID_GetGuideRoadList(0, false, null),
                () -> native_QZMID_GetGuideRoadList(0, false, none));
        refused("GetGuideRoadNodeList", () -> native_QZMID_GetGuideRoadNodeList(0, null),
                () -> native_QZMID_GetGuideRoadNodeList(0, none));
        refused("GetPathStatisticInfo", () -> native_QZMID_GetPathStatisticInfo(0, false, false, null),
                () -> native_QZMID_GetPathStatisticInfo(0, false, false, none));
        refused("GetRouteErrorInfo", () -> native_QZMID_GetRouteErrorInfo(null),
                () -> native_QZMID_GetRouteErrorInfo(none));
        refused("GetGuideRouteCityInfo", () -> native_QZMID_GetGuideRouteCityInfo(1, null),
                () -> native_QZMID_GetGuideRouteCityInfo(1, none));
        refused("GetPOIResult", () -> native_QZMID_GetPOIResult((short) 0, (short) 10, null),
                () -> native_QZMID_GetPOIResult((short) 0, (short) 10, none));
        refused("GetNearestPOI", () -> native_QZMID_GetNearestPOI(null), () -> native_QZMID_GetNearestPOI(none));
        refused("SearchAdareaInfo", () -> native_QZMID_SearchAdareaInfo(0, 0, 0, X, Y, "", 0, null),
                () -> native_QZMID_SearchAdareaInfo(0, 0, 0, X, Y, "", 0, none));
        refused("GetCandidateList", () -> native_QZMID_GetCandidateList(0, "x", null),
                () -> native_QZMID_GetCandidateList(0, "x", none));
        refused("GetPOICategoryList", () -> native_QZMID_GetPOICategoryList(0, null),
                () -> native_QZMID_GetPOICategoryList(0, none));
        refused("GetFavoriteList", () -> native_QZMID_GetFavoriteList(0, null),
                () -> native_QZMID_GetFavoriteList(0, none));
        refused("GetUserSafeInfoList", () -> native_QZMID_GetUserSafeInfoList(256, null),
                () -> native_QZMID_GetUserSafeInfoList(256, none));
        refused("GetAdareaList", () -> native_QZMID_GetAdareaList(0, null), () -> native_QZMID_GetAdareaList(0, none));
        refused("GetAdareaListLimited", () -> native_QZMID_GetAdareaListLimited(0, null, 3),
                () -> native_QZMID_GetAdareaListLimited(0, none, 3));
        refused("GetAdareaWithDataList", () -> native_QZMID_GetAdareaWithDataList(0, null),
                () -> native_QZMID_GetAdareaWithDataList(0, none));
        refused("GetAdareaInfoEx", () -> native_QZMID_GetAdareaInfoEx(110000, null),
                () -> native_QZMID_GetAdareaInfoEx(110000, none));
        refused(TRAFFIC_REFUSED, "TMC_GetLoginSubUrl", () -> native_QZMID_TMC_GetLoginSubUrl(null, null),
                () -> native_QZMID_TMC_GetLoginSubUrl(none, null));
        refused(TRAFFIC_REFUSED, "TMC_GetDownloadSubUrl", () -> native_QZMID_TMC_GetDownloadSubUrl(110000, 1, null),
                () -> native_QZMID_TMC_GetDownloadSubUrl(110000, 1, none));
    }

    /** Natives that store a number or a flag into element 0. */
    private static void numberResults() {
        int[] none = new int[0];
        refused("GetMapViewHandle", () -> native_QZMID_GetMapViewHandle(0, null),
                () -> native_QZMID_GetMapViewHandle(0, none));
        refused("GetMapMode", () -> native_QZMID_GetMapMode(null), () -> native_QZMID_GetMapMode(none));
        refused("GetMapScaleLevel", () -> native_QZMID_GetMapScaleLevel(null),
                () -> native_QZMID_GetMapScaleLevel(none));
        refused("Configs_GetInt", () -> native_QZMID_Configs_GetInt(INT, null),
                () -> native_QZMID_Configs_GetInt(INT, none));
        refused("Configs_GetBoolean", () -> native_QZMID_Configs_GetBoolean(INT, null),
                () -> native_QZMID_Configs_GetBoolean(INT, new boolean[0]));
        refused("CalcDistance", () -> native_QZMID_CalcDistance(X, Y, X, Y + 1000, null),
                () -> native_QZMID_CalcDistance(X, Y, X, Y + 1000, none));
        short six = 6;
        short one = 1;
        short zero = 0;
        refused("EngineMapVerCompare",
                () -> native_QZMID_EngineMapVerCompare(six, one, zero, zero, six, one, zero, zero, null),
                () -> native_QZMID_EngineMapVerCompare(six, one, zero, zero, six, one, zero, zero, none));
        refused("MapMapVerCompare",
                () -> native_QZMID_MapMapVerCompare(six, one, zero, zero, six, one, zero, zero, null),
                () -> native_QZMID_MapMapVerCompare(six, one, zero, zero, six, one, zero, zero, none));
        refused("RouteRecalculate", () -> native_QZMID_RouteRecalculate(null),
                () -> native_QZMID_RouteRecalculate(none));
        refused("GetGuideFlags", () -> native_QZMID_GetGuideFlags(null), () -> native_QZMID_GetGuideFlags(none));
        refused("GetLastMissedWaypoint", () -> native_QZMID_GetLastMissedWaypoint(null),
                () -> native_QZMID_GetLastMissedWaypoint(none));
        refused("GetAdminCode", () -> native_QZMID_GetAdminCode(1, X, Y, 0, null),
                () -> native_QZMID_GetAdminCode(1, X, Y, 0, none));
        refused("GetCountryAreaCode", () -> native_QZMID_GetCountryAreaCode(0, 0, null),
                () -> native_QZMID_GetCountryAreaCode(0, 0, none));
        refused("GetAdareaDataFlag", () -> native_QZMID_GetAdareaDataFlag("", 0, null),
                () -> native_QZMID_GetAdareaDataFlag("", 0, new boolean[0]));
        refused("IsGlobalDataAvailable", () -> native_QZMID_IsGlobalDataAvailable("", null),
                () -> native_QZMID_IsGlobalDataAvailable("", new boolean[0]));
        refused(TRAFFIC_REFUSED, "TMC_GetFrequency", () -> native_QZMID_TMC_GetFrequency(null),
                () -> native_QZMID_TMC_GetFrequency(none));
    }

    /** Natives with two out arrays: each must have room, whichever is missing. */
    private static void twoArrays() {
        int[] one = {-9};
        Object[] out = {"untouched"};
        refused("StartRouteCalculation, first", () -> native_QZMID_StartRouteCalculation(false, null, one, 0),
                () -> native_QZMID_StartRouteCalculation(false, new int[0], one, 0));
        refused("StartRouteCalculation, second", () -> native_QZMID_StartRouteCalculation(false, one, null, 0),
                () -> native_QZMID_StartRouteCalculation(false, one, new int[0], 0));
        refused("GetCarParallelRoads, roads", () -> native_QZMID_GetCarParallelRoads(null, one),
                () -> native_QZMID_GetCarParallelRoads(new Object[0], one));
        refused("GetCarParallelRoads, count", () -> native_QZMID_GetCarParallelRoads(out, null),
                () -> native_QZMID_GetCarParallelRoads(out, new int[0]));
        refused("GetDemoModelList, groups", () -> native_QZMID_GetDemoModelList(null, one),
                () -> native_QZMID_GetDemoModelList(new Object[0], one));
        refused("GetDemoModelList, count", () -> native_QZMID_GetDemoModelList(out, null),
                () -> native_QZMID_GetDemoModelList(out, new int[0]));
        refused("GetAdareaDirList, items", () -> native_QZMID_GetAdareaDirList("", 0, null, 1, one),
                () -> native_QZMID_GetAdareaDirList("", 0, new Object[0], 1, one));
        refused("GetAdareaDirList, count", () -> native_QZMID_GetAdareaDirList("", 0, out, 1, null),
                () -> native_QZMID_GetAdareaDirList("", 0, out, 1, new int[0]));
        refused("GetGuideRouteList, count", () -> native_QZMID_GetGuideRouteList(one, 1, null),
                () -> native_QZMID_GetGuideRouteList(one, 1, new int[0]));
        refused(TRAFFIC_REFUSED, "TMC_GetURL, host", () -> native_QZMID_TMC_GetURL(null, one),
                () -> native_QZMID_TMC_GetURL(new Object[0], one));
        refused(TRAFFIC_REFUSED, "TMC_GetURL, port", () -> native_QZMID_TMC_GetURL(out, null),
                () -> native_QZMID_TMC_GetURL(out, new int[0]));
        Expect.equal("-9 'untouched'", one[0] + " " + Describe.of(out[0]), "nothing stored by any refusal");
    }

    /** Arrays the application hands in with a count: a count past the array is refused as the middleware would. */
    private static void arrayArguments() {
        Expect.equal(BAD_ARGUMENT, native_QZMID_SetPriorityCategory(null, 3), "a null array with a count");
        Expect.equal(BAD_ARGUMENT, native_QZMID_SetPriorityCategory(new int[2], 3), "a count past the array");
        Expect.equal(0, native_QZMID_SetPriorityCategory(null, 0), "no categories: none needed");
    }
}
