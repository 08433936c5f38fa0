package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;

/**
 * Fixes as a host's positioning thread hands them on, one a second: each set and dispatched, the roads around the car
 * handed to positioning, then four location updates of the application's timer.
 */
final class HostFixes {
    private static final double SPEED_KMH = 36.0;
    private static final int UPDATES_PER_FIX = 4;

    private HostFixes() {}

    /**
     * {@code fixes} fixes evenly from {@code from} to {@code to} (host coordinates {x, y}), the first at {@code tick}
     * milliseconds, the course the direction driven; the tick after the last.
     */
    static int drive(int[] from, int[] to, int fixes, int tick) {
        double dx = (to[0] - from[0]) * Math.cos(Math.toRadians(from[1] / 1e6));
        double course = (Math.toDegrees(Math.atan2(dx, to[1] - from[1])) + 360) % 360;
        for (int fix = 0; fix < fixes; ++fix) {
            double share = fixes > 1 ? (double) fix / (fixes - 1) : 0;
            int x = (int) Math.round(from[0] + (to[0] - from[0]) * share);
            int y = (int) Math.round(from[1] + (to[1] - from[1]) * share);
            Expect.equal(0, native_QZMID_SetGpsInfo(x, y, (byte) 'E', (byte) 'N', (byte) 26, (byte) 6, (byte) 15,
                    (byte) 9, (byte) (fix / 60 % 60), (byte) (fix % 60), (byte) 8, (byte) 'A', SPEED_KMH, course, 0.9,
                    45.0), "fix set");
            native_QZMID_DispatchGps(tick);
            native_QZMID_LOC_IsNeedUpdateMap();
            for (int update = 1; update <= UPDATES_PER_FIX; ++update) {
                native_QZMID_SetLocInfo(tick + update * 1000 / UPDATES_PER_FIX);
            }
            tick += 1000;
        }
        return tick;
    }
}
