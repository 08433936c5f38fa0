package com.quorvel.zemo.navigation.e2e;

/** The writer's synthetic city as the device root, and reference answers taken from the writer's plan. */
final class CityFixture {
    static {
        System.loadLibrary("guidejni_e2e_fixture");
    }

    private CityFixture() {}

    /**
     * Writes the city, its traffic data, configuration and resources under a fresh HANDSET_ROOT, the traffic
     * service at the given "host:port"; the base path to start on.
     */
    static native String write(String trafficServer);

    /** Removes the root and everything in it. */
    static native void remove();

    /**
     * Writes the configuration again for a screen of the size, with the GL flag or without (the city is written for
     * the software frame on 480 x 272); false without a city.
     */
    static native boolean writeConfiguration(int width, int height, boolean gl);

    /** The writer's name of the road nearest the point (1e-6 degree). */
    static native String roadNameAt(int x, int y);

    /** The frame theme's colour (0xRRGGBB) of the writer's class of the road nearest the point, -1 without a city. */
    static native int roadColourAt(int x, int y);

    /** The frame theme's colours (0xRRGGBB): {route, jammed road, car mark}. */
    static native int[] frameColours();

    /** The middle {x, y} of the jammed street's first segment as the writer laid it, null without it. */
    static native int[] jammedStreetMiddle();

    /** The middle {x, y} of the road of a class the GL frame draws (10) as the writer laid it, null without it. */
    static native int[] glClassRoadMiddle();

    /** The current map frame's rows (height x row stride bytes, RGB565), null without a frame. */
    static native byte[] framePixels();

    /** Whether the program's GL ES 1.1 pbuffer, of the size, is current on the calling thread. */
    static native boolean glContext(int width, int height);

    /** The pbuffer's pixels: RGBA rows top-down. */
    static native byte[] glFramePixels();

    /** The engine's screen point {x, y} of a map point on the main map, null when it cannot convert it. */
    static native int[] screenOf(int x, int y);

    /** The names of the writer's POI set. */
    static native String[] poiNames();

    /** The base point {x, y} of the POI set's first block. */
    static native int[] poiCentre();

    /** The traffic platform's logon answer, made by the codec's test encoder. */
    static native byte[] logonAnswer(long validateId);

    /** A data answer of the codec's test encoder: the traffic city's middle street jammed both ways. */
    static native byte[] jamAnswer();

    /** The engine's traffic lines in the jammed state with the main map on that street. */
    static native int jammedLines();
}
