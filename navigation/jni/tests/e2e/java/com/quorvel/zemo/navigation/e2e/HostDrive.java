package com.quorvel.zemo.navigation.e2e;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Random;

/**
 * A receiver driven along a polyline, one fix a second with Gaussian position noise, its NMEA sentences (GGA and
 * RMC) read back as the application does and fed through the natives: the GPS record, the samples, the map roads
 * positioning asks for, then four per-fix updates, each followed by the maneuver poll.
 */
final class HostDrive {
    static final double METRES_X = 0.0852077;  // per 1e-6 degree near 39.9 N
    static final double METRES_Y = 0.1111536;
    private static final int UPDATE_MS = 250;

    /** One fix: position in 1e-6 degree, course in degrees clockwise from north. */
    record Fix(int x, int y, double course) {}

    private final Random noise = new Random(20260615L);
    private final double sigmaMetres;
    private final double stepMetres;
    private int second;

    HostDrive(double sigmaMetres, double stepMetres) {
        this.sigmaMetres = sigmaMetres;
        this.stepMetres = stepMetres;
    }

    static int deg(double degrees) {
        return (int) Math.round(degrees * 1e6);
    }

    /** Points every step metres along the polyline of {x, y} pairs. */
    static List<Fix> along(int[][] line, double step) {
        List<Fix> fixes = new ArrayList<>();
        for (int i = 1; i < line.length; ++i) {
            double dx = (line[i][0] - line[i - 1][0]) * METRES_X;
            double dy = (line[i][1] - line[i - 1][1]) * METRES_Y;
            double length = Math.hypot(dx, dy);
            double course = (Math.toDegrees(Math.atan2(dx, dy)) + 360) % 360;
            for (double at = 0; at < length; at += step) {
                fixes.add(new Fix(line[i - 1][0] + (int) (dx * at / length / METRES_X),
                        line[i - 1][1] + (int) (dy * at / length / METRES_Y), course));
            }
        }
        return fixes;
    }

    /** One second of the drive: the receiver's sentences, then the host's calls. */
    void drive(Fix fix) {
        driveOff(fix, 0);
    }

    /** A second in which the receiver gives nothing (a gap: under a bridge, between buildings). */
    void skip() {
        ++second;
    }

    /** One second of the drive with the receiver's position off by the metres north (an outlier). */
    void driveOff(Fix fix, double metresNorth) {
        double x = fix.x() + noise.nextGaussian() * sigmaMetres / METRES_X;
        double y = fix.y() + (noise.nextGaussian() * sigmaMetres + metresNorth) / METRES_Y;
        String time = String.format(Locale.ROOT, "%02d%02d%02d", 4 + second / 3600, second / 60 % 60, second % 60);
        String lat = nmeaDegrees(y / 1e6, 2);
        String lon = nmeaDegrees(x / 1e6, 3);
        String knots = String.format(Locale.ROOT, "%.3f", stepMetres * 3.6 / 1.852);
        String course = String.format(Locale.ROOT, "%05.1f", fix.course());
        String log = sentence("GPGGA," + time + "," + lat + ",N," + lon + ",E,1,08,0.9,45.0,M,,M,,")
                + sentence("GPRMC," + time + ",A," + lat + ",N," + lon + ",E," + knots + "," + course + ",150626,,,A");
        feed(log, 100000 + second * 1000);
        ++second;
    }

    /** The application's side: the sentences read into the GPS record, then the per-fix calls. */
    private static void feed(String log, int tick) {
        String[] gga = null;
        String[] rmc = null;
        for (String line : log.split("\r\n")) {
            int star = line.indexOf('*');
            String body = line.substring(1, star);
            int sum = 0;
            for (byte b : body.getBytes(StandardCharsets.US_ASCII)) sum ^= b;
            if (Integer.parseInt(line.substring(star + 1), 16) != sum) throw new AssertionError("checksum: " + line);
            String[] fields = body.split(",", -1);
            if (fields[0].equals("GPGGA")) gga = fields;
            if (fields[0].equals("GPRMC")) rmc = fields;
        }
        int y = (int) Math.round(nmeaToDegrees(rmc[3], 2) * 1e6);
        int x = (int) Math.round(nmeaToDegrees(rmc[5], 3) * 1e6);
        String date = rmc[9];
        String hms = rmc[1];
        int status = native_QZMID_SetGpsInfo(x, y, (byte) rmc[6].charAt(0), (byte) rmc[4].charAt(0),
                (byte) Integer.parseInt(date.substring(4, 6)), (byte) Integer.parseInt(date.substring(2, 4)),
                (byte) Integer.parseInt(date.substring(0, 2)), (byte) Integer.parseInt(hms.substring(0, 2)),
                (byte) Integer.parseInt(hms.substring(2, 4)), (byte) Integer.parseInt(hms.substring(4, 6)),
                (byte) Integer.parseInt(gga[7]), (byte) rmc[12].charAt(0), Double.parseDouble(rmc[7]) * 1.852,
                Double.parseDouble(rmc[8]), Double.parseDouble(gga[8]), Double.parseDouble(gga[9]));
        if (status != 0) throw new AssertionError("SetGpsInfo answered " + status);
        native_QZMID_DispatchGps(tick);
        native_QZMID_LOC_IsNeedUpdateMap();
        // The application's location timer runs at four updates a second; it polls the maneuver after each.
        for (int step = UPDATE_MS; step <= 1000; step += UPDATE_MS) {
            native_QZMID_SetLocInfo(tick + step);
            native_QZMID_GetManeuverInfo(new Object[1]);
        }
    }

    private static String nmeaDegrees(double degrees, int wholeDigits) {
        int whole = (int) degrees;
        return String.format(Locale.ROOT, "%0" + wholeDigits + "d%07.4f", whole, (degrees - whole) * 60.0);
    }

    private static double nmeaToDegrees(String text, int wholeDigits) {
        return Integer.parseInt(text.substring(0, wholeDigits)) + Double.parseDouble(text.substring(wholeDigits)) / 60;
    }

    private static String sentence(String body) {
        int sum = 0;
        for (byte b : body.getBytes(StandardCharsets.US_ASCII)) sum ^= b;
        return String.format(Locale.ROOT, "$%s*%02X\r\n", body, sum);
    }
}
