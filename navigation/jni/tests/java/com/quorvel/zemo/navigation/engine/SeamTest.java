package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.BridgeFixture.passed;
import static com.quorvel.zemo.navigation.engine.BridgeFixture.statisticNext;
import static com.quorvel.zemo.navigation.engine.Describe.after;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;

/**
 * Through the seam preloaded between the bridge and the middleware ({@code tests/seam/}): the records the natives hand
 * over where the middleware keeps nothing to read back, each compared with what Java sent on values that differ from
 * their neighbours; and answers the writer's city cannot bring about (failures, an empty node list, pictures of a size
 * out of proportion), armed on the seam, delivered as they come with nothing stored.
 */
final class SeamTest {
    private SeamTest() {}

    interface Call {
        String run();
    }

    static void run(String base) {
        Expect.isTrue(BridgeFixture.passedBytes("QZMID_SetECompassData") != null, "the seam is preloaded");
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            sensorRecords();
            modelDemoRecord();
            statisticWords();
            userSafeRecords();
            gpsRecord();
            detourRecord();
            favouriteRecord();
            poiRecords();
            adminCodeRequests();
            failures();
            positioningAnswers();
            pictureSizes();
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    /**
     * Compass {first, second, third}; pulse {pulse, first, second} with the pulse beside it; gyro {tick, first,
     * second, ten samples} with the tick beside it, samples not given 0; the speed sample (type 19, 8 bytes) of the
     * first and third values; the accuracy words of the eight values' low
     * bytes, the first in the lowest byte (expected words written out by hand).
     */
    private static void sensorRecords() {
        native_QZMID_SetECompassData(101, 202, 303);
        Expect.equal("{101,202,303}", passed("QZMID_SetECompassData"), "the compass record");
        native_QZMID_SetPulseData(11, 22, 8000);
        Expect.equal("{8000,11,22} 8000", passed("QZMID_SetPulseData"), "the pulse record");

        int[] samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        Object[][] gyros = {
            {samples, "{5000,31,32,[1,2,3,4,5,6,7,8,9,10]} 5000"},
            {new int[] {41, 42, 43}, "{5000,31,32,[41,42,43,0,0,0,0,0,0,0]} 5000"},
            {null, "{5000,31,32,[0,0,0,0,0,0,0,0,0,0]} 5000"},
            {new int[] {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "{5000,31,32,[1,2,3,4,5,6,7,8,9,10]} 5000"},
        };
        for (Object[] gyro : gyros) {
            native_QZMID_SetGyroData(31, 32, (int[]) gyro[0], 99, 5000);
            Expect.equal(gyro[1], passed("QZMID_SetGyroData"), "the gyro record of " + Arrays.toString((int[]) gyro[0]));
        }

        native_QZMID_SetLocDataSPD(36, 77, 10000);
        Expect.equal("19 8 [36,10000]", passed("QZMID_SetLocData"), "the speed sample: the first and third values");

        native_QZMID_SetPositioningAccuracy(0x1A1, 0x2B2, (short) 0x3C3, (short) 0x4D4, (short) 0x5E5, (short) 0x6F6,
                (short) 0x707, (short) 0x818, 9);
        Expect.equal("0xd4c3b2a1 0x1807f6e5 9", passed("QZMID_SetPositioningAccuracy"), "the accuracy words");
    }

    /** Name, grid code, then the three values in order; a name longer than its field cut on a character boundary. */
    private static void modelDemoRecord() {
        native_QZMID_StartModelDemo("塔楼", "GRID01", 12, 34, 56);
        Expect.equal("{'塔楼','GRID01',12,34,56}", passed("QZMID_StartModelDemo"), "the model demo record");
        native_QZMID_StopModelDemo();
        String long40 = "塔".repeat(40);
        native_QZMID_StartModelDemo(long40, "GRID0123456789ABCDEF", 7, 8, 9);
        Expect.equal("{'" + "塔".repeat(31) + "','GRID0123456789A',7,8,9}", passed("QZMID_StartModelDemo"),
                "texts cut to 63 and 15 bytes, whole characters");
        String modes = passed("QZMID_SetCarPosition");
        native_QZMID_StopModelDemo();
        String before = modes.equals("none") ? "[" : modes.substring(0, modes.length() - 1) + ",";
        Expect.equal(before + "1,0]", passed("QZMID_SetCarPosition"),
                "stopping sets the car the same for all, then from the parameters");
    }

    /** Every field of a detour road Java gives in its place (the last four ints have no field). */
    private static void detourRecord() {
        native_QZMID_AddDetourRoad(1, 1042, 3, 116300004, 39970005, 6, 7, 8, 9, 10, "新天路");
        Expect.equal("{1,1042,3,116300004,39970005,6,'新天路'}", passed("QZMID_AddDetourRoad"), "the detour road");
    }

    /** Every field of a fix set from Java in its place, the hemisphere letters apart, the fix marked valid. */
    private static void gpsRecord() {
        native_QZMID_SetGpsInfo(116397001, 39908002, (byte) 'W', (byte) 'S', (byte) 26, (byte) 12, (byte) 14,
                (byte) 23, (byte) 59, (byte) 58, (byte) 9, (byte) 'D', 61.5, 359.25, 0.9, -12.0);
        Expect.equal("{116397001,39908002,A,W,S,26,12,14,23,59,58,9,D,61.50,359.25,0.90,-12.00}",
                passed("QZMID_SetGpsInfo"), "the fix handed over");
    }

    /** Every field of a user safety point added or edited its own value, the date and time as given. */
    private static void userSafeRecords() {
        native_QZMID_AddUserSafeInfo(1, 2, 3, 116300004, 39970005, (short) 6, (short) 7, "测速", (short) 2026,
                (byte) 8, (byte) 9, (byte) 10, (byte) 11, (byte) 12);
        Expect.equal("{1,2,3,116300004,39970005,6,7,'测速',2026,8,9,10,11,12}", passed("QZMID_AddUserSafeInfo"),
                "the point added");
        native_QZMID_EditUserSafeInfo(21, 22, 23, 116300024, 39970025, (short) 26, (short) 27, "限速", (short) 2027,
                (byte) 5, (byte) 6, (byte) 7, (byte) 8, (byte) 9);
        Expect.equal("{21,22,23,116300024,39970025,26,27,'限速',2027,5,6,7,8,9}", passed("QZMID_EditUserSafeInfo"),
                "the point edited");
        native_QZMID_ClearUserSafeInfo(256);
    }

    /** Each of the 21 statistic words in its own field: values the test sets, no two alike. */
    private static void statisticWords() {
        int[] words = new int[21];
        StringBuilder expected = new StringBuilder("0 QPathStatisticList(1,[QPathStatisticInfo(");
        for (int i = 0; i < words.length; i++) {
            words[i] = 1000 * (i + 1) + i;
            expected.append(i > 0 ? "," : "").append(words[i]);
        }
        expected.append(")])");
        Object[] out = {"untouched"};
        Expect.isTrue(statisticNext(words), "the statistics armed");
        Expect.equal(expected.toString(), after(native_QZMID_GetPathStatisticInfo(0, false, false, out), out),
                "the words in their order");
    }

    /**
     * Every field of the favourite's edit its own value: index, category, kind, the POI in its order, the date (the
     * year byte with its sign) and the time.
     */
    private static void favouriteRecord() {
        native_QZMID_EditFavorite(1, 2, 3, 116300004, 39970005, 6, 7, 8, 9, 10, 11, (short) 12, (short) 13, "甲", "乙",
                "丙", 17, (byte) 18, (byte) 19, (short) 20, (byte) -100, (byte) 11, (byte) 30, (byte) 21, (byte) 58,
                (byte) 57);
        Expect.equal("{1,2,3,{116300004,39970005,6,7,8,9,10,11,12,13,'甲','乙','丙',17,18,19,20},{-100,11,30},"
                + "{21,58,57}}", passed("QZMID_EditFavorite"), "the favourite's edit");
    }

    /**
     * A POI added as a favourite (group and kind beside it) or shown on the map (highlight 0): every field its own
     * value, in the POI's order.
     */
    private static void poiRecords() {
        String poi = "{116300004,39970005,6,7,8,9,10,11,12,13,'甲','乙','丙',17,18,19,20}";
        native_QZMID_AddFavorite(4, 7, 116300004, 39970005, 6, 7, 8, 9, 10, 11, (short) 12, (short) 13, "甲", "乙", "丙",
                17, (byte) 18, (byte) 19, (short) 20);
        Expect.equal(poi + " 4 7", passed("QZMID_AddFavorite"), "the favourite added");
        native_QZMID_ViewPOI(116300004, 39970005, 6, 7, 8, 9, 10, 11, (short) 12, (short) 13, "甲", "乙", "丙", 17,
                (byte) 18, (byte) 19, (short) 20);
        Expect.equal(poi + " 0", passed("QZMID_ViewPOI"), "the POI shown on the view");
        native_QZMID_MapViewPOI(116300004, 39970005, 6, 7, 8, 9, 10, 11, (short) 12, (short) 13, "甲", "乙", "丙", 17,
                (byte) 18, (byte) 19, (short) 20);
        Expect.equal(poi + " 0", passed("QZMID_MapViewPOI"), "the POI shown on the map");
    }

    /** Kind 0 asks by country {0, country code, 0}; any other kind at a point {kind, x, y}. */
    private static void adminCodeRequests() {
        int[] code = {-9};
        native_QZMID_GetAdminCode(0, 116300000, 39970000, 86, code);
        Expect.equal("{0,86,0}", passed("QZMID_GetAdminCode"), "by country");
        native_QZMID_GetAdminCode(2, 116300000, 39970000, 86, code);
        Expect.equal("{2,116300000,39970000}", passed("QZMID_GetAdminCode"), "at a point");
    }

    /** The middleware's or the codec's failure passed through (-1 from the traffic natives), nothing stored. */
    private static void failures() {
        Object[] out = {null};
        int[] ints = {-9, -9};
        int[] count = {-9};
        boolean[] flag = {true};
        Object[][] cases = {
            {"QZMID_GetMapView", 5, "5 'untouched'", (Call) () -> after(native_QZMID_GetMapView(out), out)},
            {"QZMID_GetCarInfo", 5, "5 'untouched'", (Call) () -> after(native_QZMID_GetCarInfo(out), out)},
            {"QZMID_GetRoadInfo", 3, "3 'untouched'",
                (Call) () -> after(native_QZMID_GetRoadInfo(out, 116310000, 39970000, 3), out)},
            {"QZMID_GetGuideRouteList", 6, "6 [-9, -9] [0]",
                (Call) () -> native_QZMID_GetGuideRouteList(ints, 2, count) + " " + Arrays.toString(ints) + " "
                        + Arrays.toString(count)},
            {"QZMID_GetAdareaDataFlag", 3, "3 [true]",
                (Call) () -> native_QZMID_GetAdareaDataFlag("北京", 2, flag) + " " + Arrays.toString(flag)},
            {"QZMID_IsGlobalDataAvailable", 3, "3 [true]",
                (Call) () -> native_QZMID_IsGlobalDataAvailable("北京", flag) + " " + Arrays.toString(flag)},
            {"QZMID_GetCountryAreaCode", 3, "3 [-9, -9]",
                (Call) () -> native_QZMID_GetCountryAreaCode(1, 2, ints) + " " + Arrays.toString(ints)},
            {"RT_HttpLogon_CombURL", 0, "-1 'untouched'",
                (Call) () -> after(native_QZMID_TMC_GetLoginSubUrl(out, "sid"), out)},
            {"RT_HttpGetRTData_CombURL", 0, "-1 'untouched'",
                (Call) () -> after(native_QZMID_TMC_GetDownloadSubUrl(110000, 0, out), out)},
            {"QZMID_GetGuideRoadNodeList", 0, "0 QGuideRoadNodeList(0,null,0)",
                (Call) () -> after(native_QZMID_GetGuideRoadNodeList(0, out), out)},
        };
        for (Object[] c : cases) {
            out[0] = "untouched";
            Arrays.fill(ints, -9);
            count[0] = -9;
            flag[0] = true;
            Expect.isTrue(BridgeFixture.answerNext((String) c[0], (Integer) c[1]), "armed");
            Expect.equal(c[2], ((Call) c[3]).run(), c[0] + " answering " + c[1]);
        }
    }

    /**
     * The positioning answers made of the middleware's: a location update 0 only when it answers 1, a dispatched fix
     * 0 only above 0, map data wanted only for 1.
     */
    private static void positioningAnswers() {
        Object[][] cases = {
            {"QZMID_SetLocInfo", 1, "0", (Call) () -> String.valueOf(native_QZMID_SetLocInfo(100))},
            {"QZMID_SetLocInfo", 2, "-1", (Call) () -> String.valueOf(native_QZMID_SetLocInfo(100))},
            {"QZMID_SetLocInfo", 0, "-1", (Call) () -> String.valueOf(native_QZMID_SetLocInfo(100))},
            {"QZMID_DispatchGps", 3, "0", (Call) () -> String.valueOf(native_QZMID_DispatchGps(100))},
            {"QZMID_DispatchGps", 0, "-1", (Call) () -> String.valueOf(native_QZMID_DispatchGps(100))},
            {"QZMID_DispatchGps", -5, "-1", (Call) () -> String.valueOf(native_QZMID_DispatchGps(100))},
            {"QZMID_LOC_IsNeedUpdateMap", 1, "true", (Call) () -> String.valueOf(native_QZMID_LOC_IsNeedUpdateMap())},
            {"QZMID_LOC_IsNeedUpdateMap", 2, "false", (Call) () -> String.valueOf(native_QZMID_LOC_IsNeedUpdateMap())},
        };
        for (Object[] c : cases) {
            Expect.isTrue(BridgeFixture.answerNext((String) c[0], (Integer) c[1]), "armed");
            Expect.equal(c[2], ((Call) c[3]).run(), c[0] + " answering " + c[1]);
        }
    }

    /**
     * A car picture whose height times row size is negative, 0 or beyond 64 MiB (the middleware's pixels are 16
     * bytes) comes without pixels, its geometry as given.
     */
    private static void pictureSizes() {
        Object[] out = {null};
        int[][] sizes = {{-2, 8}, {2, -8}, {0, 8}, {1 << 20, 1 << 10}};
        for (int[] size : sizes) {
            out[0] = "untouched";
            Expect.isTrue(BridgeFixture.nextImageSize(size[0], size[1]), "armed");
            Expect.equal("0 QBitmap(0,4," + size[0] + ",2," + size[1] + ",16,RGB565,null,null)",
                    after(native_QZMID_GetCarImage(0, out), out), "height " + size[0] + ", row " + size[1]);
        }
    }
}
