package handset.test;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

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

    /**
     * Makes the frame header (the first baseline SOF marker) of the photo at the system path under the root claim
     * {@code side} x {@code side} pixels; the image data stays as written.
     */
    public static void claimFrameSide(String systemPath, int side) throws IOException {
        Path path = Paths.get(System.getenv("HANDSET_ROOT"), systemPath);
        byte[] bytes = Files.readAllBytes(path);
        for (int i = 2; i + 9 < bytes.length; i++) {
            if ((bytes[i] & 0xFF) == 0xFF && (bytes[i + 1] & 0xFF) == 0xC0) {
                for (int k : new int[] {i + 5, i + 7}) {
                    bytes[k] = (byte) (side >> 8);
                    bytes[k + 1] = (byte) (side & 0xFF);
                }
                break;
            }
        }
        Files.write(path, bytes);
    }
}
