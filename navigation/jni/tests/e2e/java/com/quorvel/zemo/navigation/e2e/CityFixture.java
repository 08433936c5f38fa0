package com.quorvel.zemo.navigation.e2e;

/** The writer's synthetic city as the device root, and reference answers taken from the writer's plan. */
final class CityFixture {
    static {
        System.loadLibrary("guidejni_e2e_fixture");
    }

    private CityFixture() {}

    /** Writes the city, its configuration and resources under a fresh HANDSET_ROOT; the base path to start on. */
    static native String write();

    /** Removes the root and everything in it. */
    static native void remove();

    /** The writer's name of the road nearest the point (1e-6 degree). */
    static native String roadNameAt(int x, int y);

    /** The names of the writer's POI set. */
    static native String[] poiNames();

    /** The base point {x, y} of the POI set's first block. */
    static native int[] poiCentre();
}
