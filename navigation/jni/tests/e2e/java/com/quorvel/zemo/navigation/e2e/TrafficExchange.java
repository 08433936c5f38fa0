package com.quorvel.zemo.navigation.e2e;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;
import java.util.List;

/**
 * Real-time traffic as the application runs it: the logon and data paths built by libguidenet, fetched from the
 * traffic platform on 127.0.0.1, the answers handed back with their length and parsed, the decoded roads passed to
 * the engine, whose traffic lookup then finds the jammed street, and the next map frame shows it in the jammed
 * colour. A cut answer, or a length past the bytes, is refused and changes nothing.
 */
final class TrafficExchange {
    private static final int TRAFFIC_SHOWN = 0x600;
    private static final int CITY = 110100;
    private static final int MUNICIPALITY = 110000;
    private static final long VALIDATE_ID = 0x1122334455667788L;
    private static final int REFUSED = -1;

    private TrafficExchange() {}

    static void run(String base, TrafficService service) {
        EndToEndTest.start(base);
        Expect.equal(0, native_QZMID_Configs_PutInt(TRAFFIC_SHOWN, 1), "traffic shown");
        Expect.equal(0, native_QZMID_TMC_Prepare(), "codec prepared");
        Object[] host = new Object[1];
        int[] port = {0};
        Expect.equal(0, native_QZMID_TMC_GetURL(host, port), "service address");
        Expect.equal(service.address(), host[0] + ":" + port[0], "the configured service");

        Object[] path = new Object[1];
        Expect.equal(0, native_QZMID_TMC_GetLoginSubUrl(path, null), "logon path");
        String logon = (String) path[0];
        for (String field : List.of("e2e", "tester", "sid0001", "secret")) {
            Expect.isTrue(logon.contains(field), "the account's " + field + " in the logon path");
        }
        service.answer(CityFixture.logonAnswer(VALIDATE_ID));
        byte[] logonAnswer = TrafficService.fetch((String) host[0], port[0], logon);
        Expect.equal(0, native_QZMID_TMC_CheckLoginData(logonAnswer, logonAnswer.length), "logon answer");

        int[] city = {CITY};
        Expect.equal(0, native_QZMID_TMC_SelectCity(city), "traffic city");
        Expect.equal(MUNICIPALITY, city[0], "a district's city is its municipality");
        Expect.equal(0, native_QZMID_TMC_GetDownloadSubUrl(city[0], 0, path), "data path");
        String data = (String) path[0];
        service.answer(CityFixture.jamAnswer());
        byte[] answer = TrafficService.fetch((String) host[0], port[0], data);
        Expect.equal(List.of(absolute(logon), absolute(data)), service.requests(), "the paths the platform saw");

        Expect.equal(0, CityFixture.jammedLines(), "no jam before the answer");
        int[] street = CityFixture.jammedStreetMiddle();
        Expect.isTrue(street != null, "the jammed street");
        // Looked at a little east of the map's centre, where the moved map's line from the car ends.
        int[] east = {street[0] + 1000, street[1]};
        streetFrame(street, "traffic_before").expect(CityFixture.roadColourAt(east[0], east[1]), east[0], east[1],
                "the street in its own colour before the jam");
        for (int cut : new int[] {answer.length - 1, answer.length / 2, 9}) {
            Expect.equal(REFUSED, native_QZMID_TMC_ParseDownloadedData(Arrays.copyOf(answer, cut), cut),
                    "an answer cut to " + cut + " bytes");
        }
        Expect.equal(REFUSED, native_QZMID_TMC_ParseDownloadedData(answer, answer.length + 1), "a length past it");
        Expect.equal(REFUSED, native_QZMID_TMC_ParseDownloadedData(answer, -1), "a negative length");
        Expect.equal(0, CityFixture.jammedLines(), "nothing taken from refused answers");

        Expect.equal(0, native_QZMID_TMC_ParseDownloadedData(answer, answer.length), "the whole answer");
        Expect.equal(0, native_QZMID_TMC_Update(), "the roads to the engine");
        Expect.isTrue(CityFixture.jammedLines() > 0, "the engine finds the jammed street");
        streetFrame(street, "traffic_jam").expect(CityFixture.frameColours()[1], east[0], east[1],
                "the next frame shows the street jammed");
        Expect.equal(0, native_QZMID_TMC_Release(), "codec released");
        EndToEndTest.cleanUp();
    }

    /** The frame with the map moved onto the point. */
    private static MapFrame streetFrame(int[] point, String name) {
        Expect.equal(0, native_QZMID_MoveMapByGeoCoord(point[0], point[1]), "map onto the street");
        return MapFrame.draw(name);
    }

    private static String absolute(String path) {
        return path.startsWith("/") ? path : "/" + path;
    }
}
