package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.StartupTest.GBK;
import static com.quorvel.zemo.navigation.engine.SeamedFixture.expectCalls;

import com.quorvel.zemo.navigation.server.guide.QSoundCallback;
import com.quorvel.zemo.navigation.server.map.QBitmap;
import com.quorvel.zemo.navigation.server.map.QCustomElement;
import com.quorvel.zemo.navigation.server.map.QGetElementCallBack;
import com.quorvel.zemo.navigation.server.poi.QPoiBlCallback;
import handset.test.Expect;
import java.io.IOException;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;

/** The four callbacks, called as the middleware calls them: on the native call's thread or a native one. */
final class CallbackTest {
    private CallbackTest() {}

    /** What one callback saw. */
    private static final class Heard {
        final String text;
        final int kind;
        final Thread thread;

        Heard(String text, int kind) {
            this.text = text;
            this.kind = kind;
            this.thread = Thread.currentThread();
        }
    }

    private static final class Sound extends QSoundCallback {
        final List<Heard> heard = new ArrayList<>();
        boolean fail;

        @Override
        public void pSoundFun(String text, int kind) {
            heard.add(new Heard(text, kind));
            if (fail) {
                throw new IllegalStateException("the application's callback failed");
            }
        }
    }

    private static final class PoiData extends QPoiBlCallback {
        final List<Heard> heard = new ArrayList<>();

        @Override
        public void GetPoiDataFun(int a, int b) {
            heard.add(new Heard(a + "," + b, 0));
        }
    }

    /** Answers with the lists it holds, as the application does. */
    private static final class Elements extends QGetElementCallBack {
        QCustomElement[] elements;
        int elementCount;
        QBitmap[] images;
        int imageCount;
        Thread thread;

        void answer(QCustomElement[] elements, QBitmap[] images) {
            this.elements = elements;
            this.elementCount = elements == null ? 0 : elements.length;
            this.images = images;
            this.imageCount = images == null ? 0 : images.length;
        }

        @Override
        public void pfnGetElement(QCustomElement[] unused, int[] unusedCount) {
            thread = Thread.currentThread();
            NativeGuideJni.native_QZMID_SetGetElementList(elements, elementCount, images, imageCount);
        }
    }

    static void run() {
        sound();
        poiData();
        dayNight();
        elements();
        exitAfterNativeThreadCallback();
    }

    /**
     * A JVM whose main returns after a callback from a native thread exits: it waits for every thread still
     * attached. The wait only tells a hang from an exit, however slow the machine.
     */
    private static void exitAfterNativeThreadCallback() {
        String java = Paths.get(System.getProperty("java.home"), "bin", "java").toString();
        ProcessBuilder child = new ProcessBuilder(java, "-Xcheck:jni", "-ea",
                "-Djava.library.path=" + System.getProperty("java.library.path"),
                "-cp", System.getProperty("java.class.path"), CallbackThenExit.class.getName()).inheritIO();
        try {
            long start = System.nanoTime();
            Process process = child.start();
            boolean exited = process.waitFor(60, TimeUnit.SECONDS);
            if (!exited) {
                process.destroyForcibly();
            }
            Expect.isTrue(exited, "the JVM exits after a native thread called back");
            Expect.equal(0, process.exitValue(), "the JVM's exit status");
            System.out.println("guidejni: a JVM with a native thread's callback ran and exited in "
                    + (System.nanoTime() - start) / 1_000_000 + " ms");
        } catch (IOException | InterruptedException e) {
            throw new AssertionError(e);
        }
    }

    private static void sound() {
        SeamedFixture.reset();
        Sound sound = new Sound();
        Expect.equal(0, NativeGuideJni.native_QZMID_SetSoundCallback(sound), "sound registration");
        expectCalls("the bridge's speech callback is registered", "QZMID_SetSoundCallback(set)");
        byte[] prompt = "前方200米右转".getBytes(GBK);
        Expect.isTrue(SeamedFixture.callSound(prompt, 7, false, 1), "sound callback registered");
        Expect.isTrue(SeamedFixture.callSound(prompt, 16, true, 2), "sound callback registered");
        Expect.equal(3, sound.heard.size(), "three prompts heard");
        Expect.equal("前方200米右转", sound.heard.get(0).text, "GBK prompt decoded");
        Expect.equal(Arrays.asList(7, 16, 16),
                Arrays.asList(sound.heard.get(0).kind, sound.heard.get(1).kind, sound.heard.get(2).kind),
                "the kind passes unchanged");
        Expect.isTrue(sound.heard.get(0).thread == Thread.currentThread(), "the calling thread's own environment");
        Thread nativeThread = sound.heard.get(1).thread;
        Expect.isTrue(nativeThread != Thread.currentThread(), "a native thread reaches Java");
        Expect.isTrue(sound.heard.get(2).thread == nativeThread, "the native thread stays attached between callbacks");
        Expect.isTrue(!nativeThread.isAlive(), "the native thread was detached as it ended");

        sound.fail = true;
        SeamedFixture.callSound(prompt, 1, false, 1);
        sound.fail = false;
        SeamedFixture.callSound(prompt, 2, true, 1);
        Expect.equal(5, sound.heard.size(), "a callback that throws does not stop the next one");

        Sound second = new Sound();
        NativeGuideJni.native_QZMID_SetSoundCallback(second);
        SeamedFixture.callSound(prompt, 1, false, 1);
        Expect.equal(1, second.heard.size(), "the object registered last hears");
        Expect.equal(5, sound.heard.size(), "the replaced object hears no more");
        NativeGuideJni.native_QZMID_SetSoundCallback(null);
        Expect.isTrue(SeamedFixture.callSound(prompt, 1, true, 1), "the middleware keeps calling");
        Expect.equal(1, second.heard.size(), "a null object makes the callback a no-op");
    }

    private static void poiData() {
        SeamedFixture.reset();
        PoiData poi = new PoiData();
        Expect.equal(0, NativeGuideJni.native_QZMID_SetCallbackFun(poi), "POI data registration");
        expectCalls("the POI data callback is registered", "QZMID_SetCallbackFun(set)");
        SeamedFixture.callPoiData(false);
        SeamedFixture.callPoiData(true);
        Expect.equal(2, poi.heard.size(), "both calls reach Java");
        Expect.equal("0,0", poi.heard.get(1).text, "called with (0, 0)");
        Expect.isTrue(poi.heard.get(1).thread != Thread.currentThread(), "from the native thread too");
        NativeGuideJni.native_QZMID_SetCallbackFun(null);
        SeamedFixture.callPoiData(false);
        Expect.equal(2, poi.heard.size(), "a null object makes the callback a no-op");
    }

    private static void dayNight() {
        SeamedFixture.reset();
        Expect.equal(0, NativeGuideJni.native_QZMID_Configs_SetAutoModeDayNight(0), "day");
        Expect.equal(1, SeamedFixture.callDayNight(), "mode 0: the middleware sees day");
        NativeGuideJni.native_QZMID_Configs_SetAutoModeDayNight(1);
        Expect.equal(0, SeamedFixture.callDayNight(), "mode 1: night");
        NativeGuideJni.native_QZMID_Configs_SetAutoModeDayNight(5);
        Expect.equal(0, SeamedFixture.callDayNight(), "any mode but 0: night");
        expectCalls("each mode registers the callback", "QZMID_SetDayNightModeCallback(set)",
                "QZMID_SetDayNightModeCallback(set)", "QZMID_SetDayNightModeCallback(set)");
        NativeGuideJni.native_QZMID_Configs_SetAutoModeDayNight(2);
        Expect.equal(null, SeamedFixture.callDayNight(), "mode 2: no callback");
        expectCalls("mode 2 clears the callback", "QZMID_SetDayNightModeCallback(null)");
    }

    private static byte[] bytes(int n, int first) {
        byte[] out = new byte[n];
        for (int i = 0; i < n; i++) {
            out[i] = (byte) (first + i);
        }
        return out;
    }

    private static QBitmap image(int id, int width, int height, int pitch, byte[] pixels, byte[] alpha) {
        return new QBitmap(id, width, height, 2, pitch, 16, 2, pixels, alpha);
    }

    /** What the middleware read of element i: the fields, then whether pixels and alpha were there. */
    private static String seen(Object[] records, int i) {
        Object[] record = (Object[]) records[i];
        return Arrays.toString((int[]) record[0]) + " pixels " + Arrays.toString((byte[]) record[1]) + " alpha "
                + Arrays.toString((byte[]) record[2]);
    }

    private static void elements() {
        SeamedFixture.reset();
        Elements app = new Elements();
        Expect.equal(0, NativeGuideJni.native_QZMID_SetGetElementCB(app), "element registration");
        expectCalls("the element callback is registered", "QZMID_SetGetElementCB(set)");

        QBitmap[] images = {
            image(7, 2, 2, 4, bytes(8, 1), bytes(4, 100)),
            image(8, 1, 1, 2, bytes(2, 50), null),
            null,
            image(9, 2, 2, 4, bytes(7, 1), bytes(4, 1)),
        };
        QCustomElement[] elements = {
            new QCustomElement(10, 20, 0), new QCustomElement(30, 40, 1), null, new QCustomElement(50, 60, -1),
            new QCustomElement(70, 80, 4), new QCustomElement(90, 95, 2), new QCustomElement(1, 2, 3),
        };
        app.answer(elements, images);
        for (boolean onNewThread : new boolean[] {false, true}) {
            Object[] seen = SeamedFixture.callGetElement(onNewThread);
            Expect.equal(elements.length, seen.length, "one record per element");
            Expect.equal("[10, 20, 1, 7, 2, 2, 2, 4, 16, 2] pixels [1, 2, 3, 4, 5, 6, 7, 8] alpha [100, 101, 102, 103]",
                    seen(seen, 0), "image copied with its format's ordinal");
            Expect.equal("[30, 40, 1, 8, 1, 1, 2, 2, 16, 2] pixels [50, 51] alpha null", seen(seen, 1),
                    "an image without alpha");
            Expect.equal("[0, 0, 0, 0, 0, 0, 0, 0, 0, 0] pixels null alpha null", seen(seen, 2), "a null element");
            Expect.equal("[50, 60, 0, 0, 0, 0, 0, 0, 0, 0] pixels null alpha null", seen(seen, 3), "index -1: no image");
            Expect.equal("[70, 80, 0, 0, 0, 0, 0, 0, 0, 0] pixels null alpha null", seen(seen, 4),
                    "an index past the images: no image");
            Expect.equal("[90, 95, 1, 0, 0, 0, 0, 0, 0, 0] pixels null alpha null", seen(seen, 5),
                    "a null image: a record without pixels");
            Expect.equal("[1, 2, 1, 9, 2, 2, 2, 4, 16, 2] pixels null alpha null", seen(seen, 6),
                    "pixels shorter than height x pitch are refused");
            Expect.isTrue((app.thread != Thread.currentThread()) == onNewThread, "called on the middleware's thread");
        }

        app.answer(new QCustomElement[] {new QCustomElement(5, 6, -1), new QCustomElement(7, 8, -1)}, null);
        Object[] seen = SeamedFixture.callGetElement(true);
        Expect.equal(2, seen.length, "the next call replaces the element array");
        Expect.equal("[7, 8, 0, 0, 0, 0, 0, 0, 0, 0] pixels null alpha null", seen(seen, 1),
                "no images: every element without one");

        app.answer(new QCustomElement[0], images);
        Expect.equal(null, SeamedFixture.callGetElement(false), "no elements: the outputs stay as they were");
        NativeGuideJni.native_QZMID_SetGetElementCB(null);
        app.answer(elements, images);
        Expect.equal(null, SeamedFixture.callGetElement(false), "a null object: the outputs stay as they were");
    }
}
