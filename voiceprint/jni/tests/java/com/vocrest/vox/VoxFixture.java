package com.vocrest.vox;

/** Test-only natives: the generated model resources and spoken takes. */
public final class VoxFixture {
    static {
        System.loadLibrary("voxprint_jvm_fixture");
    }

    private VoxFixture() {}

    /** A generated resource file ("vxUBMRes" or "vxHMMRes") of a case folder; null when missing. */
    public static native byte[] resource(String folder, String name);
    /** The pass phrase the trained resources know. */
    public static native String phrase();
    /** Enrolment take 0..4 of a voice, at varied speed and pitch; 16-bit little-endian samples at 16 kHz. */
    public static native byte[] enrolmentTake(String voice, int index);
    /** A take of a voice at a speed and pitch no enrolment take has. */
    public static native byte[] verificationTake(String voice);
}
