package com.quorvel.zemo.navigation.e2e;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.map.QBitmap;
import com.quorvel.zemo.navigation.server.map.QMapView;
import handset.test.Expect;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.io.UncheckedIOException;
import javax.imageio.ImageIO;

/**
 * A map frame drawn through the bridge's frame natives at the street level: the software frame's pixels in a Java
 * array decoded from RGB565, or the GL ES frame read back from the pbuffer; written as a PNG (under
 * GUIDEJNI_E2E_FRAMES when set) and looked up where the engine's own coordinate conversion puts a map point.
 */
final class MapFrame {
    private static final int MAIN_MAP = 0;
    private static final int STREET_LEVEL = 7;  // about 5.6 m a pixel

    private final int width;
    private final int height;
    private final int[] rgb;

    private MapFrame(int width, int height, int[] rgb) {
        this.width = width;
        this.height = height;
        this.rgb = rgb;
    }

    /** Pre-draws and draws the main map frame at the street level, then reads it from the frame bitmap. */
    static MapFrame draw(String name) {
        QBitmap geometry = drawMainMap();
        byte[] rows = CityFixture.framePixels();
        Expect.isTrue(rows != null && rows.length == geometry.cyHeight * geometry.cbyPicth,
                "the frame's rows: " + (rows == null ? "none" : rows.length));
        MapFrame frame = new MapFrame(geometry.cxWidth, geometry.cyHeight,
                decode565(rows, geometry.cxWidth, geometry.cyHeight, geometry.cbyPicth));
        frame.save(name);
        return frame;
    }

    /**
     * Pre-draws and draws the main map frame at the street level on the GL path, then reads it back from the
     * pbuffer, each colour kept to RGB565's precision as the software frame keeps it.
     */
    static MapFrame drawGl(String name) {
        QBitmap geometry = drawMainMap();
        byte[] rgba = CityFixture.glFramePixels();
        Expect.isTrue(rgba != null && rgba.length == geometry.cxWidth * geometry.cyHeight * 4,
                "the pbuffer holds the frame: " + (rgba == null ? "none" : rgba.length));
        int[] rgb = new int[geometry.cxWidth * geometry.cyHeight];
        for (int i = 0; i < rgb.length; ++i) {
            rgb[i] = ((rgba[4 * i] & 0xf8) << 16 | (rgba[4 * i + 1] & 0xfc) << 8 | rgba[4 * i + 2] & 0xf8);
        }
        MapFrame frame = new MapFrame(geometry.cxWidth, geometry.cyHeight, rgb);
        frame.save(name);
        return frame;
    }

    /** The main map at the street level pre-drawn and drawn; the frame's geometry. */
    private static QBitmap drawMainMap() {
        Expect.equal(0, native_QZMID_ZoomTo(STREET_LEVEL), "the street level");
        Expect.equal(0, native_QZMID_PreDrawMap(MAIN_MAP), "main map pre-drawn");
        Expect.equal(0, native_QZMID_DrawMap(MAIN_MAP), "main map drawn");
        Object[] out = new Object[1];
        Expect.equal(0, native_QZMID_GetMapView(out), "the frame's geometry");
        return ((QMapView) out[0]).v4;
    }

    /** 0xRRGGBB of each pixel from little-endian RGB565 rows. */
    private static int[] decode565(byte[] rows, int width, int height, int stride) {
        int[] rgb = new int[width * height];
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int at = y * stride + 2 * x;
                int p = (rows[at] & 0xff) | (rows[at + 1] & 0xff) << 8;
                rgb[y * width + x] = (p >> 11 & 31) << 19 | (p >> 5 & 63) << 10 | (p & 31) << 3;
            }
        }
        return rgb;
    }

    private void save(String name) {
        String folder = System.getenv("GUIDEJNI_E2E_FRAMES");
        if (folder == null) return;
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        image.setRGB(0, 0, width, height, rgb, 0, width);
        File file = new File(folder, name + ".png");
        file.getParentFile().mkdirs();
        try {
            Expect.isTrue(ImageIO.write(image, "png", file), "a PNG writer");
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** 0xRRGGBB of the frame where the engine puts the map point (1e-6 degree); -1 off the frame. */
    int at(int x, int y) {
        int[] screen = CityFixture.screenOf(x, y);
        Expect.isTrue(screen != null, "the engine converts " + x + "," + y);
        return screen[0] < 0 || screen[1] < 0 || screen[0] >= width || screen[1] >= height ? -1
                : rgb[screen[1] * width + screen[0]];
    }

    /** Expects the colour where the engine puts the map point. */
    void expect(int colour, int x, int y, String what) {
        Expect.equal(String.format("%06x", colour), String.format("%06x", at(x, y)), what + " at " + x + "," + y);
    }
}
