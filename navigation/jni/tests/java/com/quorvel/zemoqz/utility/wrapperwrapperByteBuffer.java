package com.quorvel.zemoqz.utility;

/** Test stand-in: receives the second block of the UI configuration. */
public class wrapperwrapperByteBuffer {
    public wrapperByteBuffer[] wrapper;
}
