package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.map.QCarInfo;
import com.quorvel.zemo.navigation.server.map.QMapViewInfo;
import handset.test.Expect;

/**
 * The map view's actions over the middleware on the writer's city, each read back where it shows: zoom, tilt and the
 * view's mode in its map object, the view and scale modes in the parameters, the view back on the car, the car's
 * screen point, its road, points and crossings shown, and the refusals the middleware gives.
 */
final class ViewActionsTest {
    private static final int THREE_D = 2;
    // The city's street 新天路 runs east at 39.97 N.
    private static final int X = 116300000;
    private static final int Y = 39970000;

    private ViewActionsTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            int[] out = {0};
            Expect.equal(0, native_QZMID_GetMapViewHandle(0, out), "the main view");
            int main = out[0];
            zoomAndTilt(main);
            modes(main);
            car(main);
            shownPlaces();
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    private static QMapViewInfo info(int view) {
        Object[] out = {null};
        Expect.equal(0, native_QZMID_GetMapObjectInfo(view, out), "the view's map object");
        return (QMapViewInfo) out[0];
    }

    private static int scaleLevel() {
        int[] out = {-9};
        Expect.equal(0, native_QZMID_GetMapScaleLevel(out), "the scale level");
        return out[0];
    }

    private static int mapMode() {
        int[] out = {-9};
        Expect.equal(0, native_QZMID_GetMapMode(out), "the map mode");
        return out[0];
    }

    /** The view's own zoom steps and tilt; the main map's zoom steps; handles that name nothing refused. */
    private static void zoomAndTilt(int main) {
        Expect.equal(0, native_QZMID_MapViewZoomTo(main, 6, 0), "the view at 6");
        Expect.equal(0, native_QZMID_MapViewZoomInEx(main, 0), "the view zoomed in");
        Expect.equal(7, info(main).v1, "one level in");
        Expect.equal(0, native_QZMID_MapViewZoomOutEx(main, 0), "the view zoomed out");
        Expect.equal(0, native_QZMID_MapViewZoomOutEx(main, 0), "and out again");
        Expect.equal(5, info(main).v1, "two levels out");
        Expect.equal("1 1 1 1", native_QZMID_MapViewZoomInEx(main, -1) + " " + native_QZMID_MapViewZoomOutEx(main, -1)
                + " " + native_QZMID_MapViewZoomInEx(12345, 0) + " " + native_QZMID_MapViewZoomOutEx(12345, 0),
                "a negative step or an unknown view refused");

        // The main map zooms over the frames the start-up allowed (4): steps 0 to 3.
        Expect.equal(0, native_QZMID_ZoomTo(5), "the main map at 5");
        for (int step = 0; step < 4; ++step) {
            Expect.equal(0, native_QZMID_ZoomIn(step), "zoom in, step " + step);
        }
        Expect.equal(6, info(main).v1, "one level in");
        for (int step = 0; step < 4; ++step) {
            Expect.equal(0, native_QZMID_ZoomOut(step), "zoom out, step " + step);
        }
        Expect.equal(5, info(main).v1, "back at 5");
        Expect.equal("1 1", native_QZMID_ZoomIn(-1) + " " + native_QZMID_ZoomOut(-1), "a negative step refused");

        Expect.equal(0, native_QZMID_AdjustMapViewElevationEx(main, 30, true), "the view tilted to 30");
        QMapViewInfo tilted = info(main);
        Expect.equal("30 " + THREE_D, tilted.v3 + " " + tilted.v5, "tilted, in the three-dimensional mode");
        Expect.equal(0, native_QZMID_AdjustMapViewElevationEx(main, 10, false), "tilted by 10 more");
        Expect.equal(40, info(main).v3, "at 40");
        Expect.equal(-1, native_QZMID_AdjustMapViewElevationEx(12345, 10, true), "an unknown view refused");
        // The main map steps from the engine's own pitch.
        Expect.equal(0, native_QZMID_AdjustMapElevation(-15), "the main map tilted down by 15");
        int pitch = info(main).v3;
        Expect.equal(0, native_QZMID_AdjustMapElevation(5), "and up by 5");
        Expect.equal(pitch + 5, info(main).v3, "5 more than before");
    }

    /** The view's mode in its map object; the view mode and the scale level as the parameters keep them. */
    private static void modes(int main) {
        Expect.equal(0, native_QZMID_SetMapViewMode(main, 0, 1), "the view in mode 1");
        Expect.equal(1, info(main).v5, "its map object in mode 1");
        Expect.equal("1 1", native_QZMID_SetMapViewMode(main, 2, 1) + " " + native_QZMID_SetMapViewMode(0, 0, 1),
                "a direction past 1 or no view refused");

        Expect.equal(0, native_QZMID_SetViewMode(2), "view mode 2");
        Expect.equal(2, mapMode(), "mode 2");
        Expect.equal(3, native_QZMID_SetViewMode(7), "no view mode 7");
        Expect.equal(0, native_QZMID_SetMapScaleLevel(4), "scale level 4");
        Expect.equal(4, scaleLevel(), "level 4");

        // The transition to the next mode runs over the frames the start-up allowed it (5): steps 0 to 4.
        for (int step = 0; step < 5; ++step) {
            Expect.equal(0, native_QZMID_ToNextViewMode(step), "transition step " + step);
        }
        Expect.equal("1 1", native_QZMID_ToNextViewMode(5) + " " + native_QZMID_ToNextViewMode(-1),
                "a step outside the transition refused");
    }

    /** The car's screen points, its road, the view back on it. */
    private static void car(int main) {
        Expect.equal("0 0", native_QZMID_SetCarPosition(1) + " " + native_QZMID_SetCarPosition(0),
                "the car's point the same for all modes, then from the parameters");
        Expect.equal(0, native_QZMID_AdjustCar(X, Y, 90), "the car on the street");
        Object[] car = {null};
        Expect.equal(0, native_QZMID_GetCarInfo(car), "the car");
        Expect.equal(-1, native_QZMID_ChangeCarRoad(-7), "a road the car is not near refused");

        Expect.equal(0, native_QZMID_MoveMapByGeoCoord(X + 20000, Y + 10000), "the map moved off the car");
        Expect.equal(0, native_QZMID_GoToCCPMapView(main), "the view back on the car");
        QCarInfo placed = (QCarInfo) car[0];
        Expect.equal(placed.v0.x + "," + placed.v0.y, info(main).v6.x + "," + info(main).v6.y, "centred on the car");
        Expect.equal(1, native_QZMID_GoToCCPMapView(12345), "an unknown view refused");
    }

    /** A point shown in the points' view; crossings and traffic events: none without a route or traffic. */
    private static void shownPlaces() {
        Expect.equal(1, native_QZMID_MapViewPOI(0, Y, 0, 0, 0, 0, 0, 0, (short) 0, (short) 0, "", "", "", 0, (byte) 0,
                (byte) 0, (short) 0), "a point without a position refused");
        Expect.equal(0, native_QZMID_MapViewPOI(X, Y, 0, 0, 0, 0, 0, 0, (short) 0, (short) 0, "新天路", "", "", 0,
                (byte) 0, (byte) 0, (short) 0), "the points' view moved to the point");
        Expect.equal("0 0", native_QZMID_SetShowPOIName(false) + " " + native_QZMID_SetShowPOIName(true),
                "the shown point's name");
        Expect.equal(3, native_QZMID_ViewCross(0), "no crossing without a route");
        Expect.equal(1, native_QZMID_ViewTmc(0), "no traffic event");
        Expect.equal(0, native_QZMID_TMC_Close(), "closing leaves no traffic city selected");
    }
}
