package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.guide.QSoundCallback;
import com.quorvel.zemo.navigation.server.map.QBitmap;
import com.quorvel.zemo.navigation.server.map.QCustomElement;
import com.quorvel.zemo.navigation.server.map.QGetElementCallBack;
import handset.test.Expect;
import java.io.IOException;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;

/**
 * The callbacks as the middleware on the writer's city calls them: prompts of a guided route, spoken on the calling
 * thread or asked for on a native one; day/night and the application's elements asked for by a software frame.
 */
final class CallbackTest {
    private static final int SPOKEN_GUIDANCE = 0xa05;
    private static final int DAY_NIGHT_MODE = 0x500;
    private static final int DAY_NIGHT_NOW = 0x505;
    private static final int AUTOMATIC = 2;
    private static final int MAIN_FRAME = 0;
    private static final int RED = 0xF800;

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

    /** Answers with the lists it holds, as the application does. */
    private static final class Elements extends QGetElementCallBack {
        QCustomElement[] elements;
        QBitmap[] images;
        final List<Thread> calls = new ArrayList<>();

        void answer(QCustomElement[] elements, QBitmap[] images) {
            this.elements = elements;
            this.images = images;
        }

        @Override
        public void pfnGetElement(QCustomElement[] unused, int[] unusedCount) {
            calls.add(Thread.currentThread());
            native_QZMID_SetGetElementList(elements, elements == null ? 0 : elements.length, images,
                    images == null ? 0 : images.length);
        }
    }

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            sound();
            dayNight();
            elements();
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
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

    /** A route guided with spoken guidance on, its first prompt spoken: there is one to repeat. */
    static void guideAndSpeak() {
        Expect.equal(0, native_QZMID_Configs_PutInt(SPOKEN_GUIDANCE, 1), "spoken guidance on");
        GuidanceTest.guideRoute();
        Expect.equal(0, native_QZMID_GetManeuverInfo(new Object[1]), "the next maneuver, spoken");
    }

    private static String kinds(List<Heard> heard) {
        StringBuilder out = new StringBuilder();
        for (Heard h : heard) out.append(h.kind);
        return out.toString();
    }

    /**
     * The guided route's prompt spoken as the maneuver is asked for (kind 0) and asked for again (kind 1) on this
     * thread, then repeated (kind 2) twice on a native thread that stays attached between the two and is detached as
     * it ends; a callback that throws, one replaced and a null one.
     */
    private static void sound() {
        Sound sound = new Sound();
        Expect.equal(0, native_QZMID_SetSoundCallback(sound), "sound registration");
        guideAndSpeak();
        Expect.equal(0, native_QZMID_SpeakNaviSound(), "the prompt spoken again");
        Expect.equal("[0, 0]", Arrays.toString(BridgeFixture.onNativeThread("QZMID_RepeatNaviSound", 2)),
                "repeated twice on a native thread");
        Expect.equal("0122", kinds(sound.heard), "the kind passes unchanged");
        String prompt = sound.heard.get(0).text;
        Expect.isTrue(prompt.contains("右转") && prompt.contains("公里"), "the first turn's prompt, from GBK: " + prompt);
        for (Heard h : sound.heard) Expect.equal(prompt, h.text, "each time the same prompt");
        Expect.isTrue(sound.heard.get(0).thread == Thread.currentThread()
                && sound.heard.get(1).thread == Thread.currentThread(), "the calling thread's own environment");
        Thread nativeThread = sound.heard.get(2).thread;
        Expect.isTrue(nativeThread != Thread.currentThread(), "a native thread reaches Java");
        Expect.isTrue(sound.heard.get(3).thread == nativeThread, "the native thread stays attached between callbacks");
        Expect.isTrue(!nativeThread.isAlive(), "the native thread was detached as it ended");

        sound.fail = true;
        Expect.equal(0, native_QZMID_RepeatNaviSound(), "repeat to a callback that throws");
        sound.fail = false;
        Expect.equal("[0]", Arrays.toString(BridgeFixture.onNativeThread("QZMID_RepeatNaviSound", 1)), "repeat");
        Expect.equal(6, sound.heard.size(), "a callback that throws does not stop the next one");

        Sound second = new Sound();
        Expect.equal(0, native_QZMID_SetSoundCallback(second), "a second registration");
        native_QZMID_RepeatNaviSound();
        Expect.equal(1, second.heard.size(), "the object registered last hears");
        Expect.equal(6, sound.heard.size(), "the replaced object hears no more");
        native_QZMID_SetSoundCallback(null);
        Expect.equal("[0]", Arrays.toString(BridgeFixture.onNativeThread("QZMID_RepeatNaviSound", 1)),
                "the middleware keeps calling");
        Expect.equal(1, second.heard.size(), "a null object makes the callback a no-op");
        native_QZMID_StopGuidance();
    }

    private static int nightNow() {
        int[] out = {-1};
        Expect.equal(0, native_QZMID_Configs_GetInt(DAY_NIGHT_NOW, out), "the day/night in use");
        return out[0];
    }

    /**
     * With the view's day/night automatic, each pre-drawn frame asks the application: mode 0 is day, any other
     * night, on this thread or the drawing one.
     */
    private static void dayNight() {
        Expect.equal(0, native_QZMID_Configs_PutInt(DAY_NIGHT_MODE, AUTOMATIC), "automatic day/night");
        int[][] modes = {{1, 1}, {0, 0}, {5, 1}, {0, 0}, {-1, 1}};
        for (int[] mode : modes) {
            Expect.equal(0, native_QZMID_Configs_SetAutoModeDayNight(mode[0]), "mode " + mode[0]);
            Expect.equal(0, native_QZMID_PreDrawMap(MAIN_FRAME), "a frame pre-drawn");
            Expect.equal(mode[1], nightNow(), "mode " + mode[0] + ": night " + mode[1]);
        }
        native_QZMID_Configs_SetAutoModeDayNight(0);
        Expect.equal("[0]", Arrays.toString(BridgeFixture.onNativeThread("QZMID_DrawMap", 1)), "drawn elsewhere");
        Expect.equal(0, nightNow(), "day, asked from the drawing thread");
        automaticByTheView();
    }

    /**
     * Mode 2 takes the callback away and leaves the word as it was: the view decides by itself, the same after day
     * as after night (asked, the word would have answered day, then night).
     */
    private static void automaticByTheView() {
        int[] byItself = new int[2];
        for (int word = 1; word >= 0; --word) {
            Expect.equal(0, native_QZMID_Configs_SetAutoModeDayNight(1 - word), "the word at " + word);
            Expect.equal(0, native_QZMID_PreDrawMap(MAIN_FRAME), "a frame pre-drawn");
            Expect.equal(1 - word, nightNow(), "the word's answer");
            Expect.equal(0, native_QZMID_Configs_SetAutoModeDayNight(AUTOMATIC), "mode 2");
            Expect.equal(word, BridgeFixture.dayModeWord(), "the word left as it was");
            Expect.equal(0, native_QZMID_PreDrawMap(MAIN_FRAME), "a frame pre-drawn");
            byItself[word] = nightNow();
        }
        Expect.equal(byItself[1], byItself[0], "the view's own answer, not the word's");
        native_QZMID_Configs_SetAutoModeDayNight(0);
    }

    private static byte[] bytes(int n, int first) {
        byte[] out = new byte[n];
        for (int i = 0; i < n; i++) {
            out[i] = (byte) (first + i);
        }
        return out;
    }

    private static byte[] solid(int pixels, int rgb565) {
        byte[] out = new byte[pixels * 2];
        for (int i = 0; i < pixels; i++) {
            out[2 * i] = (byte) rgb565;
            out[2 * i + 1] = (byte) (rgb565 >> 8);
        }
        return out;
    }

    private static byte[] solid8(int n, int value) {
        byte[] out = new byte[n];
        Arrays.fill(out, (byte) value);
        return out;
    }

    private static QBitmap image(int id, int width, int height, int pitch, byte[] pixels, byte[] alpha) {
        return new QBitmap(id, width, height, 2, pitch, 16, 2, pixels, alpha);
    }

    private static void draw(String what) {
        Expect.equal(0, native_QZMID_PreDrawMap(MAIN_FRAME), what + ": pre-drawn");
        Expect.equal(0, native_QZMID_DrawMap(MAIN_FRAME), what + ": drawn");
    }

    private static int[] pixels(int[][] points) {
        int[] out = new int[points.length];
        for (int i = 0; i < points.length; i++) out[i] = BridgeFixture.framePixel(points[i][0], points[i][1]);
        return out;
    }

    /**
     * Each main frame drawn asks the application for its elements, on the thread that draws, and draws the first
     * centred on its point: a 4 x 4 red picture covers 98..101 around 100. Answers the middleware cannot draw (pixels
     * shorter than height x pitch, refused by the bridge; a null element; no image; none at all) leave the frame as
     * it is without elements.
     */
    private static void elements() {
        Elements app = new Elements();
        Expect.equal(0, native_QZMID_SetGetElementCB(app), "element registration");
        int[][] square = {{97, 97}, {98, 98}, {100, 100}, {101, 101}, {102, 102}};
        app.answer(new QCustomElement[0], null);
        draw("no elements");
        int background = BridgeFixture.framePixel(100, 100);
        Expect.isTrue(background >= 0 && background != RED, "the map under the element: " + background);
        int[] bare = pixels(square);

        QBitmap red = image(5, 4, 4, 8, solid(16, RED), solid8(16, 31));
        app.answer(new QCustomElement[] {new QCustomElement(100, 100, 0), new QCustomElement(30, 40, 1)},
                new QBitmap[] {red});
        draw("a red element");
        Expect.equal(Arrays.toString(new int[] {bare[0], RED, RED, RED, bare[4]}), Arrays.toString(pixels(square)),
                "the red picture centred on its point");
        app.answer(new QCustomElement[] {new QCustomElement(100, 100, 0)},
                new QBitmap[] {image(6, 4, 4, 8, solid(16, RED), null)});
        draw("a red element without alpha");
        Expect.equal(Arrays.toString(bare), Arrays.toString(pixels(square)),
                "a picture without alpha reaches the view with none, which draws only pictures that have one");
        // Pixels 1..8 in rows of pitch 4: (0, 0) is bytes 1, 2 and (1, 1) bytes 7, 8, low byte first.
        app.answer(new QCustomElement[] {new QCustomElement(10, 20, 0)},
                new QBitmap[] {image(7, 2, 2, 4, bytes(8, 1), bytes(4, 100))});
        draw("an element of the application's bytes");
        Expect.equal("[513, 2055]", Arrays.toString(pixels(new int[][] {{9, 19}, {10, 20}})),
                "its pixels as the application gave them");

        QBitmap shortRed = image(9, 4, 4, 8, solid(15, RED), solid8(16, 31));
        QCustomElement[][] undrawable = {
            {new QCustomElement(100, 100, 0)},
            {null, new QCustomElement(100, 100, 0)},
            {new QCustomElement(100, 100, -1)},
            {new QCustomElement(100, 100, 4)},
        };
        for (QCustomElement[] elements : undrawable) {
            app.answer(elements, new QBitmap[] {shortRed});
            draw("an element that cannot be drawn");
            Expect.equal(Arrays.toString(bare), Arrays.toString(pixels(square)),
                    "nothing drawn: " + Describe.of(elements));
        }
        Expect.equal(8, app.calls.size(), "asked once a frame");
        for (Thread caller : app.calls) Expect.isTrue(caller == Thread.currentThread(), "asked on the drawing thread");

        app.answer(new QCustomElement[] {new QCustomElement(100, 100, 0)}, new QBitmap[] {red});
        Expect.equal("[0, 0]", Arrays.toString(BridgeFixture.onNativeThread("QZMID_DrawMap", 2)), "drawn elsewhere");
        Expect.equal(10, app.calls.size(), "asked from the native drawing thread");
        Expect.isTrue(app.calls.get(8) != Thread.currentThread() && app.calls.get(9) == app.calls.get(8),
                "one native thread, attached between the frames");
        Expect.equal(RED, BridgeFixture.framePixel(100, 100), "the element drawn there");

        Expect.equal(0, native_QZMID_SetGetElementCB(null), "a null object");
        draw("without an element object");
        Expect.equal(10, app.calls.size(), "a null object is not asked");
        Expect.equal(background, BridgeFixture.framePixel(100, 100), "nothing drawn");
    }
}
