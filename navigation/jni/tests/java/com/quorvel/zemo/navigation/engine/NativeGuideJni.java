package com.quorvel.zemo.navigation.engine;

import com.quorvel.zemo.navigation.server.guide.QSoundCallback;
import com.quorvel.zemo.navigation.server.map.QBitmap;
import com.quorvel.zemo.navigation.server.map.QCustomElement;
import com.quorvel.zemo.navigation.server.map.QGetElementCallBack;
import com.quorvel.zemo.navigation.server.poi.QPoiBlCallback;
import com.quorvel.zemoqz.utility.wrapperIntegerBuffer;
import com.quorvel.zemoqz.utility.wrapperwrapperByteBuffer;

/** Test stand-in of the application's class: the natives libguidejni provides. */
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

    // Map view.
    public static native int native_QZMID_CreateView();

    public static native int native_QZMID_DestroyView();

    public static native int native_QZMID_ShowMapView(int viewType, int width, int height, int top);

    public static native int native_QZMID_ResetMapView(int flag, int unused);

    public static native int native_QZMID_PreDrawMapView(int view);

    public static native int native_QZMID_DrawMapView(int view);

    public static native int native_QZMID_PreDrawMap(int view);

    public static native int native_QZMID_DrawMap(int view);

    public static native int native_QZMID_GetMapViewHandle(int viewType, int[] out);

    public static native int native_QZMID_MoveMapView(int kind, int dx, int dy, int view);

    public static native int native_QZMID_MoveMap(int kind, int dx, int dy);

    public static native int native_QZMID_MoveMapByGeoCoord(int x, int y);

    public static native int native_QZMID_GoToCCP();

    public static native int native_QZMID_GoToCCPMapView(int view);

    public static native int native_QZMID_MapViewZoomTo(int view, int level, int animated);

    public static native int native_QZMID_MapViewZoomInEx(int view, int resume);

    public static native int native_QZMID_MapViewZoomOutEx(int view, int resume);

    public static native int native_QZMID_ZoomTo(int level);

    public static native int native_QZMID_ZoomIn(int resume);

    public static native int native_QZMID_ZoomOut(int resume);

    public static native int native_QZMID_RotateMapView(int view, int angle, boolean absolute);

    public static native int native_QZMID_RotateMap(int delta);

    public static native int native_QZMID_AdjustMapViewElevationEx(int view, int angle, boolean absolute);

    public static native int native_QZMID_AdjustMapElevation(int step);

    public static native int native_QZMID_SetMapViewMode(int view, int direction, int mode);

    public static native int native_QZMID_SetViewMode(int mode);

    public static native int native_QZMID_ToNextViewMode(int value);

    public static native int native_QZMID_SetMapMode(int mode);

    public static native int native_QZMID_GetMapMode(int[] out);

    public static native int native_QZMID_SetMapScaleLevel(int level);

    public static native int native_QZMID_GetMapScaleLevel(int[] out);

    public static native int native_QZMID_SetShowPOIName(boolean show);

    public static native int native_QZMID_SetPriorityCategory(int[] categories, int count);

    public static native int native_QZMID_GetPriorityCategoryList(Object[] out);

    public static native int native_QZMID_GetPaletteList(boolean flag, Object[] out);

    public static native int native_QZMID_ViewCross(int index);

    public static native int native_QZMID_CloseZoomView();

    public static native int native_QZMID_ViewPOI(int x, int y, int field3, int field4, int field5, int matchInfo,
            int field7, int field8, short field9, short field10, String firstText, String secondText,
            String thirdText, int field14, byte field15, byte field16, short field17);

    public static native int native_QZMID_MapViewPOI(int x, int y, int field3, int field4, int field5,
            int matchInfo, int field7, int field8, short field9, short field10, String firstText, String secondText,
            String thirdText, int field14, byte field15, byte field16, short field17);

    public static native int native_QZMID_ViewSP(String gridCode);

    public static native int native_QZMID_MapViewSP(String gridCode);

    public static native int native_QZMID_GeoCoordToSP(int x, int y, Object[] out);

    public static native int native_QZMID_SPToGeoCoord(String gridCode, Object[] out);

    public static native int native_QZMID_AdjustCar(int x, int y, int heading);

    public static native int native_QZMID_ChangeCarRoad(int road);

    public static native int native_QZMID_SetCarPosition(int mode);

    // Traffic.
    public static native int native_QZMID_TMC_Prepare();

    public static native int native_QZMID_TMC_Release();

    public static native int native_QZMID_TMC_GetLoginSubUrl(Object[] out, String sid);

    public static native int native_QZMID_TMC_CheckLoginData(byte[] data, int length);

    public static native int native_QZMID_TMC_GetDownloadSubUrl(int adminCode, int restart, Object[] out);

    public static native int native_QZMID_TMC_ParseDownloadedData(byte[] data, int length);

    public static native int native_QZMID_TMC_Update();

    public static native int native_QZMID_TMC_GetURL(Object[] url, int[] port);

    public static native int native_QZMID_TMC_GetFrequency(int[] out);

    public static native int native_QZMID_TMC_SelectCity(int[] city);

    public static native boolean native_QZMID_TMC_IsShow();

    public static native boolean native_QZMID_TMC_IsSupport();

    public static native int native_QZMID_TMC_Close();

    public static native int native_QZMID_FilterTMCEvent(int[] eventTypes, int count, boolean flag);

    public static native int native_QZMID_ViewTmc(int index);

    // Positioning, parameters, coordinates and versions.
    public static native int native_QZMID_SetGpsInfo(int x, int y, byte eastWest, byte northSouth, byte year,
            byte month, byte day, byte hour, byte minute, byte second, byte satellites, byte mode, double speed,
            double course, double dilution, double altitude);

    public static native int native_QZMID_SetLocInfo(int value);

    public static native int native_QZMID_DispatchGps(int value);

    public static native int native_QZMID_LocResetGpsInfo();

    public static native int native_QZMID_SetPulseData(int first, int second, int pulse);

    public static native int native_QZMID_SetGyroData(int first, int second, int[] samples, int unused, int tick);

    public static native int native_QZMID_SetECompassData(int first, int second, int third);

    public static native int native_QZMID_SetLocDataSPD(int first, int unused, int third);

    public static native int native_QZMID_SetPositioningAccuracy(int a, int b, short c, short d, short e, short f,
            short g, short h, int value);

    public static native boolean native_QZMID_LOC_IsNeedUpdateMap();

    public static native int native_QZMID_GetGpsInfo(Object[] out);

    public static native int native_QZMID_GetLocLogString(byte[] out, int capacity);

    public static native int native_QZMID_Configs_GetInt(int id, int[] out);

    public static native int native_QZMID_Configs_GetBoolean(int id, boolean[] out);

    public static native int native_QZMID_Configs_GetCoord(int id, Object[] out);

    public static native int native_QZMID_Configs_GetSize(int id, Object[] out);

    public static native int native_QZMID_Configs_GetRect(int id, Object[] out);

    public static native int native_QZMID_Configs_PutInt(int id, int value);

    public static native int native_QZMID_Configs_PutBoolean(int id, boolean value);

    public static native int native_QZMID_Configs_PutCoord(int id, int x, int y);

    public static native int native_QZMID_Configs_PutSize(int id, int width, int height);

    public static native int native_QZMID_Configs_PutRect(int id, int left, int top, int right, int bottom);

    public static native int native_QZMID_SaveUserConfig();

    public static native int native_QZMID_CoordConvert(int direction, int x, int y, Object[] out, int view);

    public static native int native_QZMID_WGSToQZCoord(int x, int y, Object[] out);

    public static native int native_QZMID_CalcDistance(int x1, int y1, int x2, int y2, int[] out);

    public static native int native_QZMID_GetResourceVersion(String path, Object[] out);

    public static native int native_QZMID_GetMapVersion(String data, Object[] out);

    public static native int native_QZMID_EngineMapVerCompare(short a1, short a2, short a3, short a4, short b1,
            short b2, short b3, short b4, int[] out);

    public static native int native_QZMID_MapMapVerCompare(short a1, short a2, short a3, short a4, short b1,
            short b2, short b3, short b4, int[] out);

    // Search, favourites, safety points and areas.
    public static native int native_QZMID_InitSearchCondition(int type, int category, int radius, int x, int y,
            String keyword, int scope);

    public static native int native_QZMID_StartSearchPOI(int type, int category, int radius, int x, int y,
            String keyword, int scope);

    public static native int native_QZMID_AbortSearchPOI();

    public static native int native_QZMID_GetPOIResult(short first, short count, Object[] out);

    public static native int native_QZMID_RequestNearestPOI(int x, int y);

    public static native int native_QZMID_GetNearestPOI(Object[] out);

    public static native int native_QZMID_SearchAdareaInfo(int type, int category, int radius, int x, int y,
            String keyword, int scope, Object[] out);

    public static native int native_QZMID_GetCandidateList(int type, String keyword, Object[] out);

    public static native int native_QZMID_GetPOICategoryList(int value, Object[] out);

    public static native int native_QZMID_AddFavorite(int group, int kind, int x, int y, int field3, int field4, int field5,
            int matchInfo, int field7, int field8, short field9, short field10, String firstText,
            String secondText, String thirdText, int field14, byte field15, byte field16, short field17);

    public static native int native_QZMID_EditFavorite(int index, int category, int kind, int x, int y, int field3, int field4, int field5,
            int matchInfo, int field7, int field8, short field9, short field10, String firstText,
            String secondText, String thirdText, int field14, byte field15, byte field16, short field17,
            byte year, byte month, byte day, byte hour, byte minute, byte second);

    public static native int native_QZMID_DelFavorite(int index, int count);

    public static native int native_QZMID_ClearFavorite(int group);

    public static native int native_QZMID_GetFavoriteList(int group, Object[] out);

    public static native int native_QZMID_AddUserSafeInfo(int index, int value, int kind, int x, int y,
            short firstShort, short secondShort, String name, short year, byte month, byte day, byte hour,
            byte minute, byte second);

    public static native int native_QZMID_EditUserSafeInfo(int index, int value, int kind, int x, int y,
            short firstShort, short secondShort, String name, short year, byte month, byte day, byte hour,
            byte minute, byte second);

    public static native int native_QZMID_DelUserSafeInfo(int index, int count);

    public static native int native_QZMID_ClearUserSafeInfo(int kind);

    public static native int native_QZMID_GetUserSafeInfoList(int kind, Object[] out);

    public static native int native_QZMID_GetAdareaList(int code, Object[] out);

    public static native int native_QZMID_GetAdareaListLimited(int code, Object[] out, int areaType);

    public static native int native_QZMID_GetAdareaWithDataList(int code, Object[] out);

    public static native int native_QZMID_GetAdareaInfoEx(int code, Object[] out);

    public static native int native_QZMID_GetAdminCode(int kind, int x, int y, int countryCode, int[] out);

    public static native int native_QZMID_ConvAdaCode(int[] localCode, int[] rawCode, byte direction);

    public static native int native_QZMID_SetCurAdarea(int type, int code);

    public static native int native_QZMID_SetAdareaDataStatus(int code, boolean flag);

    public static native int native_QZMID_GetAdareaDataFlag(String name, int value, boolean[] out);

    public static native int native_QZMID_IsGlobalDataAvailable(String name, boolean[] out);

    public static native int native_QZMID_GetCountryAreaCode(int first, int second, int[] out);

    public static native int native_QZMID_GetAdareaDirList(String path, int value, Object[] out, int room,
            int[] count);

    // Map frames, images and map objects.
    public static native int native_QZMID_GetMapView(Object[] out);

    public static native int native_QZMID_GetMapViewCenterInfo(int view, Object[] out);

    public static native int native_QZMID_GetCarInfo(Object[] out);

    public static native int native_QZMID_GetCarInfoEx(Object[] out);

    public static native int native_QZMID_GetCarImage(int carType, Object[] out);

    public static native int native_QZMID_GetTurnIcon(int icon, Object[] out);

    public static native int native_QZMID_GetMapObjectInfo(int view, Object[] out);

    public static native int native_QZMID_GetRoadInfo(Object[] out, int x, int y, int value);

    public static native int native_QZMID_GetCarParallelRoads(Object[] out, int[] count);

    public static native int native_QZMID_GetZoomViewObject(Object[] out);

    public static native int native_QZMID_GetPathView(int first, int second, int mode, int fourth, Object[] out);

    // Guidance information.
    public static native int native_QZMID_GetManeuverInfo(Object[] out);

    public static native int native_QZMID_GetMultiManeuverInfo(Object[] out, int capacity, boolean flag);

    public static native int native_QZMID_GetManeuverTextList(int value, Object[] out);

    public static native int native_QZMID_GetHighwayManeuverInfo(Object[] out);

    public static native int native_QZMID_GetGuideRoadList(int value, boolean flag, Object[] out);

    public static native int native_QZMID_GetGuideRoadNodeList(int value, Object[] out);

    public static native int native_QZMID_GetPathStatisticInfo(int value, boolean flag, boolean multiple,
            Object[] out);

    public static native int native_QZMID_GetRouteErrorInfo(Object[] out);

    public static native int native_QZMID_GetGuideRouteCityInfo(int route, Object[] out);

    // Route, guidance and demonstrations.
    public static native int native_QZMID_AddJourneyPoint(int slot, int x, int y, int field3, int field4,
            int field5, int matchInfo, int field7, int field8, short field9, short field10, String firstText,
            String secondText, String thirdText, int field14, byte field15, byte field16, short field17);

    public static native int native_QZMID_DelJourneyPoint(int slot);

    public static native int native_QZMID_ClearJourneyPoint();

    public static native int native_QZMID_GetCurrentJourneyPoint(Object[] out);

    public static native int native_QZMID_GetJourneyPoint(Object[] out);

    public static native int native_QZMID_StartRouteCalculation(boolean flag, int[] first, int[] second, int value);

    public static native int native_QZMID_RouteRecalculate(int[] out);

    public static native int native_QZMID_AbortRouteCalculation();

    public static native int native_QZMID_BindRoad();

    public static native int native_QZMID_SelectRoute(int kind);

    public static native int native_QZMID_SelectGuideRoute(int route);

    public static native int native_QZMID_AddGuideRoute(int route);

    public static native int native_QZMID_DelGuideRoute(int route);

    public static native int native_QZMID_RemoveGuideRoute(int route);

    public static native int native_QZMID_ClearGuideRoute();

    public static native int native_QZMID_GetGuideRouteList(int[] routes, int capacity, int[] count);

    public static native int native_QZMID_GetGuideRouteInfo(int route, Object[] out);

    public static native int native_QZMID_AddDetourRoad(int index, int roadId, int roadValue, int x, int y, int type,
            int a, int b, int c, int d, String name);

    public static native int native_QZMID_LoadGuideRoute(String path);

    public static native int native_QZMID_SaveGuideRoute(int route, String path, boolean flag);

    public static native int native_QZMID_StartGuide(int route);

    public static native int native_QZMID_StopGuide();

    public static native int native_QZMID_GuideTheRoute(int route);

    public static native int native_QZMID_StartGuidance();

    public static native int native_QZMID_StopGuidance();

    public static native boolean native_QZMID_CheckDeviate();

    public static native int native_QZMID_GetGuideFlags(int[] out);

    public static native int native_QZMID_GetLastMissedWaypoint(int[] out);

    public static native int native_QZMID_RepeatNaviSound();

    public static native int native_QZMID_SpeakNaviSound();

    public static native int native_QZMID_StartDemo();

    public static native int native_QZMID_StopDemo();

    public static native int native_QZMID_ContinueDemo(int value);

    public static native int native_QZMID_Demoing(int step);

    public static native int native_QZMID_StopRouteDemo();

    public static native int native_QZMID_LoadDemoJourney(int row);

    public static native int native_QZMID_GetDemoJourneyList(Object[] out);

    public static native int native_QZMID_StartModelDemo(String name, String gridCode, int scaleLevel,
            int secondValue, int thirdValue);

    public static native int native_QZMID_StopModelDemo();

    public static native int native_QZMID_ModelDemoing();

    public static native int native_QZMID_GetDemoModelList(Object[] groups, int[] count);
}
