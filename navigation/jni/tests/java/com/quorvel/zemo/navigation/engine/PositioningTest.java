package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.Describe.after;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.QVersion;
import handset.test.Expect;
import java.util.Set;
import java.util.TreeSet;

/** Positioning input and state, coordinates and versions over the middleware on the writer's city. */
final class PositioningTest {
    private PositioningTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            answers();
            gpsRoundTrip();
            logCapacities();
            distancesAndVersions();
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    /**
     * The bridge's answers made of the middleware's: before any fix nothing is dispatched (-1), no map data is wanted
     * and the location is not updated (-1); then fixes east along the street, a second apart, each dispatched (0), with
     * map data wanted for a new place (true) and not again (false), and updates that moved the location (0) and left
     * it as it was (-1).
     */
    private static void answers() {
        Expect.equal("-1 false -1", native_QZMID_DispatchGps(1000) + " " + native_QZMID_LOC_IsNeedUpdateMap() + " "
                + native_QZMID_SetLocInfo(1100), "before any fix");
        Set<String> dispatched = new TreeSet<>();
        Set<String> wanted = new TreeSet<>();
        Set<String> updated = new TreeSet<>();
        int tick = 2000;
        for (int fix = 0; fix < 4; ++fix) {
            Expect.equal(0, native_QZMID_SetGpsInfo(116300000 + fix * 100, 39970000, (byte) 'E', (byte) 'N', (byte) 26,
                    (byte) 6, (byte) 15, (byte) 9, (byte) 0, (byte) fix, (byte) 8, (byte) 'A', 36.0, 90.0, 0.9, 45.0),
                    "fix set");
            dispatched.add(String.valueOf(native_QZMID_DispatchGps(tick)));
            wanted.add(String.valueOf(native_QZMID_LOC_IsNeedUpdateMap()));
            wanted.add(String.valueOf(native_QZMID_LOC_IsNeedUpdateMap()));
            for (int update = 1; update <= 4; ++update) {
                updated.add(String.valueOf(native_QZMID_SetLocInfo(tick + update * 250)));
            }
            tick += 1000;
        }
        Expect.equal("[0] [false, true] [-1, 0]", dispatched + " " + wanted + " " + updated,
                "dispatched; map data wanted, then not; location moved and not");
        Expect.equal("0 -1", native_QZMID_LocResetGpsInfo() + " " + native_QZMID_DispatchGps(10),
                "a tick back after the receiver's reset: nothing dispatched");
    }

    /** A fix set from Java comes back through the GPS state: date from the two-digit year, time, the numbers. */
    private static void gpsRoundTrip() {
        Object[] out = {"untouched"};
        Expect.equal(0, native_QZMID_SetGpsInfo(116397000, 39908000, (byte) 'E', (byte) 'N', (byte) 26, (byte) 12,
                (byte) 14, (byte) 23, (byte) 59, (byte) 58, (byte) 9, (byte) 'D', 61.5, 359.25, 0.9, -12.0), "fix set");
        Expect.equal("0 QGpsInfo(QDate(2026,12,14),QTime(23,59,58),1,9,0,0,61,359,-12)",
                after(native_QZMID_GetGpsInfo(out), out), "the fix read back");
        // Mode 'E' marks an estimated fix; the reserved byte stays 0 beside it.
        Expect.equal(0, native_QZMID_SetGpsInfo(116397000, 39908000, (byte) 'E', (byte) 'N', (byte) 26, (byte) 12,
                (byte) 14, (byte) 23, (byte) 59, (byte) 58, (byte) 9, (byte) 'E', 61.5, 359.25, 0.9, -12.0),
                "an estimated fix set");
        Expect.equal("0 QGpsInfo(QDate(2026,12,14),QTime(23,59,58),1,9,1,0,61,359,-12)",
                after(native_QZMID_GetGpsInfo(out), out), "the estimated fix read back");
        // Doubles past the int range (or not a number) read back held to it.
        Expect.equal(0, native_QZMID_SetGpsInfo(116397000, 39908000, (byte) 'E', (byte) 'N', (byte) 26, (byte) 12,
                (byte) 14, (byte) 23, (byte) 59, (byte) 58, (byte) 9, (byte) 'D', 1e12, Double.NaN, 0.9,
                Double.NEGATIVE_INFINITY), "a fix with numbers past the range");
        Expect.equal("0 QGpsInfo(QDate(2026,12,14),QTime(23,59,58),1,9,0,0,2147483647,0,-2147483648)",
                after(native_QZMID_GetGpsInfo(out), out), "held to the int range, NaN as 0");
    }

    /** The capacity is cut to the array; none, a null array or a negative capacity copy nothing. */
    private static void logCapacities() {
        byte[] log = new byte[8];
        Expect.equal(8, native_QZMID_GetLocLogString(log, 100), "a capacity past the array");
        Expect.equal(0, native_QZMID_GetLocLogString(log, 0), "capacity 0 copies nothing");
        Expect.equal(0, native_QZMID_GetLocLogString(null, 5), "no array");
        Expect.equal(0, native_QZMID_GetLocLogString(log, -5), "a negative capacity");
    }

    /** Distances against the metres of a thousandth of a degree at 39.97 N; the written data's version. */
    private static void distancesAndVersions() {
        int[] distance = {-9};
        Expect.equal("0 111", native_QZMID_CalcDistance(116300000, 39970000, 116300000, 39971000, distance) + " "
                + distance[0], "a thousandth of a degree north");
        Expect.equal("0 85", native_QZMID_CalcDistance(116300000, 39970000, 116301000, 39970000, distance) + " "
                + distance[0], "a thousandth of a degree east (cos 39.97 of it)");
        Object[] out = {"untouched"};
        Expect.equal(0, native_QZMID_GetMapVersion(null, out), "the map data's version");
        QVersion version = (QVersion) out[0];
        Expect.equal("6 V 6.", version.major + " " + version.text.substring(0, 4), "the version the writer wrote");
        String[] numbers = version.text.substring(2).trim().split("[^0-9]+");
        Expect.equal(String.join(",", numbers[0], numbers[1], numbers[2], numbers[3]).replaceAll("(^|,)0+(\\d)", "$1$2"),
                version.major + "," + version.minor + "," + version.third + "," + version.fourth,
                "the four numbers of the version's own text, each in its field");
        int[] order = {-9};
        Expect.equal("0 0", native_QZMID_MapMapVerCompare((short) 6, (short) 1, (short) 0, (short) 0, (short) 6,
                (short) 1, (short) 0, (short) 0, order) + " " + order[0], "equal versions");
        versionWords();
    }

    /**
     * The words of versions given from Java in their places: data versions compare their first and fourth words,
     * the engine's version its third (the year and month); a word moved to its neighbour's place changes an answer.
     */
    private static void versionWords() {
        short z = 0;
        int[] equal = {-9};
        int[] order = {-9};
        Expect.equal(0, native_QZMID_MapMapVerCompare(z, z, z, z, z, z, z, z, equal), "equal data versions");
        Expect.equal(0, native_QZMID_MapMapVerCompare((short) 5, z, z, z, z, z, z, z, order), "a first word");
        Expect.isTrue(order[0] != equal[0], "a greater first word is told: " + order[0]);
        Expect.equal(0, native_QZMID_MapMapVerCompare(z, (short) 5, z, z, z, z, z, z, order), "a second word");
        Expect.equal(equal[0], order[0], "the second word is not compared");
        Expect.equal(0, native_QZMID_MapMapVerCompare(z, z, (short) 9, z, z, z, z, z, order), "a third word");
        Expect.equal(equal[0], order[0], "the third word is not compared");
        Expect.equal(0, native_QZMID_MapMapVerCompare(z, z, z, (short) 9, z, z, z, z, order), "a fourth word");
        Expect.isTrue(order[0] != equal[0], "a greater fourth word is told: " + order[0]);
        Expect.equal(BridgeFixture.middleware("EngineMapVerCompare", null, 0, 500, 0, 0, 0, 0, 0, 0),
                native_QZMID_EngineMapVerCompare(z, (short) 500, z, z, z, z, z, z, order) + " [" + order[0] + "]",
                "the engine's version: a second word is not its year");
        Expect.equal(BridgeFixture.middleware("EngineMapVerCompare", null, 0, 0, 500, 0, 0, 0, 0, 0),
                native_QZMID_EngineMapVerCompare(z, z, (short) 500, z, z, z, z, z, order) + " [" + order[0] + "]",
                "the engine's version: the third word is its year");
    }
}
