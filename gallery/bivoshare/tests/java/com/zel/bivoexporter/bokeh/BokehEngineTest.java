package com.zel.bivoexporter.bokeh;

import android.graphics.Point;
import handset.test.Expect;
import handset.test.PhotoFixture;

/** The refocus export natives in a real JVM, on a hybrid photo under the test root. */
public final class BokehEngineTest {
    private static final int IMAGE_BYTES = 3686400;
    private static final int PREVIEW_BYTES = 921600;
    private static final String PHOTO = "/sdcard/DCIM/Camera/dual.jpg";

    public static void main(String[] args) throws Exception {
        BokehEngine engine = new BokehEngine();
        Expect.isTrue(PhotoFixture.clearRoot(), "a fresh test root");
        PhotoFixture.startLogCapture();
        nothingBeforeInit(engine);
        Expect.isTrue(PhotoFixture.writePhoto(PHOTO, 640, 480), "photo written");

        engine.init(PHOTO);
        Expect.isTrue(PhotoFixture.logContains("initalize filePath: " + PHOTO), "init logged");
        Point before = engine.getLumivoROI();
        Expect.equal(0, before.x, "ROI x before any rendering");
        Expect.equal(0, before.y, "ROI y before any rendering");

        refocusedImages(engine);
        strengthMaps(engine);
        depthMap(engine);
        secondInitAndSecondThread(engine);
        missingPhoto(engine);
        System.out.println("BokehEngineTest: all checks passed");
    }

    private static void nothingBeforeInit(BokehEngine engine) {
        engine.getLumivoImages(1, 10, 10);
        engine.getStrengthMaps(10, 10);
        engine.triggerDepthMap();
        Expect.equal(null, engine.getLumivoImage(0), "image before init");
        Expect.equal(null, engine.getStrengthMap(0), "strength map before init");
        Expect.equal(null, engine.getLumivoROI(), "ROI before init");
        Expect.equal(null, engine.getDepthBuffer(), "depth before init");
        Expect.equal(0, engine.getDepthWidth() + engine.getDepthHeight() + engine.getDepthLength(), "depth sizes");
        engine.release();
        Expect.equal(0, PhotoFixture.logCount(), "no log line before init");
    }

    private static void refocusedImages(BokehEngine engine) {
        engine.getLumivoImages(3, 100, 200);
        for (int index = 0; index < 3; ++index) {
            byte[] image = engine.getLumivoImage(index);
            Expect.equal(IMAGE_BYTES, image == null ? -1 : image.length, "refocused image " + index);
        }
        Expect.equal(PREVIEW_BYTES, engine.getLumivoImage(-1).length, "image -1");
        Point roi = engine.getLumivoROI();
        Expect.equal(100, roi.x, "focus x");
        Expect.equal(200, roi.y, "focus y");

        Expect.equal(null, engine.getLumivoImage(3), "image 3");
        Expect.isTrue(PhotoFixture.logContains("Access out of available Bokeh image numbers (request index: 3)"),
                      "index 3 logged");
        // Images of an image rendering are not strength maps.
        Expect.equal(null, engine.getStrengthMap(0), "strength map after an image rendering");

        PhotoFixture.startLogCapture();
        engine.getLumivoImages(5, -1, 200);
        Expect.isTrue(PhotoFixture.logContains("getLumivoImages ROI x = -1, y = 200"), "ROI logged");
        Expect.isTrue(!PhotoFixture.logContains("getLumivoImages setFocus"), "no focus point set");
        Expect.equal(IMAGE_BYTES, engine.getLumivoImage(2).length, "image rendered without a focus point");
    }

    private static void strengthMaps(BokehEngine engine) {
        engine.getStrengthMaps(320, 240);
        for (int index = -1; index < 3; ++index) {
            byte[] map = engine.getStrengthMap(index);
            Expect.equal(PREVIEW_BYTES, map == null ? -1 : map.length, "strength map " + index);
        }
        Expect.equal(null, engine.getStrengthMap(-2), "strength map -2");
        Expect.isTrue(PhotoFixture.logContains(
                "Access out of available strength map image numbers (request index: -2)"), "index -2 logged");
        Expect.equal(null, engine.getLumivoImage(0), "an image after a strength rendering");
    }

    private static void depthMap(BokehEngine engine) {
        engine.triggerDepthMap();
        int bytes = engine.getDepthWidth() * engine.getDepthHeight() * engine.getDepthLength();
        Expect.isTrue(bytes > 0, "depth size");
        Expect.equal(bytes, engine.getDepthBuffer().length, "depth buffer");
        Expect.isTrue(PhotoFixture.logContains("CBokehWrapper::triggerDepthMap " + engine.getDepthWidth() + " "
                + engine.getDepthHeight() + " " + engine.getDepthLength()), "depth logged");
    }

    private static void secondInitAndSecondThread(BokehEngine engine) throws Exception {
        PhotoFixture.startLogCapture();
        engine.init(PHOTO);
        Expect.isTrue(PhotoFixture.logContains("CBokehWrapper::~CBokehWrapper destroy m_pDualLens"),
                      "the first wrapper is destroyed by the second init");
        final int[] sizes = new int[2];
        Thread other = new Thread(() -> {
            engine.getLumivoImages(2, 50, 60);
            sizes[0] = engine.getLumivoImage(0).length;
            sizes[1] = engine.getLumivoROI().x;
        });
        // The second thread renders and reads alone: a strength rendering in
        // between would rightly take its images away.
        other.start();
        other.join();
        Expect.equal(IMAGE_BYTES, sizes[0], "image rendered on a second thread");
        Expect.equal(50, sizes[1], "focus set on a second thread");
        engine.getStrengthMaps(-1, -1);
        Expect.equal(PREVIEW_BYTES, engine.getStrengthMap(0).length, "strength map back on the first thread");
    }

    private static void missingPhoto(BokehEngine engine) {
        PhotoFixture.startLogCapture();
        engine.init("/sdcard/none.jpg");
        Expect.isTrue(PhotoFixture.logContains("failed to init m_pDualLens"), "missing photo logged");
        engine.getLumivoImages(1, 1, 1);
        Expect.isTrue(PhotoFixture.logContains("Err! Engine not initialized"), "not initialized logged");
        Expect.equal(null, engine.getLumivoImage(0), "no image without an engine");
        engine.release();
        Expect.equal(null, engine.getLumivoROI(), "ROI after release");

        // A photo whose frame header claims 40000 x 40000 pixels: refused
        // before decoding, so the engine renders nothing and nothing ends.
        Expect.isTrue(PhotoFixture.writePhoto("/sdcard/huge.jpg", 64, 48), "photo to enlarge written");
        try {
            PhotoFixture.claimFrameSide("/sdcard/huge.jpg", 40000);
        } catch (java.io.IOException e) {
            throw new AssertionError("huge photo not written", e);
        }
        engine.init("/sdcard/huge.jpg");
        engine.getLumivoImages(1, 1, 1);
        Expect.equal(null, engine.getLumivoImage(0), "no image of a photo past the pixel budget");
        engine.release();
    }
}
