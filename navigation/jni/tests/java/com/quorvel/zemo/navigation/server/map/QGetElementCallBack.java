package com.quorvel.zemo.navigation.server.map;

/** Test stand-in: asked for the custom map elements; answers through native_QZMID_SetGetElementList. */
public abstract class QGetElementCallBack {
    public abstract void pfnGetElement(QCustomElement[] elements, int[] count);
}
