package com.zel.mienblend;

import handset.test.Expect;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.geom.Path2D;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.Arrays;
import javax.imageio.ImageIO;

/** Drives the FaceDetectionLib natives in a JVM with JNI checks on, over the face kit. */
public final class FaceDetectionLibTest {
    private FaceDetectionLibTest() {}

    private static final class Picture {
        final int[] argb;
        final int width;
        final int height;

        Picture(int[] argb, int width, int height) {
            this.argb = argb;
            this.width = width;
            this.height = height;
        }

        /** Rows from `top` down to the bottom. */
        Picture below(int top) {
            return new Picture(Arrays.copyOfRange(argb, top * width, argb.length), width, height - top);
        }
    }

    private static Picture load(String name) throws IOException {
        String root = System.getenv("HANDSET_SOURCE_DIR");
        BufferedImage image = ImageIO.read(new File(root, "HumanEngine/testdata/" + name));
        int w = image.getWidth();
        int h = image.getHeight();
        return new Picture(image.getRGB(0, 0, w, h, null, 0, w), w, h);
    }

    private static void astronaut(Picture photo) {
        int[] box = FaceDetectionLib.getFaceInfo(photo.argb, photo.width, photo.height);
        Expect.isTrue(box != null, "a face on the astronaut photo");
        Expect.equal(4, box.length, "one face");
        Expect.equal(0, FaceDetectionLib.getGlobalError(), "global code");
        int[] points = FaceDetectionLib.getFeaturePoints();
        Expect.equal(88, points.length, "44 points");
        Expect.equal(1, FaceDetectionLib.getFaceNumber(), "faces handled");
        int left = box[0];
        int top = box[1];
        int right = box[2];
        int bottom = box[3];
        Expect.isTrue(right - left > 100 && bottom - top > 100, "box " + Arrays.toString(box));
        // The kit's box runs from the brows to below the mouth: the eyes, nose and
        // mouth (points 0 to 24) lie in it, the jaw, chin and forehead points
        // around it, and the forehead points above the eyes.
        int eyeTop = Math.min(points[2 * 3 + 1], points[2 * 8 + 1]);
        int marginX = (right - left) / 2;
        int marginY = (bottom - top) / 2;
        for (int k = 0; k < 44; k++) {
            int x = points[2 * k];
            int y = points[2 * k + 1];
            String which = "point " + k + " (" + x + ", " + y + ") in " + Arrays.toString(box);
            if (k <= 24) {
                Expect.isTrue(x >= left && x <= right && y >= top && y <= bottom, which);
            }
            Expect.isTrue(x >= left - marginX && x <= right + marginX && y >= top - marginY && y <= bottom + marginY,
                    which + " near the box");
            if (k >= 40) {
                Expect.isTrue(y < eyeTop, which + " above the eyes");
            }
        }
        Expect.equal(0, FaceDetectionLib.getFaceErrors()[0], "face code");
        Expect.equal(null, FaceDetectionLib.getFaceErrors(), "the codes are handed out once");
        float yaw = FaceDetectionLib.getFaceAngleYaw()[0];
        float pitch = FaceDetectionLib.getFaceAnglePitch()[0];
        System.out.println("FaceDetectionLibTest: astronaut yaw " + yaw + ", pitch " + pitch);
        // The estimator reads the face plane's slant from how far the nose tip
        // (point 12) lies from the nose base it averages from the wings, the
        // lower nose sides and the nose bottom (13-16 and 11). On a frontal
        // photo the tip still shows about 4 px above that base and 1-2 px to
        // one side (this face measures yaw -11, pitch 21): with the estimator's
        // nose-to-face ratio of 0.18 each pixel of it is about 5 degrees, so
        // the bounds leave one to two pixels of landmark noise.
        Expect.isTrue(Math.abs(yaw) < 15, "yaw of a frontal face: " + yaw);
        Expect.isTrue(pitch > 0 && pitch < 30, "pitch of a frontal face with the tip above the nose base: " + pitch);
        Expect.equal(null, FaceDetectionLib.getFaceAngleYaw(), "the yaws are handed out once");

        // The hair mask from those points: a mask of the picture's size, nothing
        // inside the face between the eyes and the mouth.
        byte[] mask = FaceDetectionLib.getHairMask(photo.argb, photo.width, photo.height, points);
        Expect.equal(photo.width * photo.height, mask.length, "mask size");
        int nose = points[2 * 11 + 1] * photo.width + points[2 * 11];
        Expect.equal((byte) 0, mask[nose], "no hair at the nose");
        Expect.equal(null, FaceDetectionLib.getHairMask(photo.argb, photo.width, photo.height, Arrays.copyOf(points, 40)),
                "too few feature ints");
        Expect.equal(null, FaceDetectionLib.getHairMask(Arrays.copyOf(photo.argb, 10), photo.width, photo.height, points),
                "too few pixels");
        Expect.equal(null, FaceDetectionLib.getHairMask(null, photo.width, photo.height, points), "no picture");
        Expect.equal(null, FaceDetectionLib.getHairMask(photo.argb, photo.width, photo.height, null), "no points");

        // Cut just above the brows: the forehead points fall above the picture.
        int browTop = Math.min(points[2 * 25 + 1], points[2 * 29 + 1]);
        Picture cut = photo.below(browTop - 4);
        Expect.isTrue(FaceDetectionLib.getFaceInfo(cut.argb, cut.width, cut.height) != null, "the cut face is found");
        int[] cutPoints = FaceDetectionLib.getFeaturePoints();
        Expect.equal(11, FaceDetectionLib.getFaceErrors()[0], "a forehead point above the picture");
        Expect.equal(88, cutPoints.length, "the points still come back");
        Expect.isTrue(cutPoints[2 * 40 + 1] < 0 || cutPoints[2 * 43 + 1] < 0 || cutPoints[2 * 41 + 1] < 0
                || cutPoints[2 * 42 + 1] < 0, "a forehead point is negative");
    }

    /** The kit's 40 points of a drawn head, in face units (x from -1 to 1 across, y from -1 to 1 down). */
    private static final float[][] ROLES = {
        {-0.40f, -0.15f}, {-0.22f, -0.15f}, {-0.58f, -0.15f}, {-0.40f, -0.22f}, {-0.40f, -0.08f},
        {0.40f, -0.15f}, {0.22f, -0.15f}, {0.58f, -0.15f}, {0.40f, -0.22f}, {0.40f, -0.08f},
        {0.00f, -0.30f}, {0.00f, 0.20f}, {0.00f, -0.05f}, {-0.08f, 0.18f}, {0.08f, 0.18f},
        {-0.16f, 0.14f}, {0.16f, 0.14f}, {-0.10f, -0.05f}, {0.10f, -0.05f}, {-0.30f, 0.45f},
        {0.30f, 0.45f}, {0.00f, 0.38f}, {0.00f, 0.55f}, {0.00f, 0.44f}, {0.00f, 0.48f},
        {-0.40f, -0.38f}, {-0.40f, -0.30f}, {-0.15f, -0.32f}, {-0.68f, -0.30f}, {0.40f, -0.38f},
        {0.40f, -0.30f}, {0.15f, -0.32f}, {0.68f, -0.30f}, {0.00f, 0.95f}, {-0.45f, 0.80f},
        {0.45f, 0.80f}, {-0.85f, 0.20f}, {0.85f, 0.20f}, {-0.98f, -0.15f}, {0.98f, -0.15f},
    };

    /** A skin ellipse under a dark hair cap on a warm wall; the hair mask covers the cap, not the face. */
    private static void drawnHead() {
        int w = 320;
        int h = 360;
        int cx = 160;
        int cy = 200;
        int a = 80;
        int b = 104;
        BufferedImage image = new BufferedImage(w, h, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = image.createGraphics();
        g.setColor(new Color(230, 200, 150));
        g.fillRect(0, 0, w, h);
        g.setColor(new Color(40, 30, 25));
        int hairA = a * 11 / 10;
        int hairB = b * 9 / 10;
        g.fillOval(cx - hairA, cy - b / 3 - hairB, 2 * hairA, 2 * hairB);
        g.setColor(new Color(220, 170, 140));
        g.fillOval(cx - a, cy - b, 2 * a, 2 * b);
        g.dispose();
        int[] argb = image.getRGB(0, 0, w, h, null, 0, w);
        int[] points = new int[88];
        for (int k = 0; k < 40; k++) {
            points[2 * k] = cx + (int) (ROLES[k][0] * a);
            points[2 * k + 1] = cy + (int) (ROLES[k][1] * b);
        }
        byte[] mask = FaceDetectionLib.getHairMask(argb, w, h, points);
        Expect.equal(w * h, mask.length, "mask size");

        Path2D face = new Path2D.Double();
        int[] polygon = {2, 19, 22, 20, 7, 8, 3};
        face.moveTo(points[2 * polygon[0]], points[2 * polygon[0] + 1]);
        for (int i = 1; i < polygon.length; i++) {
            face.lineTo(points[2 * polygon[i]], points[2 * polygon[i] + 1]);
        }
        face.closePath();
        int headTop = (int) (cy - 0.38f * b - 0.55f * (0.95f + 0.38f) * b);
        int hair = 0;
        int covered = 0;
        int deepInFace = 0;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int i = y * w + x;
                boolean set = mask[i] != 0;
                double hx = (x - cx) / (double) hairA;
                double hy = (y - (cy - b / 3)) / (double) hairB;
                double sx = (x - cx) / (double) a;
                double sy = (y - cy) / (double) b;
                // Hair well inside the cap, away from the skin, within the head region.
                if (hx * hx + hy * hy < 0.9 && sx * sx + sy * sy > 1.1 && y > headTop + 2 && y < cy) {
                    hair++;
                    if (set) {
                        covered++;
                    }
                }
                if (set && face.contains(x - 3, y - 3, 6, 6)) {
                    deepInFace++;
                }
            }
        }
        Expect.isTrue(hair > 2000, "hair pixels in the head region: " + hair);
        Expect.isTrue(covered * 10 > hair * 9, "hair covered: " + covered + " of " + hair);
        Expect.equal(0, deepInFace, "mask pixels well inside the face polygon");
        System.out.println("FaceDetectionLibTest: drawn head, " + covered + " of " + hair + " hair pixels masked");
    }

    public static void main(String[] args) throws IOException {
        drawnHead();
        Picture photo = load("astronaut_front_640x480.jpg");
        astronaut(photo);

        // A picture without a face.
        int[] plain = new int[320 * 240];
        for (int i = 0; i < plain.length; i++) {
            int v = (i % 320) * 255 / 320;
            plain[i] = 0xFF000000 | (v << 16) | (v << 8) | v;
        }
        Expect.equal(null, FaceDetectionLib.getFaceInfo(plain, 320, 240), "no face");
        Expect.equal(7, FaceDetectionLib.getGlobalError(), "no face code");
        Expect.equal(null, FaceDetectionLib.getFeaturePoints(), "no points without a detection");
        Expect.equal(null, FaceDetectionLib.getFaceErrors(), "no codes without points");

        // Arrays that do not hold the picture are refused.
        Expect.equal(null, FaceDetectionLib.getFaceInfo(null, 320, 240), "no picture");
        Expect.equal(null, FaceDetectionLib.getFaceInfo(Arrays.copyOf(plain, 100), 320, 240), "short picture");
        Expect.equal(null, FaceDetectionLib.getFaceInfo(plain, 0, 240), "no width");

        // A refused picture ends the last one's detection: no points of its face.
        int[][] refused = {null, Arrays.copyOf(plain, 100), plain};
        int[] widths = {320, 320, 0};
        for (int k = 0; k < refused.length; k++) {
            Expect.isTrue(FaceDetectionLib.getFaceInfo(photo.argb, photo.width, photo.height) != null, "the face again");
            Expect.equal(null, FaceDetectionLib.getFaceInfo(refused[k], widths[k], 240), "refused picture " + k);
            Expect.equal(null, FaceDetectionLib.getFeaturePoints(), "no points after refused picture " + k);
        }
        System.out.println("FaceDetectionLibTest: all checks passed");
    }
}
