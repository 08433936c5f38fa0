package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.Forwarding.after;
import static com.quorvel.zemo.navigation.engine.Forwarding.answer;
import static com.quorvel.zemo.navigation.engine.Forwarding.ints;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;

/** Map frames, car and turn images, car information and the objects of zoom and path views. */
final class FramesTest {
    private FramesTest() {}

    static void run() {
        SeamedFixture.reset();
        viewAndCar();
        images();
        objects();
    }

    private static void viewAndCar() {
        Object[] out = {"untouched"};
        answer("QZMID_GetMapView", 0, ints(1, 116397000, 39908000, 11, -2, 5, 480, 800, 960, 960, 16, 3));
        Expect.equal("0 QMapView(1,QCoord(116397000,39908000),11,-2,QBitmap(5,480,800,960,960,16,ALPHA8,null,null))",
                after(native_QZMID_GetMapView(out), out), "map view: the frame's geometry, no pixels");

        // The 220-byte car record: a road name that fills its 204 bytes ends with them.
        answer("QZMID_GetCarInfo", 0, ints(116397000, 39908000, 359, -1, 4242), "长安街");
        Expect.equal("0 QCarInfo(QCoord(116397000,39908000),359,-1,4242,'长安街')",
                after(native_QZMID_GetCarInfo(out), out), "car information");
        answer("QZMID_GetCarInfo", 0, ints(1, 2, 3, 4, 5), "r".repeat(210));
        Expect.equal("0 QCarInfo(QCoord(1,2),3,4,5,'" + "r".repeat(204) + "')", after(native_QZMID_GetCarInfo(out), out),
                "a full road name");
        out[0] = "untouched";
        answer("QZMID_GetCarInfo", 3, ints(1));
        Expect.equal("3 'untouched'", after(native_QZMID_GetCarInfo(out), out), "no car");

        answer("QZMID_GetCarInfoEx", 0, ints(1, 2, 3, 4, 5, 1, 800), "路");
        Expect.equal("0 QCarInfoEx(QCarInfo(QCoord(1,2),3,4,5,'路'),true,800)",
                after(native_QZMID_GetCarInfoEx(out), out), "extended car information");
        answer("QZMID_GetCarInfoEx", -1, ints(1, 2, 3, 4, 5, 2, 800), "路");
        Expect.equal("-1 QCarInfoEx(QCarInfo(QCoord(1,2),3,4,5,'路'),false,-1)",
                after(native_QZMID_GetCarInfoEx(out), out), "a failed distance still gives the car, value -1");

        answer("QZMID_GetMapViewCenterInfo", 0, ints(1, 2, 3, 4, 5, 6, 7), "天安门");
        Expect.equal("0 QMapCenterInfo(QCoord(1,2),3,4,5,QCoord(6,7),'天安门')",
                after(native_QZMID_GetMapViewCenterInfo(4, out), out), "centre with details");
        answer("QZMID_GetMapViewCenterInfo", -1, ints(1, 2, 3, 4, 5, 6, 7), "x");
        Expect.equal("-1 QMapCenterInfo(QCoord(1,2),0,0,0,QCoord(6,7),null)",
                after(native_QZMID_GetMapViewCenterInfo(0, out), out), "centre without details");
        out[0] = "untouched";
        answer("QZMID_GetMapViewCenterInfo", 1, ints(1));
        Expect.equal("1 'untouched'", after(native_QZMID_GetMapViewCenterInfo(0, out), out), "refused");

        answer("QZMID_GetMapObjectInfo", 0, ints(1, 2, 3, 4, 5, 6, 7, 8));
        Expect.equal("0 QMapViewInfo(1,2,3,4,5,6,QCoord(7,8))", after(native_QZMID_GetMapObjectInfo(9, out), out),
                "map object information");
        answer("QZMID_GetRoadInfo", 0, null, "京藏高速");
        Expect.equal("0 QPoi(QCoord(10,20),0,0,0,0,0,0,0,0,'京藏高速','','',0,0,0,0)",
                after(native_QZMID_GetRoadInfo(out, 10, 20, 3), out), "road at a point");
        SeamedFixture.expectCalls("view and car", "QZMID_GetMapView()", "QZMID_GetCarInfo()", "QZMID_GetCarInfo()",
                "QZMID_GetCarInfo()", "QZMID_GetCarInfoEx()", "QZMID_GetCarInfoEx()",
                "QZMID_GetMapViewCenterInfo(4)", "QZMID_GetMapViewCenterInfo(0)", "QZMID_GetMapViewCenterInfo(0)",
                "QZMID_GetMapObjectInfo(9)", "QZMID_GetRoadInfo(10,20,3)");

        int[] count = {-9};
        out[0] = "untouched";
        answer("QZMID_GetCarParallelRoads", 0, ints(11, 12), "辅路", "主路");
        Expect.equal("0 [QCarParallelRoad(11,'辅路'),QCarParallelRoad(12,'主路')] [2]",
                native_QZMID_GetCarParallelRoads(out, count) + " " + Describe.of(out[0]) + " "
                        + Arrays.toString(count), "parallel roads");
        out[0] = "untouched";
        answer("QZMID_GetCarParallelRoads", 0, null);
        Expect.equal("0 'untouched' [0]", native_QZMID_GetCarParallelRoads(out, count) + " " + Describe.of(out[0])
                + " " + Arrays.toString(count), "no parallel road: count 0, out untouched");
        SeamedFixture.expectCalls("parallel roads", "QZMID_GetCarParallelRoads(0,0)", "QZMID_GetCarParallelRoads(0,0)");
    }

    /** Pixels are cyHeight x cbyPicth bytes; an image with an impossible size gets none. */
    private static void images() {
        Object[] out = {"untouched"};
        answer("QZMID_GetCarImage", 0, ints(1, 2, 3, 4, 2, 16, 0, 6));
        Expect.equal("0 QBitmap(1,2,3,4,2,16,RGB565,[0,1,2,3,4,5],null)", after(native_QZMID_GetCarImage(2, out), out),
                "car image");
        answer("QZMID_GetCarImage", 0, ints(1, 2, -3, 4, 2, 16, 0, 6));
        Expect.equal("0 QBitmap(1,2,-3,4,2,16,RGB565,null,null)", after(native_QZMID_GetCarImage(2, out), out),
                "a negative height: no pixels");
        answer("QZMID_GetCarImage", 0, ints(1, 2, 0x10000, 4, 0x10000, 16, 0, 6));
        Expect.equal("0 QBitmap(1,2,65536,4,65536,16,RGB565,null,null)", after(native_QZMID_GetCarImage(2, out), out),
                "a size out of all proportion: no pixels");
        out[0] = "untouched";
        answer("QZMID_GetCarImage", 1, ints(1));
        Expect.equal("1 'untouched'", after(native_QZMID_GetCarImage(5, out), out), "no such car");
        answer("QZMID_GetTurnIcon", 0, ints(9, 1, 2, 2, 1, 16, 1, 2));
        Expect.equal("0 QBitmap(9,1,2,2,1,16,RGB888,[0,1],null)", after(native_QZMID_GetTurnIcon(9, out), out),
                "turn icon");
        SeamedFixture.expectCalls("images", "QZMID_GetCarImage(2,null)", "QZMID_GetCarImage(2,null)",
                "QZMID_GetCarImage(2,null)", "QZMID_GetCarImage(5,null)", "QZMID_GetTurnIcon(9,0)");
    }

    private static void objects() {
        Object[] out = {"untouched"};
        answer("QZMID_GetZoomViewObject", 0, ints(0), "出口");
        Expect.equal("0 QZoomObject(7,1,[QPointObject(0,0,0,QCoord(0,0),QCoord(0,0),'出口')],0,null,"
                        + "QPathObject(1,[QPointObject(0,0,0,QCoord(0,0),QCoord(0,0),'出口')],0,null,QCoord(5,6),8,0,"
                        + "null),QCoord(10,11),12)",
                after(native_QZMID_GetZoomViewObject(out), out), "a zoom view without lines");
        answer("QZMID_GetZoomViewObject", 0, ints(1), "a");
        native_QZMID_GetZoomViewObject(out);
        Expect.isTrue(Describe.of(out[0]).contains(",1,[QLineObject(1,2,3,2,[QCoord(1,2),QCoord(3,4)])],"),
                "a zoom view with a line: " + Describe.of(out[0]));
        answer("QZMID_GetPathView", 0, ints(1, 2, 3, 4, 5), "p");
        Expect.equal("0 QMapViewObject(1,[QPointObject(0,0,0,QCoord(0,0),QCoord(0,0),'p')],0,null,1,"
                        + "[QPathObject(0,null,1,[QLineObject(1,2,3,2,[QCoord(1,2),QCoord(3,4)])],QCoord(1,2),3,0,"
                        + "null)],QCarInfo(QCoord(1,2),3,4,5,'p'))",
                after(native_QZMID_GetPathView(1, 2, 11, 4, out), out), "path view");
        out[0] = "untouched";
        answer("QZMID_GetPathView", 1, null);
        Expect.equal("1 'untouched'", after(native_QZMID_GetPathView(0, 2, 12, 4, out), out), "refused");
        SeamedFixture.expectCalls("objects", "QZMID_GetZoomViewObject()", "QZMID_GetZoomViewObject()",
                "QZMID_GetPathView(1,2,11,4)", "QZMID_GetPathView(0,2,12,4)");
    }
}
