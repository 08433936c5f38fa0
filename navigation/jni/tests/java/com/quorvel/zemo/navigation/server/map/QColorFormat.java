package com.quorvel.zemo.navigation.server.map;

/** Test stand-in of the application's pixel formats; the bridge reads the ordinal. */
public enum QColorFormat {
    RGB565,
    RGB888,
    ARGB8888,
    ALPHA8
}
