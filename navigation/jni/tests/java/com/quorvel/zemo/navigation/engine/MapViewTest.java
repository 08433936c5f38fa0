package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.Forwarding.after;
import static com.quorvel.zemo.navigation.engine.Forwarding.answer;
import static com.quorvel.zemo.navigation.engine.Forwarding.ints;
import static com.quorvel.zemo.navigation.engine.Forwarding.row;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;

/** Map view natives: one table of forwards, then the natives with outputs, lists and texts. */
final class MapViewTest {
    private static final int MIN = Integer.MIN_VALUE;
    private static final int MAX = Integer.MAX_VALUE;

    private MapViewTest() {}

    static void run() {
        SeamedFixture.reset();
        forwards();
        outputs();
        lists();
        places();
    }

    private static void forwards() {
        Forwarding.run("map view",
                row("QZMID_CreateView", 4, () -> native_QZMID_CreateView(), 4, "QZMID_CreateView(0)"),
                row("QZMID_DestroyView", -1, () -> native_QZMID_DestroyView(), -1, "QZMID_DestroyView()"),
                row("QZMID_ShowMapView", 0, () -> native_QZMID_ShowMapView(9, 480, 800, 48), 0,
                        "QZMID_ShowMapView(9,{0,48,480,848})"),
                row("QZMID_ShowMapView", 1, () -> native_QZMID_ShowMapView(9, 0, 0, 0), 1,
                        "QZMID_ShowMapView(9,{0,0,0,0})"),
                row("QZMID_ShowMapView", 0, () -> native_QZMID_ShowMapView(9, MAX, MAX, MAX), 0,
                        "QZMID_ShowMapView(9,{0," + MAX + "," + MAX + "," + MAX + "})"),
                row("QZMID_ResetMapView", -1, () -> native_QZMID_ResetMapView(0, 77), -1, "QZMID_ResetMapView(0)"),
                row("QZMID_PreDrawMapView", 0, () -> native_QZMID_PreDrawMapView(MIN), 0,
                        "QZMID_PreDrawMapView(" + MIN + ")"),
                row("QZMID_DrawMapView", -1, () -> native_QZMID_DrawMapView(5), -1, "QZMID_DrawMapView(5)"),
                row("QZMID_PreDrawMap", 2, () -> native_QZMID_PreDrawMap(1), 2, "QZMID_PreDrawMap(1)"),
                row("QZMID_DrawMap", 0, () -> native_QZMID_DrawMap(0), 0, "QZMID_DrawMap(0)"),
                row("QZMID_MoveMapView", 0, () -> native_QZMID_MoveMapView(4, 116397000, 39908000, 7), 0,
                        "QZMID_MoveMapView({4,116397000,39908000},7)"),
                row("QZMID_MoveMap", 3, () -> native_QZMID_MoveMap(0, -20, MAX), 3, "QZMID_MoveMap({0,-20," + MAX + "})"),
                row("QZMID_MoveMapByGeoCoord", 0, () -> native_QZMID_MoveMapByGeoCoord(1, 2), 0,
                        "QZMID_MoveMapByGeoCoord(1,2)"),
                row("QZMID_GoToCCP", 0, () -> native_QZMID_GoToCCP(), 0, "QZMID_GoToCCP()"),
                row("QZMID_GoToCCPMapView", 0, () -> native_QZMID_GoToCCPMapView(9), 0, "QZMID_GoToCCPMapView(9)"),
                row("QZMID_MapViewZoomTo", 0, () -> native_QZMID_MapViewZoomTo(3, 12, 1), 0,
                        "QZMID_MapViewZoomTo(3,12,1)"),
                row("QZMID_MapViewZoomInEx", 0, () -> native_QZMID_MapViewZoomInEx(3, 0), 0,
                        "QZMID_MapViewZoomInEx(3,0)"),
                row("QZMID_MapViewZoomOutEx", 0, () -> native_QZMID_MapViewZoomOutEx(3, 1), 0,
                        "QZMID_MapViewZoomOutEx(3,1)"),
                row("QZMID_ZoomTo", 0, () -> native_QZMID_ZoomTo(-1), 0, "QZMID_ZoomTo(-1)"),
                row("QZMID_ZoomIn", 0, () -> native_QZMID_ZoomIn(1), 0, "QZMID_ZoomIn(1)"),
                row("QZMID_ZoomOut", 5, () -> native_QZMID_ZoomOut(0), 5, "QZMID_ZoomOut(0)"),
                row("QZMID_RotateMapView", 0, () -> native_QZMID_RotateMapView(3, -450, true), 0,
                        "QZMID_RotateMapView(3,-450,1)"),
                row("QZMID_RotateMapView", 0, () -> native_QZMID_RotateMapView(3, 90, false), 0,
                        "QZMID_RotateMapView(3,90,0)"),
                row("QZMID_RotateMap", 0, () -> native_QZMID_RotateMap(45), 0, "QZMID_RotateMap(45)"),
                row("QZMID_AdjustMapViewElevationEx", -1, () -> native_QZMID_AdjustMapViewElevationEx(4, 91, true), -1,
                        "QZMID_AdjustMapViewElevationEx(4,91,1)"),
                row("QZMID_AdjustMapElevation", 0, () -> native_QZMID_AdjustMapElevation(-5), 0,
                        "QZMID_AdjustMapElevation(-5)"),
                row("QZMID_SetMapViewMode", 1, () -> native_QZMID_SetMapViewMode(0, 2, 1), 1,
                        "QZMID_SetMapViewMode(0,2,1)"),
                row("QZMID_SetViewMode", 3, () -> native_QZMID_SetViewMode(3), 3, "QZMID_SetViewMode(3)"),
                row("QZMID_ToNextViewMode", 0, () -> native_QZMID_ToNextViewMode(0), 0, "QZMID_ToNextViewMode(0)"),
                row("QZMID_SetMapMode", 0, () -> native_QZMID_SetMapMode(2), 0, "QZMID_SetMapMode(2)"),
                row("QZMID_SetMapScaleLevel", 1, () -> native_QZMID_SetMapScaleLevel(13), 1,
                        "QZMID_SetMapScaleLevel(13)"),
                row("QZMID_SetShowPOIName", 0, () -> native_QZMID_SetShowPOIName(false), 0, "QZMID_SetShowPOIName(0)"),
                row("QZMID_SetShowPOIName", 0, () -> native_QZMID_SetShowPOIName(true), 0, "QZMID_SetShowPOIName(1)"),
                row("QZMID_ViewCross", 3, () -> native_QZMID_ViewCross(9), 3, "QZMID_ViewCross(9)"),
                row("QZMID_CloseZoomView", -1, () -> native_QZMID_CloseZoomView(), -1, "QZMID_CloseZoomView()"),
                row("QZMID_AdjustCar", 0, () -> native_QZMID_AdjustCar(116397000, 39908000, 359), 0,
                        "QZMID_AdjustCar(116397000,39908000,359)"),
                row("QZMID_ChangeCarRoad", -1, () -> native_QZMID_ChangeCarRoad(0), -1, "QZMID_ChangeCarRoad(0)"),
                row("QZMID_SetCarPosition", 0, () -> native_QZMID_SetCarPosition(1), 0, "QZMID_SetCarPosition(1)"),
                // A count beyond the array is cut to it; 0 and a null array pass an empty one.
                row("QZMID_SetPriorityCategory", 0, () -> native_QZMID_SetPriorityCategory(ints(1, 6), 2), 0,
                        "QZMID_SetPriorityCategory([1,6],2)"),
                row("QZMID_SetPriorityCategory", 0, () -> native_QZMID_SetPriorityCategory(ints(4), 1000), 0,
                        "QZMID_SetPriorityCategory([4],1)"),
                row("QZMID_SetPriorityCategory", 0, () -> native_QZMID_SetPriorityCategory(ints(), 0), 0,
                        "QZMID_SetPriorityCategory([],0)"),
                row("QZMID_SetPriorityCategory", 0, () -> native_QZMID_SetPriorityCategory(null, 3), 0,
                        "QZMID_SetPriorityCategory([],0)"),
                row("QZMID_SetPriorityCategory", 1, () -> native_QZMID_SetPriorityCategory(ints(1), -1), 1,
                        "QZMID_SetPriorityCategory([],-1)"));
    }

    /** Handles, modes and levels into element 0 of an int[]. */
    private static void outputs() {
        int[] out = {-9};
        answer("QZMID_GetMapViewHandle", 0, ints(0x5000));
        Expect.equal("0 [20480]", after(native_QZMID_GetMapViewHandle(4, out), out), "view handle");
        Expect.equal(0, native_QZMID_GetMapViewHandle(4, new int[0]), "an empty out array is left alone");
        answer("QZMID_GetMapViewHandle", 1, ints(77));
        out[0] = -9;
        Expect.equal("1 [-9]", after(native_QZMID_GetMapViewHandle(10, out), out), "no handle on failure");
        SeamedFixture.expectCalls("handles", "QZMID_GetMapViewHandle(4)", "QZMID_GetMapViewHandle(4)",
                "QZMID_GetMapViewHandle(10)");

        // The mode and level reach Java whatever the result; 0 when the middleware wrote none.
        answer("QZMID_GetMapMode", 5, ints(2));
        Expect.equal("5 [2]", after(native_QZMID_GetMapMode(out), out), "map mode on failure");
        answer("QZMID_GetMapMode", 5, null);
        Expect.equal("5 [0]", after(native_QZMID_GetMapMode(out), out), "map mode never written");
        answer("QZMID_GetMapScaleLevel", 0, ints(12));
        Expect.equal("0 [12]", after(native_QZMID_GetMapScaleLevel(out), out), "scale level");
        answer("QZMID_GetMapScaleLevel", 1, null);
        Expect.equal("1 [0]", after(native_QZMID_GetMapScaleLevel(out), out), "scale level never written");
        SeamedFixture.expectCalls("modes", "QZMID_GetMapMode()", "QZMID_GetMapMode()", "QZMID_GetMapScaleLevel()",
                "QZMID_GetMapScaleLevel()");
    }

    private static void lists() {
        Object[] out = {"untouched"};
        answer("QZMID_GetPriorityCategoryList", 0, ints(0, 1, 1, 6, 64, 2), "加油站", "x".repeat(140));
        Expect.equal("0 QPriorityCategoryList(2,[QPriorityCategory(0,1,true,'加油站'),"
                        + "QPriorityCategory(6,64,false,'" + "x".repeat(132) + "')])",
                after(native_QZMID_GetPriorityCategoryList(out), out),
                "priority categories: the flag true only for 1, a full name ends with its field");
        answer("QZMID_GetPriorityCategoryList", 0, null);
        Expect.equal("0 QPriorityCategoryList(0,null)", after(native_QZMID_GetPriorityCategoryList(out), out),
                "an empty list has a null array");
        out[0] = "untouched";
        answer("QZMID_GetPriorityCategoryList", 1, ints(1, 2, 1), "a");
        Expect.equal("1 'untouched'", after(native_QZMID_GetPriorityCategoryList(out), out),
                "nothing stored on failure");

        answer("QZMID_GetPaletteList", 0, ints(3, -1), "白天", "");
        Expect.equal("0 QPaletteList(2,[QPalette(3,'白天'),QPalette(-1,'')])",
                after(native_QZMID_GetPaletteList(true, out), out), "palettes");
        out[0] = "untouched";
        answer("QZMID_GetPaletteList", 3, null);
        Expect.equal("3 'untouched'", after(native_QZMID_GetPaletteList(false, out), out), "no palette");
        SeamedFixture.expectCalls("lists", "QZMID_GetPriorityCategoryList()", "QZMID_GetPriorityCategoryList()",
                "QZMID_GetPriorityCategoryList()", "QZMID_GetPaletteList(1)", "QZMID_GetPaletteList(0)");
    }

    /** POIs, grid codes and coordinates. */
    private static void places() {
        answer("QZMID_ViewPOI", 0, null);
        Expect.equal(0, native_QZMID_ViewPOI(1, 2, 3, 4, 5, 6, 7, 8, (short) 9, (short) 10, "天安门", null, "c", 14,
                (byte) -15, (byte) 16, (short) -17), "view POI");
        answer("QZMID_MapViewPOI", 1, null);
        Expect.equal(1, native_QZMID_MapViewPOI(0, 0, 0, 0, 0, 0, 0, 0, (short) 0, (short) 0, "", "", "", 0,
                (byte) 0, (byte) 0, (short) 0), "map view POI refused");
        SeamedFixture.expectCalls("POIs are moved to, never highlighted",
                "QZMID_ViewPOI({1,2,3,4,5,6,7,8,9,10,'\\xCC\\xEC\\xB0\\xB2\\xC3\\xC5','','c',14,-15,16,-17},0)",
                "QZMID_MapViewPOI({0,0,0,0,0,0,0,0,0,0,'','','',0,0,0,0},0)");

        answer("QZMID_ViewSP", 3, null);
        Expect.equal(3, native_QZMID_ViewSP("北京AB12"), "grid code in GBK");
        answer("QZMID_MapViewSP", 3, null);
        Expect.equal(3, native_QZMID_MapViewSP(null), "a null grid code");
        SeamedFixture.expectCalls("grid codes", "QZMID_ViewSP('\\xB1\\xB1\\xBE\\xA9AB12',0)", "QZMID_MapViewSP(null,0)");

        Object[] out = {"untouched"};
        answer("QZMID_GeoCoordToSP", 0, null, "WMKE3F2S8");
        Expect.equal("0 'WMKE3F2S8'", after(native_QZMID_GeoCoordToSP(116397000, 39908000, out), out), "grid code");
        answer("QZMID_GeoCoordToSP", -1, null);
        Expect.equal("-1 ''", after(native_QZMID_GeoCoordToSP(0, 0, out), out), "an empty code on failure");
        answer("QZMID_GeoCoordToSP", 0, null, "Z".repeat(40));
        Expect.equal("0 '" + "Z".repeat(25) + "'", after(native_QZMID_GeoCoordToSP(1, 1, out), out),
                "an unterminated code ends with its 25 bytes");
        SeamedFixture.expectCalls("coordinates to grid codes", "QZMID_GeoCoordToSP({116397000,39908000},25)",
                "QZMID_GeoCoordToSP({0,0},25)", "QZMID_GeoCoordToSP({1,1},25)");

        answer("QZMID_SPToGeoCoord", 0, ints(MAX, MIN));
        Expect.equal("0 QCoord(" + MAX + "," + MIN + ")", after(native_QZMID_SPToGeoCoord("WMKE3F2S8", out), out),
                "grid code to a position");
        out[0] = "untouched";
        answer("QZMID_SPToGeoCoord", 13, ints(1, 1));
        Expect.equal("13 'untouched'", after(native_QZMID_SPToGeoCoord("", out), out), "outside the country");
        SeamedFixture.expectCalls("grid codes to coordinates", "QZMID_SPToGeoCoord('WMKE3F2S8')",
                "QZMID_SPToGeoCoord('')");
    }
}
