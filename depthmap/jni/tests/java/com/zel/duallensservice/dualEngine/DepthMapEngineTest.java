package com.zel.duallensservice.dualEngine;

import handset.test.Expect;
import java.util.Arrays;
import java.util.List;

/** Drives the depth map service through its Java class in a real JVM. */
public final class DepthMapEngineTest {
    private static final int DONE = 0x10000000;
    private static final int FAILED = 0x10000001;
    private static final int ABORTED = 0x10000010;
    private static final int COMPUTED = 0x11000000;
    private static int photos = 0;

    private DepthMapEngineTest() {}

    private static String photo(boolean hybrid) {
        String path = "/sdcard/DCIM/Camera/IMG_" + (photos++) + ".jpg";
        DepthFixture.writePhoto(path, hybrid);
        return path;
    }

    private static DepthMapEngine engine() {
        DepthMapEngine e = new DepthMapEngine();
        e._setup(e);
        return e;
    }

    private static void expectEvents(int[] codes, String path, Object ref, String what) {
        List<DepthMapEngine.Event> events = DepthMapEngine.takeEvents();
        Expect.equal(codes.length, events.size(), what + ": event count");
        for (int i = 0; i < codes.length; i++) {
            DepthMapEngine.Event ev = events.get(i);
            Expect.equal(16, ev.what, what + ": message");
            Expect.equal(Integer.toHexString(codes[i]), Integer.toHexString(ev.ext1), what + ": code");
            Expect.equal(0, ev.ext2, what + ": ext2");
            Expect.equal(path, ev.path, what + ": path");
            Expect.isTrue(ev.ref == ref, what + ": the object given to _setup");
        }
    }

    private static void expectRuntime(Runnable call, String message) {
        try {
            call.run();
        } catch (RuntimeException e) {
            Expect.equal(RuntimeException.class, e.getClass(), "exception class");
            Expect.equal(message, e.getMessage(), "exception message");
            return;
        }
        throw new AssertionError("no RuntimeException " + message);
    }

    private static void road() {
        DepthFixture.setProperty("persist.decode.option", "1");  // the software path runs all the same
        String path = photo(true);
        byte[] before = DepthFixture.readFile(path);
        DepthMapEngine e = engine();
        Expect.equal(0, e._setImagePath(path), "prepared");
        Expect.isTrue(e._start(), "_start");
        expectEvents(new int[] {COMPUTED}, path, e, "road");
        byte[] after = DepthFixture.readFile(path);
        Expect.isTrue(after.length > before.length, "the photo carries its depth block");
        Expect.equal("LMVO", new String(Arrays.copyOfRange(after, after.length - 4, after.length)), "trailer");
        Expect.equal(0x000D0042, DepthFixture.tagWord(path), "3D tag word: written, block, parts A and B, warp option 1");
        Expect.isTrue(e._finalize(), "_finalize");

        // The photo already has depth: nothing is decoded or computed.
        DepthMapEngine again = engine();
        Expect.equal(0, again._setImagePath(path), "prepared again");
        Expect.isTrue(again._start(), "_start again");
        expectEvents(new int[] {DONE}, path, again, "depth present");
        Expect.equal(Arrays.toString(after), Arrays.toString(DepthFixture.readFile(path)), "photo unchanged");
        again._finalize();
    }

    private static void edgeCases() {
        DepthMapEngine bare = new DepthMapEngine();
        expectRuntime(bare::_start, "LightDualLens is not exist");
        expectRuntime(() -> bare._setImagePath("/sdcard/none.jpg"), "LightDualLens is not exist");
        expectRuntime(bare::_abort, "LightDualLens is not exist");

        String junk = photo(false);
        DepthMapEngine e = engine();
        Expect.equal(-1, e._setImagePath(junk), "not a hybrid photo");
        Expect.isTrue(e._start(), "_start reports through its event");
        expectEvents(new int[] {FAILED}, junk, e, "start after a failed preparation");
        // A listener that throws loses its event and nothing else: the call
        // returns without an exception pending and the next event arrives.
        DepthMapEngine.throwOnNextEvent = true;
        Expect.isTrue(e._start(), "_start with a listener that throws");
        expectEvents(new int[] {}, junk, e, "the event the listener threw on");
        Expect.isTrue(e._start(), "_start after the listener threw");
        expectEvents(new int[] {FAILED}, junk, e, "the next event");
        Expect.isTrue(e._finalize(), "first _finalize");
        expectRuntime(e::_finalize, "Unable to finalize! No alive depth map obj");

        String path = photo(true);
        byte[] before = DepthFixture.readFile(path);
        DepthMapEngine early = engine();
        Expect.equal(0, early._setImagePath(path), "prepared");
        Expect.isTrue(early._abort(), "_abort before _start");
        expectEvents(new int[] {ABORTED}, path, early, "abort before start");
        early._start();
        expectEvents(new int[] {ABORTED}, path, early, "the abort stays in force");
        Expect.equal(Arrays.toString(before), Arrays.toString(DepthFixture.readFile(path)), "photo unchanged");
        early._finalize();

        // The warp option is copied when an engine is made.
        String first = photo(true);
        String second = photo(true);
        DepthMapEngine made = engine();
        DepthMapEngine._forceWarp(2);
        DepthMapEngine later = engine();
        made._setImagePath(first);
        made._start();
        later._setImagePath(second);
        later._start();
        DepthMapEngine.takeEvents();
        Expect.equal(0x40, DepthFixture.tagWord(first) & 0xE0, "made before: option 1");
        Expect.equal(0x80, DepthFixture.tagWord(second) & 0xE0, "made after: option 2");
        DepthMapEngine._forceWarp(1);
        made._finalize();
        later._finalize();
    }

    private static void abortFromAnotherThread() throws InterruptedException {
        String path = photo(true);
        byte[] before = DepthFixture.readFile(path);
        DepthMapEngine e = engine();
        Expect.equal(0, e._setImagePath(path), "prepared");
        DepthFixture.holdStereo();
        Thread request = new Thread(e::_start);
        request.start();
        while (!DepthFixture.stereoComputing()) {
            Thread.sleep(1);
        }
        Expect.isTrue(e._abort(), "_abort");
        request.join();
        expectEvents(new int[] {ABORTED}, path, e, "abort while computing");
        Expect.equal(Arrays.toString(before), Arrays.toString(DepthFixture.readFile(path)), "photo byte-identical");
        e._finalize();

        DepthMapEngine next = engine();
        Expect.equal(0, next._setImagePath(path), "prepared again");
        next._start();
        expectEvents(new int[] {COMPUTED}, path, next, "a new engine after the abort");
        next._finalize();
    }

    private static void twoEnginesAtOnce() throws InterruptedException {
        String[] paths = {photo(true), photo(true)};
        DepthMapEngine[] engines = {engine(), engine()};
        Thread[] threads = new Thread[2];
        for (int i = 0; i < 2; i++) {
            final int k = i;
            threads[i] = new Thread(() -> {
                Expect.equal(0, engines[k]._setImagePath(paths[k]), "prepared " + k);
                engines[k]._start();
            });
            threads[i].start();
        }
        for (Thread t : threads) {
            t.join();
        }
        List<DepthMapEngine.Event> events = DepthMapEngine.takeEvents();
        Expect.equal(2, events.size(), "one event each");
        for (DepthMapEngine.Event ev : events) {
            Expect.equal(Integer.toHexString(COMPUTED), Integer.toHexString(ev.ext1), "both computed");
        }
        for (DepthMapEngine e : engines) {
            e._finalize();
        }
    }

    private static void finalizeWhileStarting() throws InterruptedException {
        String path = photo(true);
        DepthMapEngine e = engine();
        Expect.equal(0, e._setImagePath(path), "prepared");
        DepthFixture.holdStereo();
        Thread request = new Thread(() -> {
            try {
                e._start();
            } catch (RuntimeException ignored) {
                // Without its listener the engine reports nothing, and _start says so.
            }
        });
        request.start();
        while (!DepthFixture.stereoComputing()) {
            Thread.sleep(1);
        }
        Expect.isTrue(e._finalize(), "_finalize while the request runs");
        DepthFixture.releaseStereo();
        request.join();
        Expect.equal(0, DepthMapEngine.takeEvents().size(), "no event for the finalized engine");
    }

    public static void main(String[] args) throws Exception {
        DepthFixture.makeRoot();
        try {
            road();
            edgeCases();
            abortFromAnotherThread();
            twoEnginesAtOnce();
            finalizeWhileStarting();
        } finally {
            DepthFixture.removeRoot();
        }
        System.out.println("DepthMapEngineTest passed");
    }
}
