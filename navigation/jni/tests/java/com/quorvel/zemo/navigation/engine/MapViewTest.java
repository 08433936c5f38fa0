package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.BridgeFixture.middleware;
import static com.quorvel.zemo.navigation.engine.Describe.delivered;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.map.QMapViewInfo;
import handset.test.Expect;
import java.util.Arrays;

/**
 * Map view natives over the middleware on the writer's city: the journey overview's area, handles, the main view
 * moved, zoomed and turned as its map object then reads, priority categories, palettes, grid codes and POIs.
 */
final class MapViewTest {
    private static final int MIN = Integer.MIN_VALUE;
    private static final int MAX = Integer.MAX_VALUE;
    private static final int OVERVIEW_LAYER = 9;
    private static final int JOURNEY_OVERVIEW_FRAME = 12;
    private static final int NO_OVERVIEW_OBJECT = 3;
    /** The journey overview's draw with no journey to show (a plain city without a route). */
    private static final int NOTHING_DRAWN = 3;
    // A crossing of the city's streets, and one to the north-east.
    private static final int X = 116300000;
    private static final int Y = 39960000;
    private static final int EAST_X = 116320000;
    private static final int NORTH_Y = 39970000;

    private MapViewTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            overviewArea();
            int main = handles();
            moveZoomTurn(main);
            priorityCategories();
            palettes();
            places(main);
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    /**
     * The journey overview is pre-drawn only once the application showed its area, and its draw says when there was no
     * journey to show; an empty area and one
     * whose bottom passes the int range (saturated: as high as its top) are refused, another layer is ignored.
     */
    private static void overviewArea() {
        Expect.equal(NO_OVERVIEW_OBJECT, native_QZMID_PreDrawMap(JOURNEY_OVERVIEW_FRAME), "no overview area yet");
        Expect.equal(1, native_QZMID_ShowMapView(OVERVIEW_LAYER, 0, 0, 0), "an empty area refused");
        Expect.equal(1, native_QZMID_ShowMapView(OVERVIEW_LAYER, MAX, MAX, MAX), "a bottom past the int range");
        Expect.equal(0, native_QZMID_ShowMapView(4, 0, 0, 0), "another layer: nothing to show");
        Expect.equal(NO_OVERVIEW_OBJECT, native_QZMID_PreDrawMap(JOURNEY_OVERVIEW_FRAME), "still no overview area");
        Expect.equal(0, native_QZMID_ShowMapView(OVERVIEW_LAYER, 480, 800, 48), "the overview's area");
        Expect.equal(0, native_QZMID_PreDrawMap(JOURNEY_OVERVIEW_FRAME), "the overview pre-drawn in its area");
        Expect.equal(NOTHING_DRAWN, native_QZMID_DrawMap(JOURNEY_OVERVIEW_FRAME), "drawn: no journey to show");
    }

    /** The main view's handle and the journey overview's; an empty out array is left alone, a view type without a view stores nothing. */
    private static int handles() {
        int[] out = {-9};
        Expect.equal(0, native_QZMID_GetMapViewHandle(0, out), "the main view's handle");
        int main = out[0];
        Expect.isTrue(main != 0, "a handle");
        Expect.equal(0, native_QZMID_GetMapViewHandle(2, out), "the main view by its other type");
        Expect.equal(main, out[0], "the same handle");
        Expect.equal(1, native_QZMID_GetMapViewHandle(0, new int[0]), "an empty out array refused");
        out[0] = -9;
        Expect.equal(0, native_QZMID_GetMapViewHandle(OVERVIEW_LAYER, out), "the journey overview's handle");
        Expect.isTrue(out[0] != -9 && out[0] != main, "the journey overview's own object");
        for (int type : new int[] {10, -1}) {
            out[0] = -9;
            Expect.isTrue(native_QZMID_GetMapViewHandle(type, out) != 0, "type " + type + " refused");
            Expect.equal(-9, out[0], "type " + type + ": nothing stored");
        }
        Expect.equal(-1, native_QZMID_PreDrawMapView(MIN), "an unknown handle refused");
        Expect.equal(-1, native_QZMID_DrawMapView(5), "an unknown handle refused");
        return main;
    }

    /** The view's map object, as the middleware has it. */
    private static QMapViewInfo info(int view) {
        Object[] out = {null};
        Expect.equal(middleware("GetMapObjectInfo", null, view),
                delivered(native_QZMID_GetMapObjectInfo(view, out), out), "the view's map object as the middleware has it");
        return (QMapViewInfo) out[0];
    }

    private static String centre(int view) {
        QMapViewInfo info = info(view);
        return info.v6.x + "," + info.v6.y;
    }

    private static void moveZoomTurn(int main) {
        int[] out = {-9};
        Expect.equal(0, native_QZMID_ZoomTo(5), "zoom to 5");
        Expect.equal("0 [5]", native_QZMID_GetMapScaleLevel(out) + " " + Arrays.toString(out), "level 5");
        Expect.equal(0, native_QZMID_MapViewZoomTo(main, 8, 0), "the view zoomed to 8");
        Expect.equal(8, info(main).v1, "its map object at level 8");
        Expect.equal(0, native_QZMID_SetMapMode(2), "map mode 2");
        Expect.equal("0 [2]", native_QZMID_GetMapMode(out) + " " + Arrays.toString(out), "mode 2");
        Expect.equal(2, info(main).v5, "its map object in mode 2");
        Expect.equal("", Describe.equalNeighbours(info(main)), "each of its numbers differs from its neighbours");

        Expect.equal(0, native_QZMID_MoveMapByGeoCoord(X, Y), "moved to a position");
        Expect.equal(X + "," + Y, centre(main), "centred there");
        Expect.equal(0, native_QZMID_MoveMapView(4, EAST_X, NORTH_Y, main), "the view moved to a position");
        Expect.equal(EAST_X + "," + NORTH_Y, centre(main), "centred there");
        Expect.equal(0, native_QZMID_MoveMap(0, -20, 30), "moved by a few pixels");
        Expect.isTrue(!centre(main).equals(EAST_X + "," + NORTH_Y), "off the position: " + centre(main));

        Expect.equal(0, native_QZMID_RotateMapView(main, 90, true), "turned to 90");
        Expect.equal(90, info(main).v4, "its map object at 90");
        Expect.equal(0, native_QZMID_RotateMap(45), "turned by 45");
        Expect.equal(135, info(main).v4, "its map object at 135");

        Expect.equal(0, native_QZMID_AdjustCar(X, Y, 90), "the car placed");
        Object[] car = {null};
        Expect.equal(0, native_QZMID_GetCarInfo(car), "car information");
        Expect.isTrue(Describe.of(car[0]).startsWith("QCarInfo(QCoord(" + X + "," + Y + "),90,"),
                "the car where it was placed: " + Describe.of(car[0]));
        native_QZMID_MoveMapByGeoCoord(EAST_X, NORTH_Y);
        Expect.equal(0, native_QZMID_GoToCCP(), "back to the car");
        Expect.equal(X + "," + Y, centre(main), "centred on the car");
        Expect.equal(-1, native_QZMID_ResetMapView(0, 77), "the first int passed: 0 refused");
        Expect.equal(0, native_QZMID_ResetMapView(1, 0), "the first int passed: 1 taken");
    }

    private static String selected() {
        Object[] out = {null};
        Expect.equal(0, native_QZMID_GetPriorityCategoryList(out), "priority categories");
        String list = Describe.of(out[0]);
        StringBuilder chosen = new StringBuilder();
        for (int i = 0; i < 7; i++) {
            if (list.contains("QPriorityCategory(" + i + "," + (1 << i) + ",true,")) chosen.append(i);
        }
        return chosen.toString();
    }

    /**
     * The count's first ints are taken; a count past the array (a null array has none) or a negative one is refused;
     * count 0 clears.
     */
    private static void priorityCategories() {
        Expect.equal(0, native_QZMID_SetPriorityCategory(new int[] {1, 6}, 2), "two categories");
        Expect.equal("16", selected(), "the two chosen");
        Object[] out = {null};
        native_QZMID_GetPriorityCategoryList(out);
        Expect.isTrue(Describe.of(out[0]).startsWith("QPriorityCategoryList(7,[QPriorityCategory(0,1,false,'加油站')"),
                "seven categories named from GBK: " + Describe.of(out[0]));
        Expect.equal(0, native_QZMID_SetPriorityCategory(new int[] {4, 5}, 1), "the count's first ints");
        Expect.equal("4", selected(), "one category");
        Expect.equal(1, native_QZMID_SetPriorityCategory(new int[] {1}, -1), "a negative count refused");
        Expect.equal(1, native_QZMID_SetPriorityCategory(new int[] {1}, 2), "a count past the array refused");
        Expect.equal(1, native_QZMID_SetPriorityCategory(null, 3), "a null array with a count refused");
        Expect.equal("4", selected(), "nothing changed");
        Expect.equal(0, native_QZMID_SetPriorityCategory(null, 0), "none");
        Expect.equal("", selected(), "cleared");
    }

    private static void palettes() {
        Object[] out = {null};
        Expect.equal("0 QPaletteList(1,[QPalette(0,'Day 0')])",
                native_QZMID_GetPaletteList(true, out) + " " + Describe.of(out[0]), "the day palettes");
        Expect.equal("0 QPaletteList(1,[QPalette(0,'Night 0')])",
                native_QZMID_GetPaletteList(false, out) + " " + Describe.of(out[0]), "the night palettes");
    }

    /** Grid codes both ways and the map moved to them; POIs moved to. */
    private static void places(int main) {
        Object[] out = {"untouched"};
        Expect.equal(0, native_QZMID_GeoCoordToSP(X, Y, out), "a position's grid code");
        String code = (String) out[0];
        Expect.equal(14, code.length(), "a grid code: " + code);
        Expect.equal("0 QCoord(" + X + "," + Y + ")", native_QZMID_SPToGeoCoord(code, out) + " "
                + Describe.of(out[0]), "and back");
        out[0] = "untouched";
        Expect.equal("1 'untouched'", native_QZMID_SPToGeoCoord("", out) + " " + Describe.of(out[0]),
                "an empty code refused");
        Expect.equal("-1 ''", native_QZMID_GeoCoordToSP(0, 0, out) + " " + Describe.of(out[0]),
                "outside the country: an empty code");

        native_QZMID_MoveMapByGeoCoord(EAST_X, NORTH_Y);
        Expect.equal(0, native_QZMID_ViewSP(code), "the map to a grid code");
        Expect.equal(X + "," + Y, centre(main), "centred on the code's place");
        Expect.equal(3, native_QZMID_ViewSP("北京AB12"), "a code with GBK letters refused");
        Expect.equal(3, native_QZMID_MapViewSP(null), "a null code refused");

        Expect.equal(0, native_QZMID_ViewPOI(EAST_X, NORTH_Y, 0, 0, 0, 0, 0, 0, (short) 0, (short) 0, "天安门", null, "c",
                0, (byte) 0, (byte) 0, (short) 0), "the map to a POI");
        Expect.equal(EAST_X + "," + NORTH_Y, centre(main), "centred on the POI");
    }
}
