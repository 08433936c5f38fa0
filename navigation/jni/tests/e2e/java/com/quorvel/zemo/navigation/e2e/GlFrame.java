package com.quorvel.zemo.navigation.e2e;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.map.QCarInfo;
import handset.test.Expect;

/**
 * One GL ES frame: the configuration written again with the GL flag for an 800 x 480 screen, a start-up on it with
 * the program's Mesa ES 1.1 pbuffer of that size current on this thread, the view's drawing engine made on it, the
 * guided drive's route planned and the car driven 300 m north along it. The main map is drawn through the frame
 * natives, read back from the pbuffer and checked as the software frame is: the street behind the route's start in
 * its class's colour, the route ahead in the route's colour and the car mark where the car is. Then the view and the
 * session end and the software configuration is written back.
 */
final class GlFrame {
    private static final int WIDTH = 800;
    private static final int HEIGHT = 480;
    private static final int SOFTWARE_WIDTH = 480;
    private static final int SOFTWARE_HEIGHT = 272;
    private static final int FIXES = 30;  // 10 m apart, north from the start

    private GlFrame() {}

    static void run(String base) {
        Expect.isTrue(CityFixture.writeConfiguration(WIDTH, HEIGHT, true), "the GL configuration");
        EndToEndTest.start(base, WIDTH / 2, HEIGHT / 2);
        Expect.isTrue(CityFixture.glContext(WIDTH, HEIGHT), "an 800 x 480 GL ES 1.1 pbuffer current");
        Expect.equal(0, native_QZMID_CreateView(), "the view's drawing engine on GL ES");
        GuidedRoute.planAndGuide();
        int[] start = GuidedRoute.START_POINT;
        int[][] north = {start, {start[0], HostDrive.deg(39.97)}};
        HostDrive drive = new HostDrive(2.0, 10.0);
        for (HostDrive.Fix fix : HostDrive.along(north, 10.0).subList(0, FIXES)) drive.drive(fix);
        Object[] out = new Object[1];
        Expect.equal(0, native_QZMID_GetCarInfo(out), "car information");
        QCarInfo car = (QCarInfo) out[0];

        MapFrame frame = MapFrame.drawGl("gl_route");
        frame.expect(CityFixture.frameColours()[0], start[0], HostDrive.deg(39.965), "the route ahead");
        frame.expect(CityFixture.frameColours()[2], car.v0.x, car.v0.y, "the car mark where the car is");
        // The city's streets are of classes 0-9, which the GL frame does not draw: a road of class 10.
        int[] road = CityFixture.glClassRoadMiddle();
        Expect.isTrue(road != null, "the writer's road of class 10");
        Expect.equal(0, native_QZMID_MoveMapByGeoCoord(road[0], road[1]), "map onto the road of class 10");
        MapFrame.drawGl("gl_road").expect(CityFixture.roadColourAt(road[0], road[1]), road[0], road[1],
                "the road in its class's colour");

        native_QZMID_StopGuidance();
        Expect.equal(0, native_QZMID_DestroyView(), "the view's drawing engine ended");
        EndToEndTest.cleanUp();
        Expect.isTrue(CityFixture.writeConfiguration(SOFTWARE_WIDTH, SOFTWARE_HEIGHT, false),
                "the software configuration back");
    }
}
