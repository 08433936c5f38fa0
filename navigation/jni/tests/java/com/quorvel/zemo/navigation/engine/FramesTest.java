package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.Describe.after;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.map.QBitmap;
import handset.test.Expect;
import java.util.Arrays;

/**
 * Frame and car natives over the middleware on the writer's city: the frame's geometry, the car placed on a street,
 * the view's centre, roads at a point, the car pictures of the icon pack with their pixels, and what has no answer.
 */
final class FramesTest {
    // The pack's car pictures: 4 x 2 RGB565 pixels of the id's low 16 bits.
    private static final int FIRST_CAR_PICTURE = 0x1010009;
    private static final int CAR_KINDS = 5;
    private static final int NOTHING = 3;
    // On the city's street 新天路, which runs east at 39.97 N.
    private static final int X = 116300000;
    private static final int Y = 39970000;

    private FramesTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            viewAndCar();
            carPictures();
            noAnswers();
            turnIcon();
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    private static void viewAndCar() {
        Object[] out = {"untouched"};
        Expect.equal("0 QMapView(0,QCoord(240,136),9,0,QBitmap(0,480,272,2,960,16,RGB565,null,null))",
                after(native_QZMID_GetMapView(out), out), "the layout's frame: its centre, geometry, no pixels");
        Expect.equal("0 QCarInfo(QCoord(0,0),0,0,0,'未知道路')", after(native_QZMID_GetCarInfo(out), out),
                "no car yet: an unknown road");
        Expect.equal(0, native_QZMID_AdjustCar(X, Y, 90), "the car placed");
        Expect.equal("0 QCarInfo(QCoord(" + X + "," + Y + "),90,9,0,'新天路')", after(native_QZMID_GetCarInfo(out), out),
                "the car on the street, its name from GBK");
        Expect.equal("-1 QCarInfoEx(QCarInfo(QCoord(" + X + "," + Y + "),90,9,0,'新天路'),false,-1)",
                after(native_QZMID_GetCarInfoEx(out), out), "no route: the car still given, the distance -1");

        int[] main = {0};
        Expect.equal(0, native_QZMID_GetMapViewHandle(0, main), "the main view");
        Expect.equal(0, native_QZMID_MoveMapByGeoCoord(X, Y), "the map on the car");
        Expect.equal("0 QMapCenterInfo(QCoord(" + X + "," + Y + "),0,110947,10,QCoord(" + X + "," + Y + "),'新天路')",
                after(native_QZMID_GetMapViewCenterInfo(main[0], out), out), "the centre with its road");
        Expect.equal("-1 QMapCenterInfo(QCoord(0,0),0,0,0,QCoord(0,0),null)",
                after(native_QZMID_GetMapViewCenterInfo(12345, out), out), "an unknown view: an empty centre");
        Expect.equal("0 QPoi(QCoord(116310000," + Y + "),0,0,0,0,0,1042,0,0,'新天路','','',0,0,0,0)",
                after(native_QZMID_GetRoadInfo(out, 116310000, Y, 3), out), "the road at a point");
    }

    /** What the pack holds for a car kind, made here from the picture's id: 16 bytes, low byte first. */
    private static String expectedPicture(int kind) {
        int value = (FIRST_CAR_PICTURE + kind) & 0xFFFF;
        StringBuilder pixels = new StringBuilder();
        for (int i = 0; i < 8; i++) {
            pixels.append(i == 0 ? "" : ",").append(value & 0xFF).append(',').append((byte) (value >> 8));
        }
        return "0 QBitmap(0,4,2,2,8,16,RGB565,[" + pixels + "],null)";
    }

    /** Each kind's picture with its pixels (height x pitch bytes); kinds outside 0-4 refused, nothing stored. */
    private static void carPictures() {
        Object[] out = {"untouched"};
        for (int kind = 0; kind < CAR_KINDS; kind++) {
            Expect.equal(expectedPicture(kind), after(native_QZMID_GetCarImage(kind, out), out), "car kind " + kind);
        }
        for (int kind : new int[] {CAR_KINDS, -1}) {
            out[0] = "untouched";
            Expect.equal("1 'untouched'", after(native_QZMID_GetCarImage(kind, out), out), "kind " + kind + " refused");
        }
    }

    /**
     * Turn 5's picture in the city's pack, the writer's 64 x 64 arrow coded in runs: the record holds its plain
     * pixels, height x row bytes as the writer drew them, no alpha.
     */
    private static void turnIcon() {
        Object[] out = {"untouched"};
        Expect.equal(0, native_QZMID_GetTurnIcon(5, out), "turn 5's picture");
        QBitmap icon = (QBitmap) out[0];
        Expect.equal("5 64x64 2 128 16 RGB565", icon.nID + " " + icon.cxWidth + "x" + icon.cyHeight + " " + icon.cbxPitch
                + " " + icon.cbyPicth + " " + icon.cBPP + " " + icon.eFormat, "the arrow's geometry");
        Expect.isTrue(Arrays.equals(BridgeFixture.writerTurnIconPixels(), icon.pData), "the writer's pixels");
        Expect.equal(null, icon.pAlpha, "no alpha");
    }

    /**
     * No picture for turn 1 in the city, no parallel road with the car on no street yet, no zoom view: nothing
     * stored, the count untouched.
     */
    private static void noAnswers() {
        Object[] out = {"untouched"};
        Expect.equal("3 'untouched'", after(native_QZMID_GetTurnIcon(1, out), out), "no turn picture");
        int[] count = {-9};
        Expect.equal("3 'untouched' [-9]", native_QZMID_GetCarParallelRoads(out, count) + " " + Describe.of(out[0])
                + " " + Arrays.toString(count), "no parallel road");
        Expect.equal("3 'untouched'", after(native_QZMID_GetZoomViewObject(out), out), "no zoom view");
        Expect.equal("-1 'untouched'", after(native_QZMID_GetMapObjectInfo(9, out), out), "an unknown view");
    }
}
