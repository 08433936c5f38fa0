package com.zel.duallensservice.dualEngine;

/** Test natives: a temporary root, stereo photos in it, files, properties, the stereo engine's hold. */
final class DepthFixture {
    static {
        System.loadLibrary("depthmap_jvm_fixture");
    }

    private DepthFixture() {}

    /** Makes a temporary root and points HANDSET_ROOT at it; returns its folder. */
    static native String makeRoot();
    /** Removes the root makeRoot made, with everything in it. */
    static native void removeRoot();
    /** Writes a dual-camera photo of rotation type 0 at the device path (false: bytes that are no photo). */
    static native void writePhoto(String path, boolean hybrid);
    static native byte[] readFile(String path);
    /** The maker block's 3D tag word of the photo at the device path. */
    static native int tagWord(String path);
    static native void setProperty(String key, String value);
    /** The stereo engine's next computation waits until an abort. */
    static native void holdStereo();
    static native boolean stereoComputing();
    static native void releaseStereo();
}
