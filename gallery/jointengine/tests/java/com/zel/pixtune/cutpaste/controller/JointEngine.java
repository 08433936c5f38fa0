package com.zel.pixtune.cutpaste.controller;

/** The photo editor's joint engine, as the application declares it. */
public class JointEngine {
    static {
        System.loadLibrary("jointengine");
    }

    public native long nativeInitalize(String filePath);

    public native boolean nativeFinalize(long handle);

    public native int nativeGetImageWidth(long handle, boolean isMainImg, float scale);

    public native int nativeGetImageHeight(long handle, boolean isMainImg, float scale);

    public native Object nativeGetImage(long handle, boolean isMainImg, float scale);

    public native byte[] nativeGetImageRawData(long handle, boolean isMainImg, float scale);

    public native Object nativeGetSubImageRect(long handle, float scale, int index);

    public native boolean nativeSaveJointImage(long handle, String filePath, int left, int top, int right, int bottom);
}
