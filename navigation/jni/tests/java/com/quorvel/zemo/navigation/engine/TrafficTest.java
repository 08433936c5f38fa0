package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;

/**
 * Traffic natives over libguidenet and the middleware started on the writer's city (its traffic service
 * 127.0.0.1:9, account e2e/tester/sid0001/secret): the logon path the codec builds, answers refused by the bridge, the
 * outputs.
 */
final class TrafficTest {
    private static final int REFUSED = -1;

    private TrafficTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            Expect.equal(0, native_QZMID_TMC_Prepare(), "codec prepared");
            logonPath();
            answers();
            outputs();
            Expect.equal(0, native_QZMID_TMC_Release(), "codec released");
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    private static String logonPath(String sid) {
        Object[] out = {"untouched"};
        Expect.equal(0, native_QZMID_TMC_GetLoginSubUrl(out, sid), "logon path with sid " + Describe.of(sid));
        return (String) out[0];
    }

    /** The account's fields from the configuration, the sid from Java when given, cut to 32 bytes. */
    private static void logonPath() {
        String path = "/trafficplat/logonservice?provider=e2e&userid=tester&sid=%s&pwd=secret";
        Expect.equal(String.format(path, "sid0001"), logonPath(null), "a null sid takes the configured one");
        Expect.equal(String.format(path, "abc"), logonPath("abc"), "the sid from Java");
        Expect.equal(String.format(path, ""), logonPath(""), "an empty sid");
        Expect.equal(String.format(path, "s".repeat(31)), logonPath("s".repeat(31) + "会话"),
                "a long sid cut on a character boundary");
    }

    /** Answers the bridge refuses before the codec reads them. */
    private static void answers() {
        byte[] logon = {(byte) 0x86, 0, 1, 2, 3, 4, 5, 6, 7, 8, (byte) 0xAB, (byte) 0xCD};
        Expect.equal(REFUSED, native_QZMID_TMC_CheckLoginData(logon, 13), "a length past the array");
        Expect.equal(REFUSED, native_QZMID_TMC_CheckLoginData(logon, -1), "a negative length");
        Expect.equal(REFUSED, native_QZMID_TMC_CheckLoginData(null, 1), "no array");
        Expect.equal(REFUSED, native_QZMID_TMC_CheckLoginData(new byte[0], 0), "empty answer, refused by the codec");
        byte[] data = new byte[300];
        Expect.equal(REFUSED, native_QZMID_TMC_ParseDownloadedData(data, 301), "a length past the array");
        Expect.equal(REFUSED, native_QZMID_TMC_ParseDownloadedData(null, 0), "no data array");
    }

    private static void outputs() {
        int[] out = {-9};
        Expect.equal("0 [300000]", after(native_QZMID_TMC_GetFrequency(out), out), "the update period");
        Expect.equal(1, native_QZMID_TMC_SelectCity(new int[0]), "no element 0");
        Expect.equal("false true", native_QZMID_TMC_IsShow() + " " + native_QZMID_TMC_IsSupport(),
                "traffic supported by the configuration, not shown yet");
        Expect.equal(0, native_QZMID_FilterTMCEvent(new int[] {5, 7}, 1, false), "the filter of the count's types");
    }

    private static String after(int answer, int[] out) {
        return answer + " " + Arrays.toString(out);
    }
}
