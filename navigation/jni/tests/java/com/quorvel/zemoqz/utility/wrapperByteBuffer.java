package com.quorvel.zemoqz.utility;

/** Test stand-in: one item of the UI configuration's second block. */
public class wrapperByteBuffer {
    public byte[] buffer;

    public wrapperByteBuffer() {}
}
