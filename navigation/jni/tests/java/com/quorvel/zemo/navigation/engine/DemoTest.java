package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.BridgeFixture.middleware;
import static com.quorvel.zemo.navigation.engine.Describe.delivered;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.demo.QDemoModelInfo;
import com.quorvel.zemo.navigation.server.demo.QDemoModelList;
import handset.test.Expect;
import java.util.Arrays;

/**
 * The demonstrations over the middleware on the writer's city with the writer's demo files: the journeys and model
 * groups as the middleware lists them, a journey loaded, planned and driven by simulation, a model shown and stopped.
 */
final class DemoTest {
    private DemoTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            BridgeFixture.writeDemoFiles();
            journeyDemo();
            modelDemo();
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    private static void journeyDemo() {
        Object[] out = {"untouched"};
        String journeys = delivered(native_QZMID_GetDemoJourneyList(out), out);
        Expect.equal("0 QDemoJourneyList(1,[QDemoJourneyInfo('西线',0)])", journeys, "the file's journey");
        Expect.equal(middleware("GetDemoJourneyList", null), journeys, "as the middleware lists it");
        Expect.equal(1, native_QZMID_LoadDemoJourney(1), "no second journey");
        Expect.equal(0, native_QZMID_LoadDemoJourney(0), "the journey loaded");
        Object[] points = new Object[7];
        Expect.equal(0, native_QZMID_GetJourneyPoint(points), "its points");
        Expect.isTrue(Describe.of(points[0]).contains("'起点'") && Describe.of(points[6]).contains("'终点'"),
                "start and destination named by the file: " + Describe.of(points[0]) + " " + Describe.of(points[6]));

        int[] route = {0};
        int[] second = {0};
        Expect.equal(0, native_QZMID_StartRouteCalculation(false, route, second, 0), "the journey planned");
        Expect.equal(0, native_QZMID_AddGuideRoute(route[0]), "kept");
        Expect.equal(0, native_QZMID_GuideTheRoute(route[0]), "guided");
        Expect.equal(0, native_QZMID_StartDemo(), "the simulated drive started");
        Object[] car = {null};
        Expect.equal(0, native_QZMID_GetCarInfo(car), "the car at the start");
        String start = Describe.of(car[0]);
        for (int tick = 1000; tick <= 5000; tick += 1000) {
            Expect.equal(0, native_QZMID_Demoing(tick), "a second of the drive");
        }
        Expect.equal(0, native_QZMID_GetCarInfo(car), "the car driven");
        Expect.isTrue(!Describe.of(car[0]).equals(start), "the car moved: " + start + " to " + Describe.of(car[0]));
        Expect.equal(0, native_QZMID_ContinueDemo(0), "the drive continued");
        Expect.equal(0, native_QZMID_StopDemo(), "the drive stopped");
        Expect.equal(0, native_QZMID_StopRouteDemo(), "the map as before the journey");
    }

    /** The file's two groups, and more groups than the array: refused with their count, nothing stored. */
    private static void modelDemo() {
        Object[] groups = {"untouched", "untouched", "untouched"};
        int[] count = {-9};
        int answer = native_QZMID_GetDemoModelList(groups, count);
        String listed = answer + " " + Describe.of(Arrays.copyOf(groups, Math.max(count[0], 0))) + " ["
                + count[0] + "]";
        Expect.isTrue(listed.startsWith("0 [QDemoModelList('地标',2,[QDemoModelInfo('塔',")
                && listed.contains("QDemoModelList('街道',1,[QDemoModelInfo('新天路',"), "the file's models: " + listed);
        Expect.equal(middleware("GetDemoModelList", null), listed, "as the middleware lists them");
        Expect.equal("untouched", groups[2], "the array past the groups untouched");
        Object[] one = {"untouched"};
        count[0] = -9;
        Expect.equal("1 ['untouched'] [2]", native_QZMID_GetDemoModelList(one, count) + " " + Describe.of(one) + " "
                + Arrays.toString(count), "room for one of two groups");
        String[] texts = {"untouched", "untouched"};
        count[0] = -9;
        Expect.equal("1 ['untouched','untouched'] [0]", native_QZMID_GetDemoModelList(texts, count) + " "
                + Describe.of(texts) + " " + Arrays.toString(count), "groups into a String[]: none stored, 0 written");

        QDemoModelInfo tower = ((QDemoModelList) groups[0]).v2[0];
        int[] level = {-9};
        Expect.equal(0, native_QZMID_StartModelDemo(tower.v0, tower.v1, tower.v2, tower.v3, tower.v4), "the tower shown");
        Expect.equal(0, native_QZMID_GetMapScaleLevel(level), "the scale level");
        Expect.equal(tower.v2, level[0], "at the model's level");
        Expect.equal("0 0", native_QZMID_ModelDemoing() + " " + native_QZMID_ModelDemoing(), "the model turned");
        Expect.equal(0, native_QZMID_StopModelDemo(), "the model demo stopped");
        Expect.equal(3, native_QZMID_StartModelDemo("?", "nowhere", 5, 0, 0), "a code that names no place");
    }
}
