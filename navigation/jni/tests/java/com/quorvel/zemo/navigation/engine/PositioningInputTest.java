package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.BridgeFixture.middleware;
import static com.quorvel.zemo.navigation.engine.Describe.delivered;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;

/**
 * Sensor samples and the receiver's reset, coordinates converted both ways on the main view, the WGS transform, a
 * resource file's version and the engine-to-map version order, the user configuration saved: over the middleware on
 * the writer's city, the records compared with the middleware's own answers.
 */
final class PositioningInputTest {
    private static final int MAIN_VIEW = 0;
    private static final int X = 116300000;
    private static final int Y = 39970000;
    // Fixes about every 10 m east along 淮海路 at 39.88 N, beside the writer's parallel road.
    private static final int[] PARALLEL_FROM = {116345000, 39880000};
    private static final int[] PARALLEL_TO = {116349563, 39880000};
    private static final int PARALLEL_FIXES = 40;
    private static final int PARALLEL_ROAD_ID = 7001;  // the writer's country-wide id of the road beside

    private PositioningInputTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            samples();
            parallelRoads();
            coordinates();
            versions(base);
            Expect.equal(0, native_QZMID_SaveUserConfig(), "the user configuration saved");
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    /**
     * Driven east along 淮海路 (39.88 N) beside the writer's road 20 m north of it, the roads around the car handed to
     * positioning as the application's timer does: the parallel roads as the middleware lists them, the road beside
     * the only one.
     */
    private static void parallelRoads() {
        HostFixes.drive(PARALLEL_FROM, PARALLEL_TO, PARALLEL_FIXES, 200000);
        Object[] out = {"untouched"};
        int[] count = {-9};
        int answer = native_QZMID_GetCarParallelRoads(out, count);
        String listed = answer + " " + (answer == 0 ? (count[0] > 0 ? Describe.of(out[0]) : "null") + " [" + count[0]
                + "]" : "");
        Expect.equal("0 [QCarParallelRoad(" + PARALLEL_ROAD_ID + ",'淮海路')] [1]", listed, "the road beside, alone");
        Expect.equal(middleware("GetCarParallelRoads", null), listed, "as the middleware lists them");
    }

    /**
     * Each sample kind as the engine takes it without a dead-reckoning sensor configured (the gyro and pulse refused,
     * -1; the compass, speed and an invalid compass heading taken, 0); the software frame keeps no positioning
     * accuracy (9); the receiver's state reset.
     */
    private static void samples() {
        int[] gyro = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        String answers = native_QZMID_SetGyroData(10, 100, gyro, 0, 5000) + " "
                + native_QZMID_SetGyroData(10, 100, null, 0, 6000) + " "
                + native_QZMID_SetGyroData(3, 100, new int[3], 0, 7000) + " "
                + native_QZMID_SetPulseData(12, 100, 8000) + " " + native_QZMID_SetECompassData(1, 270, 9000) + " "
                + native_QZMID_SetECompassData(0, 270, 9500) + " " + native_QZMID_SetLocDataSPD(36, 0, 10000) + " "
                + native_QZMID_SetPositioningAccuracy(1, 2, (short) 3, (short) 4, (short) 5, (short) 6, (short) 7,
                        (short) 8, 9);
        Expect.equal("-1 -1 -1 -1 0 0 0 9", answers, "gyro (ten, none, three samples), pulse, compass (valid, not), "
                + "speed, accuracy");
        Expect.equal(0, native_QZMID_LocResetGpsInfo(), "the receiver's state reset");
        Object[] out = {null};
        Expect.equal(0, native_QZMID_GetGpsInfo(out), "the GPS state after the reset");
        Expect.isTrue(Describe.of(out[0]).contains(",0,0,0,0,0,0,0)"), "no fix kept: " + Describe.of(out[0]));
    }

    private static void coordinates() {
        int[] handle = {0};
        Expect.equal(0, native_QZMID_GetMapViewHandle(MAIN_VIEW, handle), "the main view");
        Expect.equal(0, native_QZMID_MoveMapByGeoCoord(X, Y), "the map over the street");
        Object[] out = {"untouched"};
        String screen = delivered(native_QZMID_CoordConvert(1, X, Y, out, handle[0]), out);
        Expect.equal(middleware("CoordConvert", null, 1, X, Y, handle[0]), screen, "the street's point on screen");
        Expect.equal("0 QCoord(240,136)", screen, "the map's centre is the screen's");
        String world = delivered(native_QZMID_CoordConvert(0, 240, 136, out, handle[0]), out);
        Expect.equal(middleware("CoordConvert", null, 0, 240, 136, handle[0]), world, "the screen's centre");
        Expect.equal("0 QCoord(" + X + "," + Y + ")", world, "on the street again");
        out[0] = "untouched";
        Expect.equal("-1 'untouched'", Describe.after(native_QZMID_CoordConvert(0, 1, 1, out, 12345), out),
                "no view 12345");

        String offset = delivered(native_QZMID_WGSToQZCoord(X, Y, out), out);
        Expect.equal(middleware("WGSToQZCoord", null, X, Y), offset, "the WGS point transformed");
        Expect.equal("0 QCoord(" + X + "," + Y + ")", offset, "the shipped transform is the identity (WGS-84 map data)");
        Expect.equal("1 ", delivered(native_QZMID_WGSToQZCoord(-1, Y, out), out), "a negative coordinate refused");
    }

    private static void versions(String base) {
        BridgeFixture.writeDemoFiles();
        String file = base + "res/modeldemo.ini";
        Object[] out = {"untouched"};
        String version = delivered(native_QZMID_GetResourceVersion(file, out), out);
        Expect.isTrue(version.startsWith("0 QVersion("), "a text file's version: " + version);
        Expect.equal(middleware("GetResourceVersion", file), version, "as the middleware reads it");
        Expect.equal("1 ", delivered(native_QZMID_GetResourceVersion(base + "none.dat", out), out), "no file");

        int[] order = {-9};
        for (short[] pair : new short[][] {{6, 1, 0, 0, 6, 1, 0, 0}, {6, 1, 0, 0, 6, 2, 0, 0},
                {7, 0, 0, 0, 6, 9, 9, 9}}) {
            int answer = native_QZMID_EngineMapVerCompare(pair[0], pair[1], pair[2], pair[3], pair[4], pair[5],
                    pair[6], pair[7], order);
            Expect.equal(middleware("EngineMapVerCompare", null, pair[0], pair[1], pair[2], pair[3], pair[4],
                    pair[5], pair[6], pair[7]), answer + " " + (answer == 0 ? Arrays.toString(order) : ""),
                    "versions " + Arrays.toString(pair));
        }
    }
}
