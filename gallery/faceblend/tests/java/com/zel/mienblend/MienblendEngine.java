package com.zel.mienblend;

/** The natives of the face merge renderer, called on the GL thread that owns the context. */
public final class MienblendEngine {
    static {
        System.loadLibrary("faceblend");
    }

    native void initCommon(int texture0, int width0, int height0, int texture1, int width1, int height1,
            int[] points0, int[] points1, int viewWidth, int viewHeight);
    native void render();
    native void setParentSize(int width, int height);
    native void setMixRatio(float ratio);
    native float getMixRatio();
    native void Destroy();
    native void switchWireframe(boolean on);
    native void prepareSaveImage(int sizeX, int sizeY);
    native void finishSaveImage();
    native void setColorMapTexture(int texture);
    native void setFaceMapTexture(int texture);
    native boolean translateImage(float dx, float dy);
    native boolean scaleImage(float factor);
    native void setScalePivot(float x, float y);
    native void setZoomBoundMax(float bound);
    native void setZoomBoundMin(float bound);
    native float getZoomBoundMax();
    native float getZoomBoundMin();
    native void setFaceConstrains(float yaw0, float yaw1, float constraint3, float constraint4, float faceLight);
    native float getAngleBound();
    native float getEyebrowBound();
    native float getFaceLightBound();
}
