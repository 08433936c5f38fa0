package com.vocrest.vox;

import com.vocrest.speech.engines.processor.vox.result.VoxResult;

/** The natives of libvoxprint as the application declares them. */
public final class Vox {
    static {
        System.loadLibrary("voxprint");
    }

    public native int VoxInit();
    public native int VoxUninit();
    public native int VoxCreate();
    public native int VoxDestroy();
    public native int VoxSetParam(int id, int value);
    public native int VoxSetParamStr(int id, String value);
    public native int GetParamValue(int id, int[] out);
    public native int VoxStart();
    public native int VoxAppendData(byte[] data, int count, int[] status);
    public native int VoxEndData();
    public native int VoxEnrollStep();
    public native int VoxIdentifyStep();
    public native VoxResult VoxGetResult();
    public native int VoxSetCurName(String name);
    public native String GetPassWord();
    public native int VoxGetSpkCnt();
    public native int VoxSaveModel();
    public native int VoxReadResCopy(byte[] ubm, int ubmLength, byte[] hmm, int hmmLength);
    public native int GetArr(byte[] bytes, int[] ints);
}
