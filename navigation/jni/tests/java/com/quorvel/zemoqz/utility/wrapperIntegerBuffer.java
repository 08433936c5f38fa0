package com.quorvel.zemoqz.utility;

/** Test stand-in: receives the first block of the UI configuration. */
public class wrapperIntegerBuffer {
    public int[] buffer;
}
