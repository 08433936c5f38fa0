package com.quorvel.zemo.navigation.e2e;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.map.QCarInfo;
import com.quorvel.zemo.navigation.server.poi.QPoi;
import handset.test.Expect;

/**
 * The whole navigation stack through the shipped bridge, as the application drives it, over the writer's synthetic
 * city: start-up, the car on a named street after a few NMEA fixes and the street in its colour on the map frame,
 * clean-up, and a second start-up in the same JVM that finds nothing of the first; a guided drive with the route on
 * the frame; a start-up on GL ES with the route, the car and a road on a frame read back from a Mesa pbuffer; a POI
 * search and a favourite, real-time traffic from a server on 127.0.0.1 and the jam on the frame; a last start-up that
 * finds nothing of them.
 */
public final class EndToEndTest {
    private EndToEndTest() {}

    public static void main(String[] args) {
        long started = System.nanoTime();
        try (TrafficService traffic = new TrafficService()) {
            run(CityFixture.write(traffic.address()), traffic);
        }
        System.out.printf("end to end: %.1f s%n", (System.nanoTime() - started) / 1e9);
    }

    private static void run(String base, TrafficService traffic) {
        try {
            carOnNamedStreet(base);
            secondStartupFindsNothing(base);
            GuidedRoute.run(base);
            GlFrame.run(base);
            PoiAndFavourite.run(base);
            TrafficExchange.run(base, traffic);
            secondStartupFindsNothing(base);
        } finally {
            CityFixture.remove();
        }
    }

    private static final int CAR_POINT = 0x300;  // where on the screen the map puts the car
    private static final int SCREEN_WIDTH = 480;  // the screen the city's configuration lays out
    private static final int SCREEN_HEIGHT = 272;

    static void start(String base) {
        start(base, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    }

    /** Starts over the city with the car at the screen point. */
    static void start(String base, int carX, int carY) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        Expect.equal(0, native_QZMID_Configs_PutCoord(CAR_POINT, carX, carY), "the car in the middle of the screen");
    }

    static void cleanUp() {
        Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
    }

    /** Fixes every 10 m for 170 m east along the named street at 39.97 N: the car information names it. */
    static QCarInfo driveAlongStreet() {
        HostDrive drive = new HostDrive(2.0, 10.0);
        int[][] street = {{HostDrive.deg(116.300), HostDrive.deg(39.97)}, {HostDrive.deg(116.302), HostDrive.deg(39.97)}};
        for (HostDrive.Fix fix : HostDrive.along(street, 10.0)) drive.drive(fix);
        Object[] out = new Object[1];
        Expect.equal(0, native_QZMID_GetCarInfo(out), "car information");
        return (QCarInfo) out[0];
    }

    static void carOnNamedStreet(String base) {
        start(base);
        QCarInfo car = driveAlongStreet();
        Expect.isTrue(car != null, "a car information object");
        String street = CityFixture.roadNameAt(HostDrive.deg(116.301), HostDrive.deg(39.97));
        Expect.isTrue(!street.isEmpty(), "the writer named the street");
        Expect.equal(street, car.v4, "the car's road");
        Expect.isTrue(Math.abs(car.v0.x - HostDrive.deg(116.302)) < 1000 && Math.abs(car.v0.y - HostDrive.deg(39.97)) < 500,
                "the car near the last fix: " + car.v0.x + "," + car.v0.y);
        // The street behind the car in its class's colour on the frame that follows the car.
        int[] behind = {HostDrive.deg(116.299), HostDrive.deg(39.97)};
        MapFrame frame = MapFrame.draw("street");
        frame.expect(CityFixture.roadColourAt(behind[0], behind[1]), behind[0], behind[1],
                "the street in its class's colour");
        frame.expect(CityFixture.frameColours()[2], car.v0.x, car.v0.y, "the car mark where the car is");
        cleanUp();
    }

    /**
     * Cleaned up and started again: nothing of the earlier sessions is left (no journey, no route, no guidance),
     * and the car is found on its street as in the first.
     */
    static void secondStartupFindsNothing(String base) {
        start(base);
        expectFresh();
        QCarInfo again = driveAlongStreet();
        Expect.equal(CityFixture.roadNameAt(HostDrive.deg(116.301), HostDrive.deg(39.97)), again.v4,
                "the second start-up drives as the first");
        cleanUp();
    }

    /** A session just started holds no journey point, no route, no guidance and no traffic. */
    static void expectFresh() {
        int[] routes = new int[8];
        int[] count = {-1};
        native_QZMID_GetGuideRouteList(routes, routes.length, count);
        Expect.equal(0, count[0], "no guide route");
        Object[] out = new Object[1];
        Expect.isTrue(native_QZMID_GetManeuverInfo(out) != 0 || out[0] == null, "no maneuver ahead");
        Object[] journey = new Object[7];
        native_QZMID_GetJourneyPoint(journey);
        QPoi destination = (QPoi) journey[6];
        Expect.isTrue(destination == null || destination.coord.x == 0 && destination.coord.y == 0,
                "no destination");
        Expect.equal(0, CityFixture.jammedLines(), "no traffic");
    }
}
