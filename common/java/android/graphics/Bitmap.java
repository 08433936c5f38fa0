package android.graphics;

import java.nio.ByteBuffer;

/**
 * The gallery libraries' view of a bitmap: a size, a pixel format and the
 * pixels in a direct buffer, rows of width times bytes per pixel, that the
 * native libjnigraphics stand-in locks and reads.
 */
public final class Bitmap {
    /** Pixel formats, numbered as libjnigraphics reports them. */
    public enum Config {
        ALPHA_8(8, 1),
        RGB_565(4, 2),
        ARGB_8888(1, 4);

        final int nativeFormat;
        final int bytesPerPixel;

        Config(int nativeFormat, int bytesPerPixel) {
            this.nativeFormat = nativeFormat;
            this.bytesPerPixel = bytesPerPixel;
        }
    }

    private final int mWidth;
    private final int mHeight;
    private final int mFormat;
    private final Config mConfig;
    private final ByteBuffer mBuffer;
    private boolean mLocked;

    private Bitmap(int width, int height, Config config) {
        mWidth = width;
        mHeight = height;
        mConfig = config;
        mFormat = config.nativeFormat;
        mBuffer = ByteBuffer.allocateDirect(width * height * config.bytesPerPixel);
    }

    public static Bitmap createBitmap(int width, int height, Config config) {
        if (width <= 0 || height <= 0) {
            throw new IllegalArgumentException("width and height must be > 0");
        }
        return new Bitmap(width, height, config);
    }

    public int getWidth() {
        return mWidth;
    }

    public int getHeight() {
        return mHeight;
    }

    public Config getConfig() {
        return mConfig;
    }

    public boolean isLocked() {
        return mLocked;
    }

    /** The pixel as 0xAARRGGBB (ARGB_8888 bitmaps hold R, G, B, A bytes). */
    public int getPixel(int x, int y) {
        int at = (y * mWidth + x) * 4;
        int r = mBuffer.get(at) & 0xFF;
        int g = mBuffer.get(at + 1) & 0xFF;
        int b = mBuffer.get(at + 2) & 0xFF;
        int a = mBuffer.get(at + 3) & 0xFF;
        return (a << 24) | (r << 16) | (g << 8) | b;
    }
}
