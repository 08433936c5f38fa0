package com.zel.duallensservice.dualEngine;

import java.util.ArrayList;
import java.util.List;

/** The Java class the depth map service serves, with only what its natives use. */
public class DepthMapEngine {
    static {
        System.loadLibrary("depthmapjni");
        _init();
    }

    /** One event as postEventFromNative received it. */
    public static final class Event {
        public final Object ref;
        public final int what;
        public final int ext1;
        public final int ext2;
        public final String path;

        Event(Object ref, int what, int ext1, int ext2, String path) {
            this.ref = ref;
            this.what = what;
            this.ext1 = ext1;
            this.ext2 = ext2;
            this.path = path;
        }
    }

    private static final List<Event> EVENTS = new ArrayList<>();

    @SuppressWarnings("unused")
    private int mNativeContext;

    private static native void _init();
    public native void _setup(Object ref);
    public native int _setImagePath(String path);
    public native boolean _finalize();
    public native boolean _start();
    public native boolean _abort();
    public static native void _forceWarp(int option);

    /** The next event throws out of the listener instead of being recorded. */
    public static volatile boolean throwOnNextEvent = false;

    @SuppressWarnings("unused")
    private static void postEventFromNative(Object ref, int what, int ext1, int ext2, String path) {
        if (throwOnNextEvent) {
            throwOnNextEvent = false;
            throw new IllegalStateException("listener failed");
        }
        synchronized (EVENTS) {
            EVENTS.add(new Event(ref, what, ext1, ext2, path));
        }
    }

    /** The events posted since the last call, in order. */
    public static List<Event> takeEvents() {
        synchronized (EVENTS) {
            List<Event> taken = new ArrayList<>(EVENTS);
            EVENTS.clear();
            return taken;
        }
    }
}
