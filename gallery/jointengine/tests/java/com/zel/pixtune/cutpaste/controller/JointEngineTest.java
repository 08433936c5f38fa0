package com.zel.pixtune.cutpaste.controller;

import android.graphics.Bitmap;
import android.graphics.Rect;
import handset.test.Expect;
import handset.test.PhotoFixture;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/** The photo joint natives in a real JVM, on hybrid photos under the test root. */
public final class JointEngineTest {
    private static final String PHOTO = "/sdcard/DCIM/Camera/joint.jpg";
    private static final String LARGE = "/sdcard/DCIM/Camera/large.jpg";

    public static void main(String[] args) throws Exception {
        JointEngine engine = new JointEngine();
        Expect.isTrue(PhotoFixture.clearRoot(), "a fresh test root");
        PhotoFixture.startLogCapture();
        Expect.isTrue(PhotoFixture.writePhoto(PHOTO, 320, 240), "photo written");
        Expect.isTrue(PhotoFixture.writePhoto(LARGE, 4000, 3000), "large photo written");

        Expect.equal(0L, engine.nativeInitalize(null), "null path");
        Expect.isTrue(PhotoFixture.logContains("jFilePath is null"), "null path logged");
        Expect.equal(0L, engine.nativeInitalize("/sdcard/none.jpg"), "missing photo");
        // A file that is no photo: the photo object is made, its decode fails, no handle.
        java.nio.file.Path notes = java.nio.file.Paths.get(System.getenv("HANDSET_ROOT"), "sdcard/notes.jpg");
        java.nio.file.Files.createDirectories(notes.getParent());
        java.nio.file.Files.write(notes, new byte[] {'n', 'o', 't', 'e', 's'});
        Expect.equal(0L, engine.nativeInitalize("/sdcard/notes.jpg"), "a file that is no photo");
        // A photo whose frame header claims 40000 x 40000 pixels is refused before decoding.
        Expect.isTrue(PhotoFixture.writePhoto("/sdcard/huge.jpg", 64, 48), "photo to enlarge written");
        PhotoFixture.claimFrameSide("/sdcard/huge.jpg", 40000);
        Expect.equal(0L, engine.nativeInitalize("/sdcard/huge.jpg"), "a frame header past the pixel budget");
        long handle = engine.nativeInitalize(PHOTO);
        Expect.isTrue(handle != 0, "handle");

        sizes(engine, handle);
        images(engine, handle);
        rectangleAndSave(engine, handle);
        neverThroughALink(engine, handle);
        secondThread(engine, handle);

        Expect.isTrue(engine.nativeFinalize(handle), "finalize");
        Expect.isTrue(!engine.nativeFinalize(handle), "a finalized handle is no handle");
        Expect.equal(-1, engine.nativeGetImageWidth(handle, true, 1.0f), "width after finalize");
        Expect.isTrue(!engine.nativeFinalize(0), "finalize of 0");
        Expect.isTrue(!engine.nativeFinalize(12345), "a handle never handed out");
        System.out.println("JointEngineTest: all checks passed");
    }

    private static void sizes(JointEngine engine, long handle) {
        Expect.equal(-1, engine.nativeGetImageWidth(handle, true, 0f), "scale 0");
        Expect.isTrue(PhotoFixture.logContains("Invalid scale ratio 0.000000"), "scale 0 logged");
        Expect.equal(-1, engine.nativeGetImageHeight(0, true, 1f), "handle 0");
        // Scales that are no ratio, or whose size leaves the int range, are refused like 0.
        for (float scale : new float[] {Float.NaN, Float.POSITIVE_INFINITY, 1e10f}) {
            Expect.equal(-1, engine.nativeGetImageWidth(handle, true, scale), "width at scale " + scale);
            Expect.equal(-1, engine.nativeGetImageHeight(handle, false, scale), "height at scale " + scale);
            Expect.equal(null, engine.nativeGetSubImageRect(handle, scale, 0), "rect at scale " + scale);
            Expect.equal(null, engine.nativeGetImage(handle, true, scale), "image at scale " + scale);
        }
        Expect.isTrue(PhotoFixture.logContains("Invalid scale ratio nan"), "NaN logged");
        Expect.equal(320, engine.nativeGetImageWidth(handle, true, 1.0f), "main width");
        Expect.equal(120, engine.nativeGetImageHeight(handle, false, 1.0f), "secondary height");

        long large = engine.nativeInitalize(LARGE);
        Expect.equal(2000, engine.nativeGetImageWidth(large, true, 0.5f), "half of 4000");
        Expect.equal(1500, engine.nativeGetImageHeight(large, true, 0.5f), "half of 3000");
        Expect.isTrue(engine.nativeFinalize(large), "large photo released");
    }

    private static void images(JointEngine engine, long handle) {
        Bitmap unscaled = (Bitmap) engine.nativeGetImage(handle, true, 1.0f);
        Expect.equal(320, unscaled.getWidth(), "bitmap width");
        Expect.equal(240, unscaled.getHeight(), "bitmap height");
        Expect.isTrue(!unscaled.isLocked(), "bitmap unlocked again");
        byte[] raw = engine.nativeGetImageRawData(handle, true, 1.0f);
        Expect.equal(320 * 240 * 4, raw.length, "raw bytes");
        // Scale 1.0 hands the pixels over as they are.
        int at = (17 * 320 + 23) * 4;
        int argb = ((raw[at + 3] & 0xFF) << 24) | ((raw[at] & 0xFF) << 16) | ((raw[at + 1] & 0xFF) << 8)
                | (raw[at + 2] & 0xFF);
        Expect.equal(argb, unscaled.getPixel(23, 17), "bitmap pixel");

        Bitmap half = (Bitmap) engine.nativeGetImage(handle, false, 0.5f);
        Expect.equal(80, half.getWidth(), "scaled secondary width");
        Expect.equal(60, half.getHeight(), "scaled secondary height");
        Expect.isTrue(PhotoFixture.logContains(
                "getImage isMainImg = false W = 160, H = 120, newW = 80, newH = 60"), "resize logged");
        Expect.equal(80 * 60 * 4, engine.nativeGetImageRawData(handle, false, 0.5f).length, "scaled raw bytes");
        Expect.equal(null, engine.nativeGetImage(handle, true, -1f), "negative scale");
        Expect.equal(null, engine.nativeGetImageRawData(0, true, 1f), "raw data of handle 0");
        Expect.equal(null, engine.nativeGetImage(handle, true, 0.001f), "a scale that leaves no pixel");
        // The debug dump is off unless its property is set.
        Expect.isTrue(!PhotoFixture.exists("/sdcard/subimg.jpg"), "no debug dump");
    }

    private static void rectangleAndSave(JointEngine engine, long handle) {
        Rect rect = (Rect) engine.nativeGetSubImageRect(handle, 0.5f, 0);
        Expect.equal(40, rect.left, "rect left");
        Expect.equal(30, rect.top, "rect top");
        Expect.equal(120, rect.right, "rect right");
        Expect.equal(90, rect.bottom, "rect bottom");
        Expect.equal(null, engine.nativeGetSubImageRect(handle, 0f, 0), "rect at scale 0");
        Expect.equal(null, engine.nativeGetSubImageRect(handle, 1f, 7), "rect of a missing object");

        String out = "/sdcard/Pictures/joint_out.jpg";
        Expect.isTrue(!engine.nativeSaveJointImage(handle, null, 0, 0, 10, 10), "null path");
        Expect.isTrue(!PhotoFixture.exists(out), "nothing written for a null path");
        Expect.isTrue(!engine.nativeSaveJointImage(handle, "/sdcard/nofolder/x.jpg", 0, 0, 10, 10), "no folder");
        Expect.isTrue(PhotoFixture.logContains("fopen failed"), "fopen failure logged");
        Expect.isTrue(!engine.nativeSaveJointImage(handle, "/sdcard/Pictures/none.jpg", 400, 400, 500, 500),
                      "rectangle outside the photo");
        Expect.isTrue(PhotoFixture.logContains("rawData is NULL"), "empty joint logged");

        PhotoFixture.writePhoto("/sdcard/Pictures/placeholder.jpg", 8, 8);  // makes the folder
        Expect.isTrue(engine.nativeSaveJointImage(handle, out, 80, 60, 240, 180), "saved");
        int[] size = PhotoFixture.decodeJpeg(out);
        Expect.isTrue(size != null, "saved joint image decodes");
        Expect.equal(160, size[0], "joint width");
        Expect.equal(120, size[1], "joint height");

        // A photo marked read-only is left as it is; saving over a writable one still works.
        String readOnly = "/sdcard/Pictures/read_only.jpg";
        PhotoFixture.writePhoto(readOnly, 8, 8);
        java.io.File file = new java.io.File(System.getenv("HANDSET_ROOT") + readOnly);
        Expect.isTrue(file.setReadOnly(), "marked read-only");
        Expect.isTrue(!engine.nativeSaveJointImage(handle, readOnly, 80, 60, 240, 180), "read-only photo refused");
        int[] kept = PhotoFixture.decodeJpeg(readOnly);
        Expect.equal(8, kept[0], "read-only photo width kept");
        Expect.isTrue(engine.nativeSaveJointImage(handle, out, 80, 60, 240, 180), "saved over a writable photo");
    }

    /**
     * A link standing where the photo goes is replaced by the photo, never
     * written through; a ".." below a link is refused; the folder the caller
     * names may itself be a link.
     */
    private static void neverThroughALink(JointEngine engine, long handle) throws Exception {
        Path root = Paths.get(System.getenv("HANDSET_ROOT"));
        Path outside = Files.createTempDirectory("joint_outside");
        Path kept = Files.write(outside.resolve("kept.jpg"), new byte[] {1, 2, 3});
        Path pictures = root.resolve("sdcard/Pictures");
        Files.createSymbolicLink(pictures.resolve("linked.jpg"), kept);
        Files.createSymbolicLink(pictures.resolve("away"), outside);
        Files.createSymbolicLink(root.resolve("sdcard/Album"), pictures);

        Expect.isTrue(engine.nativeSaveJointImage(handle, "/sdcard/Pictures/linked.jpg", 80, 60, 240, 180),
                      "saved in place of a link");
        Expect.isTrue(!Files.isSymbolicLink(pictures.resolve("linked.jpg")), "the link was replaced");
        Expect.isTrue(!engine.nativeSaveJointImage(handle, "/sdcard/Pictures/away/../kept.jpg", 80, 60, 240, 180),
                      "a dot-dot below a link");
        Expect.isTrue(java.util.Arrays.equals(new byte[] {1, 2, 3}, Files.readAllBytes(kept)), "outside untouched");
        try (java.util.stream.Stream<Path> listed = Files.list(outside)) {
            Expect.equal(1L, listed.count(), "nothing new outside");
        }
        Expect.isTrue(engine.nativeSaveJointImage(handle, "/sdcard/Album/through.jpg", 80, 60, 240, 180),
                      "saved in a linked folder the caller names");
        Expect.isTrue(PhotoFixture.decodeJpeg("/sdcard/Pictures/through.jpg") != null, "saved photo decodes");
        try (java.util.stream.Stream<Path> listed = Files.list(pictures)) {
            Expect.isTrue(listed.noneMatch(p -> p.getFileName().toString().matches(".*\\.jpg\\.[A-Za-z0-9]{6}")),
                          "no temporary left");
        }
        Files.delete(kept);
        Files.delete(outside);
    }

    private static void secondThread(JointEngine engine, long handle) throws Exception {
        final Object[] result = new Object[1];
        Thread other = new Thread(() -> result[0] = engine.nativeGetImage(handle, true, 0.25f));
        other.start();
        byte[] raw = engine.nativeGetImageRawData(handle, false, 1.0f);
        other.join();
        Expect.equal(160 * 120 * 4, raw.length, "raw data beside a second thread");
        Expect.equal(80, ((Bitmap) result[0]).getWidth(), "bitmap made on a second thread");
    }
}
