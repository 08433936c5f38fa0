package com.quorvel.zemo.navigation.e2e;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.engine.GuidedJourney;
import com.quorvel.zemo.navigation.server.guide.QSoundCallback;
import handset.test.Expect;
import java.util.ArrayList;
import java.util.List;

/**
 * A route planned from the street at 116.29 E to the one at 116.33 E and guided while the receiver drives it with
 * noise, a gap and an outlier: north to the corner where the street ends, east along 39.97 N, right at 116.33 E and south to the
 * destination. On the way north the map frame shows the street ahead in the route's colour. The prompts reach the
 * Java sound callback in order: the right turn's distance bands nearer each time, then the destination's, the arrival
 * last; asked for, the arrival is repeated.
 */
final class GuidedRoute {
    private static final int SPOKEN_GUIDANCE = 0xa05;
    private static final int GAP = 250;      // fix numbers on the way east
    private static final int OUTLIER = 300;
    private static final int FRAME = 50;     // 500 m north of the start
    private static final int MANEUVER_KIND = 0;
    private static final int REPEAT_KIND = 2;
    private static final int ARRIVAL_KIND = 7;
    private static final String RIGHT = "右转";
    private static final String[] TURN_BANDS = {"5公里", "1.5公里", "壹公里", "伍佰米", "三佰米", "两佰米", "壹佰米"};

    static final int[] START_POINT = {HostDrive.deg(116.29), HostDrive.deg(39.955)};
    static final int[] DESTINATION_POINT = {HostDrive.deg(116.33), HostDrive.deg(39.962)};

    record Prompt(String text, int kind) {}

    private GuidedRoute() {}

    static void run(String base) {
        EndToEndTest.start(base);
        List<Prompt> spoken = new ArrayList<>();
        Expect.equal(0, native_QZMID_SetSoundCallback(new QSoundCallback() {
            @Override
            public void pSoundFun(String text, int kind) {
                spoken.add(new Prompt(text, kind));
            }
        }), "sound callback");
        Expect.equal(0, native_QZMID_Configs_PutInt(SPOKEN_GUIDANCE, 1), "spoken guidance on");

        int[] start = START_POINT;
        int[] destination = DESTINATION_POINT;
        planAndGuide();

        // The drive goes on 200 m south past the destination on its road.
        int[][] line = {start, {start[0], HostDrive.deg(39.97)}, {destination[0], HostDrive.deg(39.97)}, destination,
            {destination[0], destination[1] - 1800}};
        HostDrive drive = new HostDrive(3.0, 10.0);
        // On the way east: a gap of five seconds and one fix 150 m off.
        List<HostDrive.Fix> fixes = HostDrive.along(line, 10.0);
        for (int i = 0; i < fixes.size(); ++i) {
            if (i >= GAP && i < GAP + 5) {
                drive.skip();
            } else {
                drive.driveOff(fixes.get(i), i == OUTLIER ? 150 : 0);
            }
            if (i == FRAME) routeAhead(start);
        }
        List<Prompt> heard = List.copyOf(spoken);
        Expect.equal(0, native_QZMID_RepeatNaviSound(), "repeat asked for");
        native_QZMID_StopGuidance();
        EndToEndTest.cleanUp();
        checkPrompts(heard);
        Prompt repeated = spoken.get(spoken.size() - 1);
        Expect.equal(heard.get(heard.size() - 1).text() + " " + REPEAT_KIND, repeated.text() + " " + repeated.kind(),
                "the last prompt repeated");
    }

    /** The frame on the way north: the street ahead, the route's link, in the route's colour. */
    private static void routeAhead(int[] start) {
        int aheadY = HostDrive.deg(39.965);
        MapFrame.draw("route").expect(CityFixture.frameColours()[0], start[0], aheadY, "the route ahead");
    }

    /** The route from the start point to the destination planned, kept, guided and its guidance started. */
    static void planAndGuide() {
        GuidedJourney.planAndGuide(START_POINT, DESTINATION_POINT);
    }

    private static void checkPrompts(List<Prompt> spoken) {
        Expect.isTrue(spoken.size() >= 3, "prompts spoken: " + spoken);
        int lastTurn = -1;
        int firstDestination = spoken.size();
        int band = 0;
        for (int i = 0; i < spoken.size(); ++i) {
            String text = spoken.get(i).text();
            if (text.contains(RIGHT)) {
                lastTurn = i;
                int at = bandOf(text);
                Expect.isTrue(at >= band, "the right turn's bands nearer each time: " + spoken);
                Expect.equal(MANEUVER_KIND, spoken.get(i).kind(), "a maneuver prompt");
                band = at + 1;
            }
            if (text.contains("目的地")) firstDestination = Math.min(firstDestination, i);
        }
        Expect.isTrue(lastTurn >= 0, "the right turn announced: " + spoken);
        Expect.isTrue(lastTurn < firstDestination, "the turn before the destination: " + spoken);
        Expect.isTrue(spoken.get(lastTurn).text().equals("前方*" + RIGHT + "[=zhuan3]"), "the turn itself last");
        Prompt arrival = spoken.get(spoken.size() - 1);
        Expect.equal("接近*目的地*,本次*导航*结束", arrival.text(), "the arrival last: " + spoken);
        Expect.equal(ARRIVAL_KIND, arrival.kind(), "the arrival's kind");
    }

    /** The distance band of a turn prompt ("前方*5公里*右转..."), or the band after the last for the turn itself. */
    private static int bandOf(String text) {
        for (int i = 0; i < TURN_BANDS.length; ++i) {
            if (text.startsWith("前方*" + TURN_BANDS[i] + "*")) return i;
        }
        return TURN_BANDS.length;
    }
}
