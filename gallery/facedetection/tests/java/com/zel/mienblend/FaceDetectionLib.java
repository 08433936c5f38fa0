package com.zel.mienblend;

/** The face detection natives: faces, 44 feature points, face angles, result codes and hair masks. */
public final class FaceDetectionLib {
    static {
        System.loadLibrary("facedetection");
    }

    private FaceDetectionLib() {}

    static native int[] getFaceInfo(int[] argb, int width, int height);
    static native int[] getFeaturePoints();
    static native int[] getFaceErrors();
    static native int getGlobalError();
    static native int getFaceNumber();
    static native float[] getFaceAngleYaw();
    static native float[] getFaceAnglePitch();
    static native byte[] getHairMask(int[] argb, int width, int height, int[] features);
}
