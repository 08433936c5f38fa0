package com.quorvel.zemo.navigation.server.poi;

/** Test stand-in: told when POI search results are ready. */
public abstract class QPoiBlCallback {
    public abstract void GetPoiDataFun(int a, int b);
}
