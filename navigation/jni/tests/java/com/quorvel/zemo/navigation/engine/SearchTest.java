package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.Describe.after;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.poi.QPoiBlCallback;
import handset.test.Expect;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Search, safety point and area natives over the middleware on the writer's city: POIs around the POI set's centre
 * with the application's data callback, the nearest POI, categories, user safety points, areas and codes.
 */
final class SearchTest {
    private static final int AROUND_A_POINT = 3;
    private static final int RADIUS = 50000;
    private static final int USER_POINTS = 256;
    private static final int NOTHING = 3;

    private SearchTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            int[] centre = BridgeFixture.poiCentre();
            results(centre);
            nearestAndCandidates(centre);
            safetyPoints(centre);
            areas();
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    private static final class PoiData extends QPoiBlCallback {
        final List<Thread> calls = new ArrayList<>();

        @Override
        public void GetPoiDataFun(int a, int b) {
            Expect.equal("0,0", a + "," + b, "called with (0, 0)");
            calls.add(Thread.currentThread());
        }
    }

    /**
     * A search around the centre tells the application of each batch of results on the searching thread; a window
     * of the results, one past the last, a refused condition, a keyword past its field.
     */
    private static void results(int[] centre) {
        PoiData poiData = new PoiData();
        Expect.equal(0, native_QZMID_SetCallbackFun(poiData), "POI data registration");
        Expect.equal(0, native_QZMID_InitSearchCondition(AROUND_A_POINT, 0, RADIUS, centre[0], centre[1], "", 0),
                "search condition");
        Expect.equal(0, native_QZMID_StartSearchPOI(AROUND_A_POINT, 0, RADIUS, centre[0], centre[1], "", 0), "search");
        Expect.isTrue(!poiData.calls.isEmpty(), "the application told of the results");
        for (Thread caller : poiData.calls) Expect.isTrue(caller == Thread.currentThread(), "on the searching thread");

        Object[] out = {"untouched"};
        Expect.equal("0 QPoiResult(30,10,2,0,[QPoi(QCoord(121470160,31230084),10100,17,0,0,310104,0,0,3,'徐家汇面馆',"
                        + "'南京路3号','21000004',4,0,0,0),QPoi(QCoord(121470200,31230105),10100,22,0,0,310101,0,4,6,"
                        + "'南京路中餐馆','淮海路三号','21000005',5,0,0,0)])",
                after(native_QZMID_GetPOIResult((short) 10, (short) 2, out), out),
                "two of the thirty results from the tenth, their texts from GBK");
        out[0] = "untouched";
        Expect.equal("1 'untouched'", after(native_QZMID_GetPOIResult((short) 200, (short) 5, out), out),
                "a window past the last result");

        Expect.equal(1, native_QZMID_InitSearchCondition(7, -1, 0, 0, 0, null, 2), "an unknown search refused");
        int before = poiData.calls.size();
        Expect.equal(NOTHING, native_QZMID_StartSearchPOI(0, 1001, 5000, centre[0], centre[1], "k".repeat(70), 0),
                "a keyword past its field, cut: nothing found");
        Expect.equal(0, native_QZMID_AbortSearchPOI(), "search aborted");
        Expect.equal(0, native_QZMID_SetCallbackFun(null), "a null object");
        native_QZMID_StartSearchPOI(AROUND_A_POINT, 0, RADIUS, centre[0], centre[1], "", 0);
        Expect.equal(before, poiData.calls.size(), "a null object is not told");
    }

    private static void nearestAndCandidates(int[] centre) {
        Object[] out = {"untouched"};
        Expect.equal(0, native_QZMID_RequestNearestPOI(centre[0], centre[1]), "the nearest POI asked for");
        Expect.equal("0 QPoi(QCoord(121470000,31230000),10100,0,0,0,310104,0,-16,-9,'南京路面馆','淮海路3号','',0,0,0,0)",
                after(native_QZMID_GetNearestPOI(out), out), "the POI at the centre");
        Expect.equal(1, native_QZMID_RequestNearestPOI(0, -1), "no POI near nowhere");
        Expect.equal("0 QAdareaInfoList(1,[QAdareaInfo(110000,'北京市')])",
                after(native_QZMID_SearchAdareaInfo(1, 0, 0, 0, 0, "京", 0, out), out), "areas by a GBK keyword");
        out[0] = "untouched";
        Expect.equal("9 'untouched'", after(native_QZMID_GetCandidateList(0, "zh", out), out),
                "no name of the current area goes on from 'zh': nothing stored");
        Expect.equal("0 QPoiCategoryList(4,[QPoiCategory(0,0,0,'全部',null),QPoiCategory(10000,2,0,'餐饮',"
                        + "[QPoiCategory(10100,0,0,'中餐馆',null),QPoiCategory(10200,0,0,'快餐店',null)]),"
                        + "QPoiCategory(20000,1,0,'购物',[QPoiCategory(20100,0,0,'超市',null)]),"
                        + "QPoiCategory(30000,2,0,'交通',[QPoiCategory(30100,0,0,'加油站',null),"
                        + "QPoiCategory(30200,0,0,'地铁站',null)])])",
                after(native_QZMID_GetPOICategoryList(0, out), out), "two levels of the writer's categories");
    }

    private static int addSafePoint(int speed, int x, int y, String name) {
        return native_QZMID_AddUserSafeInfo(0, speed, 3, x, y, (short) 7, (short) 8, name, (short) 2026, (byte) 1,
                (byte) 2, (byte) 3, (byte) 4, (byte) 5);
    }

    private static int userPoints() {
        Object[] out = {"untouched"};
        int answer = native_QZMID_GetUserSafeInfoList(USER_POINTS, out);
        return answer == NOTHING ? 0 : ((com.quorvel.zemo.navigation.server.safe.QUserSafeInfoList) out[0]).v0;
    }

    /** A name past the limit is refused; one index is deleted whatever the count; a cleared list stores nothing. */
    private static void safetyPoints(int[] centre) {
        Expect.equal(1, addSafePoint(60, centre[0], centre[1], "测".repeat(70)), "a name past the limit refused");
        Expect.equal("0 0", addSafePoint(40, centre[0] + 1000, centre[1], "测速") + " "
                + addSafePoint(60, centre[0] + 3000, centre[1], "b"), "two points saved");
        Object[] out = {null};
        Expect.equal(0, native_QZMID_GetUserSafeInfoList(USER_POINTS, out), "the user's points");
        Expect.isTrue(Describe.of(out[0]).startsWith("QUserSafeInfoList(2,") && Describe.of(out[0]).contains("'测速'"),
                "both, the name through GBK and back: " + Describe.of(out[0]));
        Expect.equal(0, native_QZMID_DelUserSafeInfo(0, 3), "one index, a count of 3");
        Expect.equal(1, userPoints(), "one deleted");
        Expect.equal(0, native_QZMID_ClearUserSafeInfo(USER_POINTS), "cleared");
        out[0] = "untouched";
        Expect.equal("3 'untouched'", after(native_QZMID_GetUserSafeInfoList(USER_POINTS, out), out), "none left");
    }

    private static void areas() {
        Object[] out = {"untouched"};
        Expect.equal("0 QAdareaList(3,[QAdarea(110000,'北京市','BJS',1,[QAdarea(110100,'全市','QS',1,"
                        + "[QAdarea(110100,'全市','QS',0,null)])]),QAdarea(310000,'上海市','SHS',3,[QAdarea(310100,'全市',"
                        + "'QS',3,[QAdarea(310100,'全市','QS',0,null),QAdarea(310101,'黄浦区','HPQ',0,null),"
                        + "QAdarea(310104,'徐汇区','XHQ',0,null)]),QAdarea(310101,'黄浦区','HPQ',1,null),"
                        + "QAdarea(310104,'徐汇区','XHQ',1,null)]),QAdarea(0,'全国','QG',0,null)])",
                after(native_QZMID_GetAdareaList(0, out), out), "provinces, cities and counties");
        Expect.equal("0 QAdareaList(3,[QAdarea(110000,'北京市','BJS',1,null),QAdarea(310000,'上海市','SHS',3,null),"
                        + "QAdarea(0,'全国','QG',0,null)])",
                after(native_QZMID_GetAdareaListLimited(0, out, 0), out), "type 0: provinces only");
        Expect.equal("0 QAdareaList(2,[QAdarea(110000,'北京市','BJS',1,null),QAdarea(310000,'上海市','SHS',1,"
                        + "[QAdarea(310000,'上海市','SHS',0,null)])])",
                after(native_QZMID_GetAdareaWithDataList(110000, out), out), "the areas with data");
        out[0] = "untouched";
        Expect.equal("3 'untouched'", after(native_QZMID_GetAdareaInfoEx(110108, out), out), "an unknown county");
        Expect.equal("0 QAdareaInfoEx(310104,'上海市','徐汇区','',10,QCoord(121430000,31180000),true,1)",
                after(native_QZMID_GetAdareaInfoEx(310104, out), out), "a county's names from GBK, its point");

        int[] code = {-9};
        Expect.equal("0 [110101]", native_QZMID_GetAdminCode(1, 116300000, 39970000, 86, code) + " "
                + Arrays.toString(code), "the county at a point of the map's city");
        Expect.equal("3 [0]", native_QZMID_GetAdminCode(1, -1, -1, 86, code) + " " + Arrays.toString(code),
                "no code: 0 written on failure");
        Expect.equal("0 [156]", native_QZMID_GetCountryAreaCode(1, 2, code) + " " + Arrays.toString(code),
                "the country's code");
        int[] local = {310104};
        int[] raw = {-9};
        Expect.equal("0 [310104] [310104]", native_QZMID_ConvAdaCode(local, raw, (byte) 1) + " "
                + Arrays.toString(local) + " " + Arrays.toString(raw), "local to raw leaves the local code");
        Expect.equal("0 [310104] [0]", native_QZMID_ConvAdaCode(local, raw, (byte) 3) + " " + Arrays.toString(local)
                + " " + Arrays.toString(raw), "another direction converts from 0");
        local[0] = -9;
        raw[0] = 310104;
        Expect.equal("0 [310104] [310104]", native_QZMID_ConvAdaCode(local, raw, (byte) 0) + " "
                + Arrays.toString(local) + " " + Arrays.toString(raw), "raw to local leaves the raw code");
        Expect.equal(1, native_QZMID_ConvAdaCode(local, new int[0], (byte) 1), "no room for the answer");

        boolean[] flag = {true};
        Expect.equal("0 [false]", native_QZMID_GetAdareaDataFlag("北京", 2, flag) + " " + Arrays.toString(flag),
                "no data flag");
        Object[] dirs = {"untouched", "untouched"};
        int[] count = {-9};
        Expect.equal("1 [0] ['untouched','untouched']", native_QZMID_GetAdareaDirList(null, 0, dirs, 1000, count)
                + " " + Arrays.toString(count) + " " + Describe.of(dirs), "no path: count 0, no items");
    }
}
