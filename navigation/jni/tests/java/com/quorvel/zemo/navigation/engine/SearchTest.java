package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.Forwarding.after;
import static com.quorvel.zemo.navigation.engine.Forwarding.answer;
import static com.quorvel.zemo.navigation.engine.Forwarding.ints;
import static com.quorvel.zemo.navigation.engine.Forwarding.row;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;

/** Search, favourite, safety point and area natives. */
final class SearchTest {
    private static final String EMPTY_POI = "0,0,0,0,0,0,0,0,0,0,'','','',0,0,0,0";

    private SearchTest() {}

    static void run() {
        SeamedFixture.reset();
        forwards();
        results();
        favoritesAndSafety();
        areas();
        dataDirectories();
    }

    private static void forwards() {
        String keyword = "k".repeat(70);
        Forwarding.run("search",
                row("QZMID_InitSearchCondition", 1, () -> native_QZMID_InitSearchCondition(7, -1, 0, 0, 0, null, 2), 1,
                        "QZMID_InitSearchCondition({7,-1,0,0,0,'',2})"),
                row("QZMID_StartSearchPOI", 3, () -> native_QZMID_StartSearchPOI(0, 1001, 5000, 116397000, 39908000,
                        keyword, 0), 3,
                        "QZMID_StartSearchPOI({0,1001,5000,116397000,39908000,'" + "k".repeat(65) + "',0})"),
                row("QZMID_AbortSearchPOI", 0, () -> native_QZMID_AbortSearchPOI(), 0, "QZMID_AbortSearchPOI()"),
                row("QZMID_RequestNearestPOI", 1, () -> native_QZMID_RequestNearestPOI(0, -1), 1,
                        "QZMID_RequestNearestPOI(0,-1)"),
                row("QZMID_AddFavorite", 12, () -> native_QZMID_AddFavorite(7, 12, 1, 2, 0, 0, 0, 0, 0, 0, (short) 0,
                        (short) 0, "家", null, null, 0, (byte) 0, (byte) 0, (short) 0), 12,
                        "QZMID_AddFavorite(7,12,{1,2,0,0,0,0,0,0,0,0,'\\xBC\\xD2','','',0,0,0,0})"),
                row("QZMID_EditFavorite", 8, () -> native_QZMID_EditFavorite(3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0,
                        (short) 0, (short) 0, "", "", "", 0, (byte) 0, (byte) 0, (short) 0, (byte) -100, (byte) 12,
                        (byte) 31, (byte) 23, (byte) 59, (byte) 59), 8,
                        "QZMID_EditFavorite(3,1,2,{" + EMPTY_POI + "},-100,12,31,23,59,59)"),
                // One index is given: a larger count is cut to it.
                row("QZMID_DelFavorite", 0, () -> native_QZMID_DelFavorite(4, 1), 0, "QZMID_DelFavorite([4],1)"),
                row("QZMID_DelFavorite", 0, () -> native_QZMID_DelFavorite(4, 50), 0, "QZMID_DelFavorite([4],1)"),
                row("QZMID_DelFavorite", 1, () -> native_QZMID_DelFavorite(4, 0), 1, "QZMID_DelFavorite([],0)"),
                row("QZMID_ClearFavorite", -1, () -> native_QZMID_ClearFavorite(8), -1, "QZMID_ClearFavorite(8)"),
                row("QZMID_AddUserSafeInfo", 1, () -> native_QZMID_AddUserSafeInfo(0, 60, 3, 5, 6, (short) 7,
                        (short) -8, "s".repeat(140), (short) 2026, (byte) 1, (byte) 2, (byte) 3, (byte) 4,
                        (byte) 5), 1,
                        "QZMID_AddUserSafeInfo({0,60,3,5,6,7,-8,'" + "s".repeat(129)
                                + "',2026,1,2,3,4,5})"),
                row("QZMID_EditUserSafeInfo", 0, () -> native_QZMID_EditUserSafeInfo(2, 0, 1, 0, 0, (short) 0,
                        (short) 0, null, (short) 0, (byte) 0, (byte) 0, (byte) 0, (byte) 0, (byte) 0), 0,
                        "QZMID_EditUserSafeInfo({2,0,1,0,0,0,0,'',0,0,0,0,0,0})"),
                row("QZMID_DelUserSafeInfo", -1, () -> native_QZMID_DelUserSafeInfo(9, 3), -1,
                        "QZMID_DelUserSafeInfo([9],1)"),
                row("QZMID_ClearUserSafeInfo", 0, () -> native_QZMID_ClearUserSafeInfo(256), 0,
                        "QZMID_ClearUserSafeInfo(256)"),
                row("QZMID_SetCurAdarea", 1, () -> native_QZMID_SetCurAdarea(2, 110105), 1,
                        "QZMID_SetCurAdarea(2,110105)"),
                row("QZMID_SetAdareaDataStatus", 0, () -> native_QZMID_SetAdareaDataStatus(110000, true), 0,
                        "QZMID_SetAdareaDataStatus(110000,1)"));
    }

    private static void results() {
        Object[] out = {"untouched"};
        answer("QZMID_GetPOIResult", 0, ints(120, 10, 2, 500, 600), "甲", "乙");
        Expect.equal("0 QPoiResult(120,10,2,0,[QPoi(QCoord(500,501),0,0,0,0,0,0,0,0,'甲','','',0,0,0,0),"
                        + "QPoi(QCoord(600,601),0,0,0,0,0,0,0,0,'乙','','',0,0,0,0)])",
                after(native_QZMID_GetPOIResult((short) 10, (short) 2, out), out), "a window of results");
        out[0] = "untouched";
        answer("QZMID_GetPOIResult", 1, ints(120, 200, 0));
        Expect.equal("1 'untouched'", after(native_QZMID_GetPOIResult((short) 200, (short) 5, out), out),
                "a window beyond the last result");
        answer("QZMID_GetNearestPOI", 0, ints(7), "近");
        Expect.equal("0 QPoi(QCoord(7,8),0,0,0,0,0,0,0,0,'近','','',0,0,0,0)", after(native_QZMID_GetNearestPOI(out), out),
                "nearest POI");
        answer("QZMID_SearchAdareaInfo", 0, ints(110000, 120000), "北京", "天津");
        Expect.equal("0 QAdareaInfoList(2,[QAdareaInfo(110000,'北京'),QAdareaInfo(120000,'天津')])",
                after(native_QZMID_SearchAdareaInfo(1, 0, 0, 0, 0, "京", 0, out), out), "area search");
        SeamedFixture.expectCalls("results", "QZMID_GetPOIResult(10,2)", "QZMID_GetPOIResult(200,5)",
                "QZMID_GetNearestPOI()", "QZMID_SearchAdareaInfo({1,0,0,0,0,'\\xBE\\xA9',0})");

        answer("QZMID_GetCandidateList", 0, ints(0, 0x4E2D, 0, 0x6587, 0), "a", "b");
        Expect.equal("0 QCandidateList(2,99,[QCandidateChar(20013,0,0),QCandidateChar(25991,0,0)],null,0)",
                after(native_QZMID_GetCandidateList(0, "zh", out), out), "next characters");
        answer("QZMID_GetCandidateList", 0, ints(1, 5, 1, -2), "beijing");
        Expect.equal("0 QCandidateList(1,99,null,[QCandidateWord(5,1,-2,'beijing')],1)",
                after(native_QZMID_GetCandidateList(1, "bei", out), out), "English words");
        answer("QZMID_GetCandidateList", 0, ints(1));
        Expect.equal("0 QCandidateList(0,99,null,null,1)", after(native_QZMID_GetCandidateList(1, "", out), out),
                "no words: both arrays null");
        answer("QZMID_GetPOICategoryList", 0, ints(100, 200), "餐饮", "住宿");
        Expect.equal("0 QPoiCategoryList(2,[QPoiCategory(100,1,0,'餐饮',[QPoiCategory(9,0,0,'sub',null)]),"
                        + "QPoiCategory(200,1,0,'住宿',[QPoiCategory(9,0,0,'sub',null)])])",
                after(native_QZMID_GetPOICategoryList(0, out), out), "two levels of categories");
        SeamedFixture.expectCalls("candidates", "QZMID_GetCandidateList(0,'zh')", "QZMID_GetCandidateList(1,'bei')",
                "QZMID_GetCandidateList(1,'')", "QZMID_GetPOICategoryList(0)");
    }

    private static void favoritesAndSafety() {
        Object[] out = {"untouched"};
        answer("QZMID_GetFavoriteList", 0, ints(0, 3, 1, 116397000), "公司");
        Expect.equal("0 QFavoritePoiList(1,[QFavoritePoi(0,3,1,QPoi(QCoord(116397000,116397001),0,0,0,0,0,0,0,0,"
                        + "'公司','','',0,0,0,0),QDate(2026,12,14),QTime(7,8,9))])",
                after(native_QZMID_GetFavoriteList(3, out), out), "favourites");
        out[0] = "untouched";
        answer("QZMID_GetFavoriteList", 3, null);
        Expect.equal("3 'untouched'", after(native_QZMID_GetFavoriteList(2, out), out), "an empty group");
        answer("QZMID_GetUserSafeInfoList", 0, ints(0, 5), "测速");
        Expect.equal("0 QUserSafeInfoList(1,[QUserSafeInfo(0,0,5,QCoord(0,0),0,0,'测速',QDate(2026,0,0),"
                        + "QTime(0,0,0))])",
                after(native_QZMID_GetUserSafeInfoList(256, out), out), "safety points");
        SeamedFixture.takeCalls();
    }

    private static void areas() {
        Object[] out = {"untouched"};
        // A province holding a city holding a county, each limited by the area type.
        answer("QZMID_GetAdareaList", 0, ints(440000, 440300, 440305), "广东", "深圳", "南山");
        String county = "QAdarea(440305,'南山','',0,null)";
        String city = "QAdarea(440300,'深圳','',1,[" + county + "])";
        Expect.equal("0 QAdareaList(1,[QAdarea(440000,'广东','',1,[" + city + "])])",
                after(native_QZMID_GetAdareaList(0, out), out), "type 2: counties have no sub-areas");
        Expect.equal("0 QAdareaList(1,[QAdarea(440000,'广东','',1,null)])",
                after(native_QZMID_GetAdareaListLimited(0, out, 0), out), "type 0: provinces only");
        answer("QZMID_GetAdareaWithDataList", 3, ints(1));
        out[0] = "untouched";
        Expect.equal("3 'untouched'", after(native_QZMID_GetAdareaWithDataList(440000, out), out), "no areas");
        answer("QZMID_GetAdareaInfoEx", 0, ints(440305, 9, 113930000, 22530000, 1, 2), "广东", "深圳", "南山");
        Expect.equal("0 QAdareaInfoEx(440305,'广东','深圳','南山',9,QCoord(113930000,22530000),true,2)",
                after(native_QZMID_GetAdareaInfoEx(440305, out), out), "area details");
        SeamedFixture.expectCalls("areas", "QZMID_GetAdareaList(0)", "QZMID_GetAdareaList(0)",
                "QZMID_GetAdareaWithDataList(440000)", "QZMID_GetAdareaInfoEx(440305)");

        int[] code = {-9};
        answer("QZMID_GetAdminCode", 3, ints(0));
        Expect.equal("3 [0]", after(native_QZMID_GetAdminCode(1, -1, -1, 86, code), code), "written on failure");
        answer("QZMID_GetAdminCode", 0, ints(100000));
        Expect.equal("0 [100000]", after(native_QZMID_GetAdminCode(0, 5, 6, 86, code), code), "by country");
        SeamedFixture.expectCalls("admin codes", "QZMID_GetAdminCode({1,-1,-1})", "QZMID_GetAdminCode({0,86,0})");

        int[] local = {110105};
        int[] raw = {-9};
        answer("QZMID_ConvAdaCode", 0, ints(7777));
        Expect.equal("0 [110105] [7777]", native_QZMID_ConvAdaCode(local, raw, (byte) 1) + " "
                + Arrays.toString(local) + " " + Arrays.toString(raw), "local to raw leaves the local code");
        raw[0] = 5555;
        Expect.equal("0 [7777] [5555]", native_QZMID_ConvAdaCode(local, raw, (byte) 0) + " "
                + Arrays.toString(local) + " " + Arrays.toString(raw), "raw to local");
        Expect.equal("0 [7777] [0]", native_QZMID_ConvAdaCode(local, raw, (byte) 3) + " "
                + Arrays.toString(local) + " " + Arrays.toString(raw), "another direction converts from 0");
        Expect.equal(1, native_QZMID_ConvAdaCode(local, new int[0], (byte) 1), "no room for the answer");
        SeamedFixture.expectCalls("conversions", "QZMID_ConvAdaCode(110105,0,1)", "QZMID_ConvAdaCode(0,5555,0)",
                "QZMID_ConvAdaCode(7777,0,3)");

        boolean[] flag = {false};
        answer("QZMID_GetAdareaDataFlag", 0, ints(1));
        Expect.equal("0 [true]", native_QZMID_GetAdareaDataFlag("北京", 2, flag) + " " + Arrays.toString(flag),
                "data flag");
        answer("QZMID_IsGlobalDataAvailable", 0, ints(-1));
        Expect.equal("0 [false]", native_QZMID_IsGlobalDataAvailable(null, flag) + " " + Arrays.toString(flag),
                "only 1 is true");
        answer("QZMID_GetCountryAreaCode", 9, ints(86));
        Expect.equal("9 [-9]", after(native_QZMID_GetCountryAreaCode(1, 2, code = new int[] {-9}), code),
                "unknown country");
        SeamedFixture.expectCalls("flags", "QZMID_GetAdareaDataFlag('\\xB1\\xB1\\xBE\\xA9',2)",
                "QZMID_IsGlobalDataAvailable(null)", "QZMID_GetCountryAreaCode(1,2)");
    }

    /** The middleware is told the bridge's room of 100; count and items are cut to it and to the array. */
    private static void dataDirectories() {
        Object[] dirs = new Object[3];
        int[] count = {-9};
        answer("QZMID_GetAdareaDirList", 0, null, "/a", "/b");
        Expect.equal("0 [2] [QDataDirInfo(0,0,'/a'),QDataDirInfo(1,-1,'/b'),null]",
                native_QZMID_GetAdareaDirList("/data/", 4, dirs, 1000, count) + " " + Arrays.toString(count) + " "
                        + Describe.of(dirs), "two directories");
        String[] many = new String[150];
        Arrays.fill(many, "d");
        answer("QZMID_GetAdareaDirList", 0, ints(150), many);
        Expect.equal("0 [100]", native_QZMID_GetAdareaDirList("/data/", 4, dirs, 1000, count) + " "
                + Arrays.toString(count), "a count over the room is cut to it");
        Expect.equal("QDataDirInfo(2,-2,'d')", Describe.of(dirs[2]), "the array filled to its length");
        answer("QZMID_GetAdareaDirList", 1, ints(2), "/x");
        dirs = new Object[3];
        Expect.equal("1 [2] [null,null,null]", native_QZMID_GetAdareaDirList(null, 0, dirs, 0, count) + " "
                + Arrays.toString(count) + " " + Describe.of(dirs), "the count whatever the result, no items");
        SeamedFixture.expectCalls("directories", "QZMID_GetAdareaDirList('/data/',4,100)",
                "QZMID_GetAdareaDirList('/data/',4,100)", "QZMID_GetAdareaDirList(null,0,100)");
    }
}
