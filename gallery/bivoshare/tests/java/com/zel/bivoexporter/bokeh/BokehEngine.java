package com.zel.bivoexporter.bokeh;

import android.graphics.Point;

/** The gallery's refocus export engine, as the application declares it. */
public class BokehEngine {
    static {
        System.loadLibrary("bivoshare");
    }

    public native void init(String filePath);

    public native void release();

    public native void getLumivoImages(int curve, int x, int y);

    public native byte[] getLumivoImage(int index);

    public native void getStrengthMaps(int x, int y);

    public native byte[] getStrengthMap(int index);

    public native Point getLumivoROI();

    public native void triggerDepthMap();

    public native byte[] getDepthBuffer();

    public native int getDepthWidth();

    public native int getDepthHeight();

    public native int getDepthLength();
}
