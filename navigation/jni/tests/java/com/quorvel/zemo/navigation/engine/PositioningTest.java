package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.Forwarding.after;
import static com.quorvel.zemo.navigation.engine.Forwarding.answer;
import static com.quorvel.zemo.navigation.engine.Forwarding.ints;
import static com.quorvel.zemo.navigation.engine.Forwarding.row;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/** Positioning input and state, coordinates and versions (the parameters: RegistryTest, over the real registry). */
final class PositioningTest {
    private PositioningTest() {}

    static void run() {
        SeamedFixture.reset();
        forwards();
        gpsAndLog();
        coordinatesAndVersions();
    }

    private static void forwards() {
        int[] samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        Forwarding.run("positioning",
                row("QZMID_SetGpsInfo", 0, () -> native_QZMID_SetGpsInfo(116397000, 39908000, (byte) 'E', (byte) 'N',
                        (byte) 26, (byte) 12, (byte) 14, (byte) 23, (byte) 59, (byte) 58, (byte) 9, (byte) 'D', 61.5,
                        359.25, 0.9, -12.0), 0,
                        "QZMID_SetGpsInfo({116397000,39908000,A,69,78,26,12,14,23,59,58,9,68,61.5,359.25,0.9,-12})"),
                row("QZMID_SetGpsInfo", 1, () -> native_QZMID_SetGpsInfo(0, 0, (byte) 0, (byte) 0, (byte) 0, (byte) 0,
                        (byte) 0, (byte) 0, (byte) 0, (byte) 0, (byte) 0, (byte) 0, 0, 0, 0, 0), 1,
                        "QZMID_SetGpsInfo({0,0,A,0,0,0,0,0,0,0,0,0,0,0,0,0,0})"),
                row("QZMID_SetLocInfo", 1, () -> native_QZMID_SetLocInfo(7), 0, "QZMID_SetLocInfo(7)"),
                row("QZMID_SetLocInfo", 0, () -> native_QZMID_SetLocInfo(7), -1, "QZMID_SetLocInfo(7)"),
                row("QZMID_SetLocInfo", 2, () -> native_QZMID_SetLocInfo(7), -1, "QZMID_SetLocInfo(7)"),
                row("QZMID_DispatchGps", 5, () -> native_QZMID_DispatchGps(1), 0, "QZMID_DispatchGps(1)"),
                row("QZMID_DispatchGps", 0, () -> native_QZMID_DispatchGps(1), -1, "QZMID_DispatchGps(1)"),
                row("QZMID_DispatchGps", -4, () -> native_QZMID_DispatchGps(1), -1, "QZMID_DispatchGps(1)"),
                row("QZMID_LocResetGpsInfo", 9, () -> native_QZMID_LocResetGpsInfo(), 0, "QZMID_LocResetGpsInfo()"),
                row("QZMID_SetPulseData", -1, () -> native_QZMID_SetPulseData(10, 20, 1234), -1,
                        "QZMID_SetPulseData({1234,10,20},1234)"),
                row("QZMID_SetGyroData", 0, () -> native_QZMID_SetGyroData(10, 20, samples, 99, 555), 0,
                        "QZMID_SetGyroData({555,10,20,[1,2,3,4,5,6,7,8,9,10]},555)"),
                row("QZMID_SetGyroData", 0, () -> native_QZMID_SetGyroData(10, 20, null, 99, 555), 0,
                        "QZMID_SetGyroData({555,10,20,[0,0,0,0,0,0,0,0,0,0]},555)"),
                row("QZMID_SetGyroData", 0, () -> native_QZMID_SetGyroData(0, 0, ints(7, 8), 0, 1), 0,
                        "QZMID_SetGyroData({1,0,0,[7,8,0,0,0,0,0,0,0,0]},1)"),
                row("QZMID_SetECompassData", 9, () -> native_QZMID_SetECompassData(1, 2, 3), 9,
                        "QZMID_SetECompassData({1,2,3})"),
                row("QZMID_SetLocData", 0, () -> native_QZMID_SetLocDataSPD(600, 77, 42), 0,
                        "QZMID_SetLocData(19,[600,42],8)"),
                row("QZMID_SetPositioningAccuracy", 9, () -> native_QZMID_SetPositioningAccuracy(0x101, 0x502,
                        (short) 3, (short) -1, (short) 0x1FF, (short) 6, (short) 7, (short) 8, 100), 9,
                        "QZMID_SetPositioningAccuracy(FF030201,080706FF,100)"),
                row("QZMID_LOC_IsNeedUpdateMap", 1, () -> native_QZMID_LOC_IsNeedUpdateMap(), true,
                        "QZMID_LOC_IsNeedUpdateMap()"),
                row("QZMID_LOC_IsNeedUpdateMap", -1, () -> native_QZMID_LOC_IsNeedUpdateMap(), false,
                        "QZMID_LOC_IsNeedUpdateMap()"),
                row("QZMID_SaveUserConfig", 4, () -> native_QZMID_SaveUserConfig(), 4, "QZMID_SaveUserConfig()"));
    }

    private static void gpsAndLog() {
        Object[] out = {"untouched"};
        answer("QZMID_GetGpsInfo", 0, ints(2026, 12, 14, 23, 59, 58, 1, 9, 0, 0, 61, 359, -12));
        Expect.equal("0 QGpsInfo(QDate(2026,12,14),QTime(23,59,58),1,9,0,0,61,359,-12)",
                after(native_QZMID_GetGpsInfo(out), out), "GPS state");
        out[0] = "untouched";
        answer("QZMID_GetGpsInfo", 1, ints(2026));
        Expect.equal("1 'untouched'", after(native_QZMID_GetGpsInfo(out), out), "no GPS state on failure");
        SeamedFixture.takeCalls();

        // The capacity is cut to the array, the answered length to the capacity.
        byte[] log = new byte[8];
        Arrays.fill(log, (byte) '.');
        answer("QZMID_GetLocLogString", 0, null, "loc:ok");
        Expect.equal("6 loc:ok..", native_QZMID_GetLocLogString(log, 8) + " " + text(log), "log text");
        answer("QZMID_GetLocLogString", 0, null, "0123456789");
        Expect.equal("8 01234567", native_QZMID_GetLocLogString(log, 100) + " " + text(log),
                "a capacity past the array");
        answer("QZMID_GetLocLogString", 0, ints(4000), "abc");
        Expect.equal("3 abc34567", native_QZMID_GetLocLogString(log, 3) + " " + text(log),
                "a length past the capacity");
        Expect.equal(0, native_QZMID_GetLocLogString(log, 0), "capacity 0 copies nothing");
        Expect.equal(0, native_QZMID_GetLocLogString(null, 5), "no array");
        Expect.equal(0, native_QZMID_GetLocLogString(log, -5), "a negative capacity");
        SeamedFixture.expectCalls("log capacities", "QZMID_GetLocLogString(8)", "QZMID_GetLocLogString(8)",
                "QZMID_GetLocLogString(3)", "QZMID_GetLocLogString(0)", "QZMID_GetLocLogString(0)",
                "QZMID_GetLocLogString(0)");
    }

    private static String text(byte[] bytes) {
        return new String(bytes, StandardCharsets.US_ASCII);
    }

    private static void coordinatesAndVersions() {
        Object[] out = {"untouched"};
        answer("QZMID_CoordConvert", 0, ints(240, 400));
        Expect.equal("0 QCoord(240,400)", after(native_QZMID_CoordConvert(1, 116397000, 39908000, out, 5), out),
                "world to screen");
        answer("QZMID_CoordConvert", 0, ints(116397000, 39908000));
        Expect.equal("0 QCoord(116397000,39908000)", after(native_QZMID_CoordConvert(0, 240, 400, out, 0), out),
                "screen to world");
        out[0] = "untouched";
        answer("QZMID_CoordConvert", -1, ints(1, 1));
        Expect.equal("-1 'untouched'", after(native_QZMID_CoordConvert(1, 0, 0, out, 0), out), "off the screen");
        SeamedFixture.expectCalls("the given position goes first from the screen, second from the world",
                "QZMID_CoordConvert(1,{0,0},{116397000,39908000},5)", "QZMID_CoordConvert(0,{240,400},{0,0},0)",
                "QZMID_CoordConvert(1,{0,0},{0,0},0)");

        answer("QZMID_WGSToQZCoord", 0, ints(116403000, 39914000));
        Expect.equal("0 QCoord(116403000,39914000)", after(native_QZMID_WGSToQZCoord(116397000, 39908000, out), out),
                "WGS-84");
        int[] distance = {-9};
        answer("QZMID_CalcDistance", 0, ints(1234));
        Expect.equal("0 [1234]", after(native_QZMID_CalcDistance(1, 2, 3, 4, distance), distance), "distance");
        answer("QZMID_CalcDistance", 1, ints(99));
        Expect.equal("1 [1234]", after(native_QZMID_CalcDistance(1, 2, 3, 4, distance), distance), "no distance");
        SeamedFixture.expectCalls("conversions", "QZMID_WGSToQZCoord({116397000,39908000})",
                "QZMID_CalcDistance({1,2},{3,4})", "QZMID_CalcDistance({1,2},{3,4})");

        answer("QZMID_GetResourceVersion", 0, ints(1, 2, 65535, 4), "V 1.2.65535.0004");
        Expect.equal("0 QVersion(1,2,-1,4,'V 1.2.65535.0004')",
                after(native_QZMID_GetResourceVersion("/sdcard/导航/res.ver", out), out), "resource version");
        out[0] = "untouched";
        answer("QZMID_GetMapVersion", 3, ints(1));
        Expect.equal("3 'untouched'", after(native_QZMID_GetMapVersion(null, out), out), "no map version");
        answer("QZMID_GetMapVersion", 0, ints(9, 9, 9, 9), "v".repeat(40));
        Expect.equal("0 QVersion(9,9,9,9,'" + "v".repeat(32) + "')", after(native_QZMID_GetMapVersion("d", out), out),
                "a full version text ends with its field");
        SeamedFixture.takeCalls();

        int[] order = {-9};
        answer("QZMID_EngineMapVerCompare", 0, ints(2));
        Expect.equal("0 [2]", after(native_QZMID_EngineMapVerCompare((short) 1, (short) 2, (short) 3, (short) -1,
                (short) 5, (short) 6, (short) 7, (short) 8, order), order), "engine to map");
        answer("QZMID_MapMapVerCompare", 1, ints(0));
        Expect.equal("1 [2]", after(native_QZMID_MapMapVerCompare((short) 0, (short) 0, (short) 0, (short) 0,
                (short) 0, (short) 0, (short) 0, (short) 0, order), order), "cannot compare: out untouched");
        SeamedFixture.expectCalls("versions with empty texts",
                "QZMID_EngineMapVerCompare({1,2,3,65535,''},{5,6,7,8,''})",
                "QZMID_MapMapVerCompare({0,0,0,0,''},{0,0,0,0,''})");
    }
}
