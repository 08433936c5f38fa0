package com.quorvel.zemo.navigation.engine;

import com.quorvel.zemo.navigation.server.guide.QSoundCallback;
import com.quorvel.zemo.navigation.server.map.QBitmap;
import com.quorvel.zemo.navigation.server.map.QCustomElement;
import com.quorvel.zemo.navigation.server.map.QGetElementCallBack;
import com.quorvel.zemo.navigation.server.poi.QPoiBlCallback;
import com.quorvel.zemoqz.utility.wrapperIntegerBuffer;
import com.quorvel.zemoqz.utility.wrapperwrapperByteBuffer;

/** Test stand-in of the application's class: the natives libguidejni provides so far. */
public final class NativeGuideJni {
    static {
        System.loadLibrary("guidejni");
    }

    private NativeGuideJni() {}

    public static native int native_QZMID_Startup(Object context, String resourcePath);

    public static native int native_QZMID_Cleanup();

    public static native int native_QZMID_GetResPath(Object[] out);

    public static native int native_QZMID_GetEngineVersion(Object[] out);

    public static native int native_getGraphicsLib();

    public static native int native_QZMID_GetPOIGateInfo();

    public static native int native_QZMID_FreePOIGateInfo();

    public static native int native_QZMID_GetSettAreaInfo();

    public static native int native_QZMID_FreeSettAreaInfo();

    public static native int native_QZMID_GetRelationshipPOI();

    public static native int native_QZMID_FreeRelationshipPOI();

    public static native int native_QZMID_GetFavoriteStatus();

    public static native int native_QZMID_SetLocData();

    public static native int native_QZMID_SetSoundCallback(QSoundCallback callback);

    public static native int native_QZMID_SetCallbackFun(QPoiBlCallback callback);

    public static native int native_QZMID_SetGetElementCB(QGetElementCallBack callback);

    public static native void native_QZMID_SetGetElementList(QCustomElement[] elements, int elementCount,
            QBitmap[] images, int imageCount);

    public static native int native_QZMID_Configs_SetAutoModeDayNight(int mode);

    public static native int native_UI_LoadQZConfig(String path, wrapperIntegerBuffer ints,
            wrapperwrapperByteBuffer items);
}
