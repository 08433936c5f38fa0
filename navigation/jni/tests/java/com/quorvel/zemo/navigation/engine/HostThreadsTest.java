package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.map.QBitmap;
import com.quorvel.zemo.navigation.server.map.QCustomElement;
import com.quorvel.zemo.navigation.server.map.QGetElementCallBack;
import handset.test.Expect;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicReference;

/**
 * The bridge called as a handset host calls it, with no lock of the host's own: the UI thread drawing main map frames
 * while the positioning thread feeds fixes along a street of the writer's city, for a few seconds. The application's
 * element callback, which the drawing thread's frames call, answers through a native on the same thread while the
 * other thread waits for the middleware.
 */
public final class HostThreadsTest {
    private static final long RUN_MS = 4000;
    private static final int MAIN_FRAME = 0;
    // Along the city's street 新天路, which runs east at 39.97 N.
    private static final int STREET_X = 116300000;
    private static final int STREET_Y = 39970000;
    private static final int STEP_X = 120;  // about 10 m east
    private static final int STEPS = 40;

    private HostThreadsTest() {}

    /** Answers every frame's request with one element through the bridge's native, and asks the scale level. */
    private static final class Elements extends QGetElementCallBack {
        volatile int calls;

        @Override
        public void pfnGetElement(QCustomElement[] unused, int[] unusedCount) {
            ++calls;
            QCustomElement element = new QCustomElement(40, 40, -1);
            native_QZMID_SetGetElementList(new QCustomElement[] {element}, 1, new QBitmap[0], 0);
            native_QZMID_GetMapScaleLevel(new int[1]);
        }
    }

    public static void main(String[] args) {
        BridgeFixture.mainOverCity("guidejni threads", HostThreadsTest::run);
    }

    private static void run(String base) throws InterruptedException {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            Elements elements = new Elements();
            Expect.equal(0, native_QZMID_SetGetElementCB(elements), "the element callback");
            Expect.equal(0, native_QZMID_AdjustCar(STREET_X, STREET_Y, 90), "the car on the street");
            int[] frames = {0};
            int[] fixes = {0};
            runTogether(() -> drawFrames(frames), () -> feedFixes(fixes));
            Expect.isTrue(frames[0] > 0 && fixes[0] > 0, "both threads ran: " + frames[0] + " frames, " + fixes[0]
                    + " fixes");
            Expect.isTrue(elements.calls > 0, "the frames asked the application for elements");
            System.out.println("guidejni threads: " + frames[0] + " frames drawn while " + fixes[0] + " fixes fed");
            Object[] out = {null};
            Expect.equal(0, native_QZMID_GetCarInfo(out), "the car read back after the run");
            Expect.equal(0, native_QZMID_SetGetElementCB(null), "no element callback");
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    /** Starts both loops at once and waits for them; the first failure of either is rethrown. */
    private static void runTogether(Runnable first, Runnable second) throws InterruptedException {
        CountDownLatch start = new CountDownLatch(1);
        AtomicReference<Throwable> failed = new AtomicReference<>();
        Thread[] threads = {new Thread(() -> runAfter(start, first, failed), "ui"),
            new Thread(() -> runAfter(start, second, failed), "positioning")};
        for (Thread thread : threads) {
            thread.start();
        }
        start.countDown();
        for (Thread thread : threads) {
            thread.join();
        }
        if (failed.get() != null) {
            throw new AssertionError("a host thread failed", failed.get());
        }
    }

    private static void runAfter(CountDownLatch start, Runnable loop, AtomicReference<Throwable> failed) {
        try {
            start.await();
            loop.run();
        } catch (Throwable failure) {
            failed.compareAndSet(null, failure);
        }
    }

    private static boolean running(long end) {
        return System.currentTimeMillis() < end;
    }

    /** The UI thread: the main map pre-drawn and drawn, its geometry and the car read, frame after frame. */
    private static void drawFrames(int[] frames) {
        long end = System.currentTimeMillis() + RUN_MS;
        Object[] out = {null};
        while (running(end)) {
            Expect.equal(0, native_QZMID_PreDrawMap(MAIN_FRAME), "frame pre-drawn");
            Expect.equal(0, native_QZMID_DrawMap(MAIN_FRAME), "frame drawn");
            Expect.equal(0, native_QZMID_GetMapView(out), "frame geometry");
            Expect.equal(0, native_QZMID_GetCarInfo(out), "car");
            ++frames[0];
        }
    }

    /** The positioning thread: one fix east along the street, dispatched, then four location updates. */
    private static void feedFixes(int[] fixes) {
        long end = System.currentTimeMillis() + RUN_MS;
        int tick = 100000;
        while (running(end)) {
            int step = fixes[0] % STEPS;
            int x = STREET_X + step * STEP_X;
            int second = fixes[0] % 60;
            Expect.equal(0, native_QZMID_SetGpsInfo(x, STREET_Y, (byte) 'E', (byte) 'N', (byte) 26, (byte) 6,
                    (byte) 15, (byte) 8, (byte) (fixes[0] / 60 % 60), (byte) second, (byte) 8, (byte) 'A', 36.0, 90.0,
                    0.9, 45.0), "fix set");
            native_QZMID_DispatchGps(tick);
            for (int update = 1; update <= 4; ++update) {
                native_QZMID_SetLocInfo(tick + update * 250);
                native_QZMID_GetManeuverInfo(new Object[1]);
            }
            tick += 1000;
            ++fixes[0];
        }
    }
}
