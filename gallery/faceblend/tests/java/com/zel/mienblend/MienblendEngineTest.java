package com.zel.mienblend;

import handset.test.Expect;
import java.util.Arrays;
import java.util.function.Supplier;

/** Drives the MienblendEngine natives in a JVM with JNI checks on, on Mesa's GLES 2.0. */
public final class MienblendEngineTest {
    private static final int SIDE = 256;
    private static final MienblendEngine ENGINE = new MienblendEngine();

    private MienblendEngineTest() {}

    private static final class NotReady {
        final String name;
        final boolean rendererForm;
        final Supplier<Object> call;
        final Object expected;

        NotReady(String name, boolean rendererForm, Supplier<Object> call, Object expected) {
            this.name = name;
            this.rendererForm = rendererForm;
            this.call = call;
            this.expected = expected;
        }
    }

    private static Supplier<Object> run(Runnable r) {
        return () -> {
            r.run();
            return null;
        };
    }

    private static void everyNativeBeforeInitCommon() {
        MienblendEngine e = ENGINE;
        NotReady[] table = {
            new NotReady("render", false, run(e::render), null),
            new NotReady("setViewSize", false, run(() -> e.setParentSize(100, 100)), null),
            new NotReady("setMixRatio", false, run(() -> e.setMixRatio(0.5f)), null),
            new NotReady("getMixRatio", false, e::getMixRatio, -1.0f),
            new NotReady("Destroy", false, run(e::Destroy), null),
            new NotReady("switchWireframe", false, run(() -> e.switchWireframe(true)), null),
            new NotReady("prepareSaveImage", false, run(() -> e.prepareSaveImage(10, 10)), null),
            new NotReady("finishSaveImage", false, run(e::finishSaveImage), null),
            new NotReady("setColorMapTexture", true, run(() -> e.setColorMapTexture(1)), null),
            new NotReady("setFaceMapTexture", true, run(() -> e.setFaceMapTexture(1)), null),
            new NotReady("translateImage", true, () -> e.translateImage(0.1f, 0), false),
            new NotReady("scaleImage", true, () -> e.scaleImage(2), false),
            new NotReady("setScalePivot", true, run(() -> e.setScalePivot(0, 0)), null),
            new NotReady("setZoomBoundMax", true, run(() -> e.setZoomBoundMax(4)), null),
            new NotReady("setZoomBoundMin", true, run(() -> e.setZoomBoundMin(1)), null),
            new NotReady("getZoomBoundMax", true, e::getZoomBoundMax, -1.0f),
            new NotReady("getZoomBoundMin", true, e::getZoomBoundMin, -1.0f),
            new NotReady("setFaceConstrains", true, run(() -> e.setFaceConstrains(0, 0, 0, 0, 1)), null),
            new NotReady("getAngleBound", true, e::getAngleBound, -1.0f),
            new NotReady("getEyebrowBound", true, e::getEyebrowBound, -1.0f),
            new NotReady("getFaceLightBound", true, e::getFaceLightBound, -1.0f),
        };
        for (NotReady n : table) {
            BlendFixture.clearLog();
            Expect.equal(n.expected, n.call.get(), n.name + " before initCommon");
            String who = n.rendererForm ? "Renderer" : "Mienblend";
            Expect.isTrue(BlendFixture.loggedError(n.name + " fail - " + who + " is not ready, " + n.name
                    + " operation will be cancelled"), n.name + " logs that it is not ready");
        }
    }

    private static byte[] colorMap() {
        byte[] map = new byte[SIDE * SIDE * 4];
        for (int t = 0; t < SIDE; t++) {
            for (int s = 0; s < SIDE; s++) {
                int i = (t * SIDE + s) * 4;
                map[i] = (byte) (64 + s / 2);
                map[i + 1] = (byte) (128 + (t - 128) / 2);
                map[i + 2] = (byte) (128 + (t - 128) / 2);
                map[i + 3] = (byte) 255;
            }
        }
        return map;
    }

    private static byte[] skinAsRgba(byte[] skin) {
        byte[] rgba = new byte[skin.length * 4];
        for (int i = 0; i < skin.length; i++) {
            rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = skin[i];
            rgba[4 * i + 3] = (byte) 255;
        }
        return rgba;
    }

    private static int at(byte[] rgba, int x, int y, int c) {
        return rgba[(y * SIDE + x) * 4 + c] & 0xFF;
    }

    private static byte[] flipRows(byte[] rgba) {
        byte[] out = new byte[rgba.length];
        for (int y = 0; y < SIDE; y++) {
            System.arraycopy(rgba, y * SIDE * 4, out, (SIDE - 1 - y) * SIDE * 4, SIDE * 4);
        }
        return out;
    }

    private static int worstDifference(byte[] a, byte[] b) {
        int worst = 0;
        for (int i = 0; i < a.length; i++) {
            if (i % 4 != 3) {
                worst = Math.max(worst, Math.abs((a[i] & 0xFF) - (b[i] & 0xFF)));
            }
        }
        return worst;
    }

    /**
     * The fragment shader's arithmetic at a pixel where both faces' texture
     * coordinates are the pixel's own texel (the two faces share their points) and
     * the face mask's coverage is 0 or 1; RGB 0..255.
     */
    static float[] shaderModel(byte[] photo0, byte[] photo1, byte[] map, byte[] skin, int x, int y,
            float mixRatio, float coverage) {
        float[] c0 = new float[3];
        float[] c1 = new float[3];
        for (int c = 0; c < 3; c++) {
            c0[c] = at(photo0, x, y, c) / 255f;
            c1[c] = at(photo1, x, y, c) / 255f;
        }
        float s = (skin[y * SIDE + x] & 0xFF) / 255f;
        float luma = 0.299f * c0[0] + 0.587f * c0[1] + 0.114f * c0[2];
        float u = Math.min(1, Math.max(0, -0.169f * c0[0] - 0.331f * c0[1] + 0.5f * c0[2] + 0.5f));
        float v = Math.min(1, Math.max(0, 0.5f * c0[0] - 0.419f * c0[1] - 0.081f * c0[2] + 0.5f));
        int column = Math.min(SIDE - 1, (int) Math.floor(luma * SIDE));
        float y2 = at(map, column, SIDE / 2, 0) / 255f;
        float u2 = at(map, column, Math.min(SIDE - 1, (int) Math.floor(u * SIDE)), 1) / 255f;
        float v2 = at(map, column, Math.min(SIDE - 1, (int) Math.floor(v * SIDE)), 2) / 255f;
        float[] mapped = {
            y2 + 1.402f * (v2 - 0.5f),
            y2 - 0.34414f * (u2 - 0.5f) - 0.71414f * (v2 - 0.5f),
            y2 + 1.772f * (u2 - 0.5f),
        };
        float f = Math.min(2 * mixRatio, 1);
        float[] out = new float[3];
        for (int c = 0; c < 3; c++) {
            float refined = s * Math.min(1, Math.max(0, mapped[c])) + (1 - s) * c0[c];
            float mixed = (1 - f) * c0[c] + f * refined;
            float blended = mixed + (c1[c] - mixed) * mixRatio;
            out[c] = 255 * (coverage * blended + (1 - coverage) * mixed);
        }
        return out;
    }

    private static void zoomAndPan() {
        MienblendEngine e = ENGINE;
        Expect.equal(3.0f, e.getZoomBoundMax(), "default upper zoom bound");
        Expect.equal(1.0f, e.getZoomBoundMin(), "default lower zoom bound");
        Expect.equal(false, e.scaleImage(0.5f), "scaleImage(0.5) at zoom 1 stays at 1");
        Expect.equal(false, e.scaleImage(5), "scaleImage(5) stops at 3 without moving");
        Expect.equal(false, e.scaleImage(2f / 3), "back to zoom 2");
        Expect.equal(true, e.translateImage(0.6f, 0), "translateImage(0.6, 0) at zoom 2 meets the limit");
        Expect.equal(false, e.translateImage(-0.25f, 0), "half way back is inside the limits");
        Expect.equal(true, e.scaleImage(0.5f), "zoom 1 pulls the translation in");
        e.setZoomBoundMax(4);
        Expect.equal(4.0f, e.getZoomBoundMax(), "set upper zoom bound");
        e.setZoomBoundMax(3);

        // Numbers that are no numbers are refused and leave the view as it was:
        // the steps above give the same answers again.
        e.setScalePivot(0, 0);
        for (float bad : new float[] {Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY}) {
            Expect.equal(false, e.scaleImage(bad), "scaleImage(" + bad + ")");
            Expect.equal(false, e.translateImage(bad, 0), "translateImage(" + bad + ", 0)");
            Expect.equal(false, e.translateImage(0, bad), "translateImage(0, " + bad + ")");
            e.setScalePivot(bad, bad);
            e.setZoomBoundMax(bad);
            e.setZoomBoundMin(bad);
        }
        Expect.equal(false, e.translateImage(Float.MAX_VALUE, 0), "a move past the float range");
        Expect.equal(3.0f, e.getZoomBoundMax(), "upper zoom bound kept");
        Expect.equal(1.0f, e.getZoomBoundMin(), "lower zoom bound kept");
        Expect.equal(false, e.scaleImage(2), "zoom 2 after the refused numbers");
        Expect.equal(true, e.translateImage(0.6f, 0), "and the move meets the limit as before");
        Expect.equal(true, e.scaleImage(0.5f), "zoom 1 pulls the translation in again");
    }

    private static void faceConstraints() {
        MienblendEngine e = ENGINE;
        e.setFaceConstrains(0, 20, 0, 0, 1);
        Expect.equal(0.0f, e.getAngleBound(), "angle bound of yaws 0 and 20");
        Expect.equal(1.0f, e.getEyebrowBound(), "brows in place");
        Expect.equal(1.0f, e.getFaceLightBound(), "face light bound");
        e.setMixRatio(1);
        Expect.equal(0.7f, e.getMixRatio(), "the mix ratio scaled by the lowest allowed scaler");
        e.setMixRatio(Float.NaN);
        Expect.equal(0.7f, e.getMixRatio(), "a mix ratio that is no number is refused");
        e.setFaceConstrains(Float.NaN, 20, 0, 0, 1);
        Expect.equal(0.0f, e.getAngleBound(), "constraints that are no numbers are refused");
        e.setFaceConstrains(0, 0, 0, 0, 2);
        Expect.equal(0.7f, e.getMixRatio(), "the ratio in use is not rescaled at once");
        e.setMixRatio(1);
        Expect.equal(1.0f, e.getMixRatio(), "nothing holds the mix back");
    }

    public static void main(String[] args) {
        BlendFixture.startLogCapture();
        everyNativeBeforeInitCommon();
        Expect.isTrue(BlendFixture.makeContextCurrent(), "an EGL pixel buffer with GLES 2.0");

        byte[] photo0 = BlendFixture.facePixels(0);
        byte[] photo1 = BlendFixture.facePixels(1);
        byte[] skin = BlendFixture.faceSkin(0);
        byte[] map = colorMap();
        int texture0 = BlendFixture.uploadTexture(photo0, SIDE, SIDE);
        int texture1 = BlendFixture.uploadTexture(photo1, SIDE, SIDE);
        int mapTexture = BlendFixture.uploadTexture(map, SIDE, SIDE);
        int skinTexture = BlendFixture.uploadTexture(skinAsRgba(skin), SIDE, SIDE);
        int[] points0 = BlendFixture.facePoints(0);
        int[] points1 = BlendFixture.facePoints(1);

        // A face with fewer than 44 points makes no renderer.
        BlendFixture.clearLog();
        ENGINE.initCommon(texture0, SIDE, SIDE, texture1, SIDE, SIDE, Arrays.copyOf(points0, 87), points1, SIDE, SIDE);
        Expect.isTrue(BlendFixture.loggedError("initCommon fail - each face needs 88 point values"), "short array");
        Expect.equal(-1.0f, ENGINE.getMixRatio(), "still not ready after a short array");

        ENGINE.initCommon(texture0, SIDE, SIDE, texture1, SIDE, SIDE, points0, points1, SIDE, SIDE);
        ENGINE.setColorMapTexture(mapTexture);
        ENGINE.setFaceMapTexture(skinTexture);
        Expect.equal(0.0f, ENGINE.getMixRatio(), "a new renderer mixes nothing");
        zoomAndPan();
        faceConstraints();

        // Mix ratio 0 shows photo 0 as it is (on screen the rows come bottom first).
        ENGINE.setMixRatio(0);
        ENGINE.render();
        Expect.equal(0, worstDifference(photo0, flipRows(BlendFixture.readPixels(SIDE, SIDE))) / 2,
                "photo 0 unchanged at mix ratio 0");

        // Blend at 0.5 and save: the picture comes out top row first.
        ENGINE.setMixRatio(0.5f);
        ENGINE.prepareSaveImage(SIDE, SIDE);
        ENGINE.render();
        byte[] saved = BlendFixture.readPixels(SIDE, SIDE);
        ENGINE.finishSaveImage();
        int compared = 0;
        int worst = 0;
        for (int y = 4; y < SIDE; y += 6) {
            for (int x = 4; x < SIDE; x += 6) {
                boolean inner = x >= 100 && x <= 156 && y >= 125 && y <= 175;
                boolean border = x < 28 || x >= SIDE - 28 || y < 28 || y >= SIDE - 28;
                if (!inner && !border) {
                    continue;
                }
                float[] expected = shaderModel(photo0, photo1, map, skin, x, y, 0.5f, inner ? 1 : 0);
                for (int c = 0; c < 3; c++) {
                    int difference = Math.round(Math.abs(at(saved, x, y, c) - expected[c]));
                    worst = Math.max(worst, difference);
                    Expect.isTrue(difference <= 2, "saved pixel " + x + "," + y + " channel " + c + ": "
                            + at(saved, x, y, c) + " against the model's " + expected[c]);
                }
                compared++;
            }
        }
        Expect.isTrue(compared > 500, "sampled points: " + compared);
        System.out.println("MienblendEngineTest: " + compared + " sampled pixels within " + worst + " of the model");

        String png = BlendFixture.outputDir() + "/faceblend_jvm_saved.png";
        Expect.isTrue(BlendFixture.writePng(png, saved, SIDE, SIDE), "saved picture written as PNG");
        Expect.equal(saved, BlendFixture.readPng(png), "the PNG decodes to the same pixels");

        // The wireframe draws the control points in red over the frame.
        ENGINE.switchWireframe(true);
        ENGINE.render();
        byte[] withWires = BlendFixture.readPixels(SIDE, SIDE);
        Expect.isTrue(worstDifference(withWires, flipRows(saved)) > 100, "wireframe drawn");
        ENGINE.switchWireframe(false);

        // A second initCommon replaces the renderer; Destroy ends it.
        ENGINE.initCommon(texture0, SIDE, SIDE, texture1, SIDE, SIDE, points0, BlendFixture.facePoints(2), SIDE, SIDE);
        Expect.equal(1.0f, ENGINE.getAngleBound(), "a new renderer starts with its own bounds");
        ENGINE.Destroy();
        BlendFixture.clearLog();
        Expect.equal(-1.0f, ENGINE.getMixRatio(), "after Destroy");
        Expect.isTrue(BlendFixture.loggedError("getMixRatio fail - Mienblend is not ready"), "Destroy ends the renderer");
        System.out.println("MienblendEngineTest: all checks passed");
    }
}
