package handset.test;

/** Test-only natives: hybrid photos under the root, JPEG decoding, the Android log. */
public final class PhotoFixture {
    private PhotoFixture() {}

    static {
        System.loadLibrary("gallery_photo_fixture");
    }

    /** Empties the test root (HANDSET_ROOT); false when none is set. */
    public static native boolean clearRoot();

    /** Writes a hybrid JPEG (main image of that size) at the system path under the root. */
    public static native boolean writePhoto(String systemPath, int width, int height);

    public static native boolean exists(String systemPath);

    /** {width, height} when libjpeg-turbo decodes the whole file, else null. */
    public static native int[] decodeJpeg(String systemPath);

    /** Starts (or restarts) the log capture. */
    public static native void startLogCapture();

    public static native int logCount();

    public static native boolean logContains(String text);
}
