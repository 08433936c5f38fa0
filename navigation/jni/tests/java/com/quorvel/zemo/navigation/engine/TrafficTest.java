package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.Forwarding.after;
import static com.quorvel.zemo.navigation.engine.Forwarding.answer;
import static com.quorvel.zemo.navigation.engine.Forwarding.ints;
import static com.quorvel.zemo.navigation.engine.Forwarding.row;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;

/** Traffic natives over the middleware and codec doubles: paths, answers, display. */
final class TrafficTest {
    private TrafficTest() {}

    static void run() {
        SeamedFixture.reset();
        forwards();
        logonPath();
        answers();
        outputs();
    }

    private static void forwards() {
        Forwarding.run("traffic",
                row("RT_HttpParse_Init", 0, () -> native_QZMID_TMC_Prepare(), 0, "RT_HttpParse_Init()"),
                row("RT_HttpParse_Release", 0, () -> native_QZMID_TMC_Release(), 0, "RT_HttpParse_Release()"),
                row("QZMID_TMC_IsShow", 1, () -> native_QZMID_TMC_IsShow(), true, "QZMID_TMC_IsShow()"),
                row("QZMID_TMC_IsShow", 2, () -> native_QZMID_TMC_IsShow(), false, "QZMID_TMC_IsShow()"),
                row("QZMID_TMC_IsSupport", 0, () -> native_QZMID_TMC_IsSupport(), false, "QZMID_TMC_IsSupport()"),
                row("QZMID_TMC_Close", -1, () -> native_QZMID_TMC_Close(), -1, "QZMID_TMC_Close()"),
                row("QZMID_ViewTmc", 1, () -> native_QZMID_ViewTmc(-1), 1, "QZMID_ViewTmc(-1)"),
                // The filter answers 0 whatever the middleware says; counts are cut to the array.
                row("QZMID_FilterTMCEvent", 2, () -> native_QZMID_FilterTMCEvent(ints(401, 702), 2, true), 0,
                        "QZMID_FilterTMCEvent([401,702],2,1)"),
                row("QZMID_FilterTMCEvent", 0, () -> native_QZMID_FilterTMCEvent(ints(5), 9, false), 0,
                        "QZMID_FilterTMCEvent([5],1,0)"),
                row("QZMID_FilterTMCEvent", 0, () -> native_QZMID_FilterTMCEvent(ints(), 0, false), 0,
                        "QZMID_FilterTMCEvent([],0,0)"),
                row("QZMID_FilterTMCEvent", 0, () -> native_QZMID_FilterTMCEvent(ints(5), -3, false), 0,
                        "QZMID_FilterTMCEvent([],0,0)"),
                // The parsed records go from the codec to the middleware; none after a failed parse.
                row("RT_HttpGetRoadInfo", 3, () -> native_QZMID_TMC_Update(), 0, "RT_HttpGetRoadInfo()",
                        "QZMID_TMC_Update(parsed,3)"),
                row("RT_HttpGetRoadInfo", 0, () -> native_QZMID_TMC_Update(), 0, "RT_HttpGetRoadInfo()",
                        "QZMID_TMC_Update(null,0)"));
        SeamedFixture.answer("QZMID_TMC_Update", 2, null, null);
        Expect.equal(2, native_QZMID_TMC_Update(), "the update's result");
        SeamedFixture.takeCalls();
    }

    /** The logon fields from the configuration, the sid from Java when given, cut to 32 bytes. */
    private static void logonPath() {
        Object[] out = {"untouched"};
        String longText = "p".repeat(40);
        answer("QZMID_TMC_GetConfig", 0, null, "tp.example:8080", longText, "user1", "conf-sid", "secret");
        answer("RT_HttpLogon_CombURL", 1, null, "/trafficplat/logonservice?provider=p");
        Expect.equal("0 '/trafficplat/logonservice?provider=p'",
                Forwarding.after(native_QZMID_TMC_GetLoginSubUrl(out, null), out), "logon path");
        Expect.equal(0, native_QZMID_TMC_GetLoginSubUrl(out, "s".repeat(31) + "会话"), "a long sid");
        Expect.equal(0, native_QZMID_TMC_GetLoginSubUrl(out, ""), "an empty sid");
        String fields = "'" + "p".repeat(32) + "','user1',";
        SeamedFixture.expectCalls("a null sid takes the configured one; a long one is cut on a character boundary",
                "QZMID_TMC_GetConfig()", "RT_HttpLogon_CombURL(" + fields + "'conf-sid','secret')",
                "QZMID_TMC_GetConfig()",
                "RT_HttpLogon_CombURL(" + fields + "'" + "s".repeat(31) + "','secret')",
                "QZMID_TMC_GetConfig()", "RT_HttpLogon_CombURL(" + fields + "'','secret')");

        // A percent-encoded path longer than 260 bytes arrives whole.
        String encoded = "/trafficplat/logonservice?provider=" + "%E4%BC%9A".repeat(40);
        answer("RT_HttpLogon_CombURL", 1, null, encoded);
        native_QZMID_TMC_GetLoginSubUrl(out, null);
        Expect.equal("'" + encoded + "'", Describe.of(out[0]), "a long encoded path");
        out[0] = "untouched";
        answer("RT_HttpLogon_CombURL", 0, null, "/half");
        Expect.equal("-1 'untouched'", Forwarding.after(native_QZMID_TMC_GetLoginSubUrl(out, "s"), out),
                "a refused logon path");
        answer("QZMID_TMC_GetConfig", 0, null);
        answer("RT_HttpLogon_CombURL", 1, null, "/p");
        native_QZMID_TMC_GetLoginSubUrl(out, null);
        SeamedFixture.takeCalls();

        answer("RT_HttpGetRTData_CombURL", 1, null, "/trafficplat/rtdata?city=110000");
        Expect.equal("0 '/trafficplat/rtdata?city=110000'",
                Forwarding.after(native_QZMID_TMC_GetDownloadSubUrl(110105, 0, out), out), "data path");
        Expect.equal(0, native_QZMID_TMC_GetDownloadSubUrl(110105, 7, out), "restart");
        out[0] = "untouched";
        answer("RT_HttpGetRTData_CombURL", 0, null, "/x");
        Expect.equal("-1 'untouched'", Forwarding.after(native_QZMID_TMC_GetDownloadSubUrl(99, 1, out), out),
                "a bad code");
        SeamedFixture.expectCalls("restart 0 keeps the batch", "RT_HttpGetRTData_CombURL(110105,1)",
                "RT_HttpGetRTData_CombURL(110105,0)", "RT_HttpGetRTData_CombURL(99,0)");
    }

    /** Answer bytes reach the parsers at the given length; a length past the array is refused. */
    private static void answers() {
        byte[] logon = {(byte) 0x86, 0, 1, 2, 3, 4, 5, 6, 7, 8, (byte) 0xAB, (byte) 0xCD};
        Expect.equal(0, native_QZMID_TMC_CheckLoginData(logon, 12), "logon accepted");
        answer("RT_HttpLogon_Parse", 0, null);
        Expect.equal(-1, native_QZMID_TMC_CheckLoginData(logon, 4), "logon refused, a shorter length");
        Expect.equal(-1, native_QZMID_TMC_CheckLoginData(logon, 13), "a length past the array");
        Expect.equal(-1, native_QZMID_TMC_CheckLoginData(logon, -1), "a negative length");
        Expect.equal(-1, native_QZMID_TMC_CheckLoginData(null, 1), "no array");
        Expect.equal(-1, native_QZMID_TMC_CheckLoginData(new byte[0], 0), "empty answer, refused by the codec");
        SeamedFixture.expectCalls("logon answers", "RT_HttpLogon_Parse(860001020304050607 08ABCD,12)".replace(" ", ""),
                "RT_HttpLogon_Parse(86000102,4)", "RT_HttpLogon_Parse(,0)");

        byte[] data = new byte[300];
        data[299] = 0x7F;
        Expect.equal(0, native_QZMID_TMC_ParseDownloadedData(data, 1), "data parsed");
        answer("RT_HttpRoadInfo_Parse", 0, null);
        Expect.equal(-1, native_QZMID_TMC_ParseDownloadedData(data, 300), "data refused");
        Expect.equal(-1, native_QZMID_TMC_ParseDownloadedData(data, 301), "a length past the array");
        String[] calls = SeamedFixture.takeCalls();
        Expect.equal("RT_HttpRoadInfo_Parse(00,1)", calls[0], "one byte");
        Expect.isTrue(calls[1].endsWith("7F,300)") && calls.length == 2, "all 300 bytes, then nothing");
    }

    private static void outputs() {
        Object[] url = {"untouched"};
        int[] port = {-9};
        answer("QZMID_TMC_GetURL", 0, ints(8080), "tp.example");
        Expect.equal("0 'tp.example' [8080]", native_QZMID_TMC_GetURL(url, port) + " " + Describe.of(url[0]) + " "
                + Describe.of(port), "host and port");
        answer("QZMID_TMC_GetURL", 3, null);
        Expect.equal("0 '' [0]", native_QZMID_TMC_GetURL(url, port) + " " + Describe.of(url[0]) + " "
                + Describe.of(port), "no traffic URL: empty, port 0, result 0");

        int[] out = {-9};
        SeamedFixture.answer("QZMID_TMC_GetFrequency", 300000, null, null);
        Expect.equal("0 [300000]", after(native_QZMID_TMC_GetFrequency(out), out), "frequency");

        int[] city = {0};
        answer("QZMID_TMC_SelectCity", 0, ints(310000));
        Expect.equal("0 [310000]", after(native_QZMID_TMC_SelectCity(city), city), "the centre's city");
        answer("QZMID_TMC_SelectCity", -1, ints(999999));
        Expect.equal("-1 [999999]", after(native_QZMID_TMC_SelectCity(city), city), "written back when refused");
        Expect.equal(1, native_QZMID_TMC_SelectCity(new int[0]), "no element 0");
        SeamedFixture.expectCalls("outputs", "QZMID_TMC_GetURL()", "QZMID_TMC_GetURL()", "QZMID_TMC_GetFrequency()",
                "QZMID_TMC_SelectCity(0)", "QZMID_TMC_SelectCity(310000)");
    }
}
