package com.zel.mienblend;

/**
 * What the Java side owns on a handset, for the test: the GL context (a 256 x 256
 * pixel buffer made current on this thread), textures, pixel read-back and PNG
 * files; drawn faces with their 44 points; the engine's error log lines.
 */
final class BlendFixture {
    static {
        System.loadLibrary("faceblend_jvm_fixture");
    }

    private BlendFixture() {}

    static native boolean makeContextCurrent();
    static native int uploadTexture(byte[] rgba, int width, int height);
    /** RGBA of the bound framebuffer, rows bottom first. */
    static native byte[] readPixels(int width, int height);
    /** Variant 0: face 0; 1: the same face geometry on another photo; 2: a turned, smaller face. */
    static native byte[] facePixels(int variant);
    static native byte[] faceSkin(int variant);
    static native int[] facePoints(int variant);
    static native boolean writePng(String path, byte[] rgba, int width, int height);
    static native byte[] readPng(String path);
    static native String outputDir();
    static native void startLogCapture();
    static native void clearLog();
    static native boolean loggedError(String text);
}
