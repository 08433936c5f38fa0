package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.BridgeFixture.middleware;
import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;

/**
 * A user safety point edited in place, the current area and an area's data status set, the global data asked for, the
 * data folders of the city's area listed from the writer's area index, input suggestions: over the middleware on the
 * writer's city, the lists compared with the middleware's own answers.
 */
final class SearchAreasTest {
    private static final int USER_POINTS = 256;
    private static final int CITY_DISTRICT = 110101;
    private static final int SHANGHAI_CITY = 310100;
    private static final int SIMPLIFIED_CHINESE = 0;
    private static final int ENGLISH = 1;

    private SearchAreasTest() {}

    static void run(String base) {
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            editedSafetyPoint();
            areas();
            dataFolders();
            candidates();
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
        BridgeFixture.writeLanguage(ENGLISH);
        try {
            Expect.equal(0, native_QZMID_Startup(null, base), "start-up in English");
            try {
                englishWords();
            } finally {
                Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
            }
        } finally {
            BridgeFixture.writeLanguage(SIMPLIFIED_CHINESE);
        }
    }

    private static int editSafePoint(int index, String name) {
        return native_QZMID_EditUserSafeInfo(index, 50, 3, 116300000, 39970000, (short) 7, (short) 8, name,
                (short) 2026, (byte) 6, (byte) 7, (byte) 8, (byte) 9, (byte) 10);
    }

    /** Edits go by the index of the list last handed out: none before a list, an unknown index changes nothing. */
    private static void editedSafetyPoint() {
        Expect.equal(1, editSafePoint(0, "改"), "no list handed out yet");
        Expect.equal(0, native_QZMID_AddUserSafeInfo(0, 40, 3, 116300000, 39970000, (short) 7, (short) 8, "测速",
                (short) 2026, (byte) 1, (byte) 2, (byte) 3, (byte) 4, (byte) 5), "a point saved");
        Object[] out = {null};
        Expect.equal(0, native_QZMID_GetUserSafeInfoList(USER_POINTS, out), "the list handed out");
        Expect.equal(0, editSafePoint(0, "限速"), "the point edited");
        Expect.equal(0, editSafePoint(9, "其他"), "an unknown index: nothing to edit");
        Expect.equal(0, native_QZMID_GetUserSafeInfoList(USER_POINTS, out), "the list again");
        String list = Describe.of(out[0]);
        // The middleware stamps the edit with its own time.
        Expect.isTrue(list.startsWith("QUserSafeInfoList(1,[QUserSafeInfo(0,50,3,QCoord(116300000,39970000),7,8,'限速',"),
                "the one point as edited: " + list);
        Expect.equal(0, native_QZMID_ClearUserSafeInfo(USER_POINTS), "cleared");
    }

    /**
     * The current area: the engine sets none over the writer's data (-1), a code the type cannot name is refused (1)
     * before the engine is asked; a data status set; no global data.
     */
    private static void areas() {
        String current = native_QZMID_SetCurAdarea(0, 110000) + " " + native_QZMID_SetCurAdarea(0, CITY_DISTRICT) + " "
                + native_QZMID_SetCurAdarea(3, 5) + " " + native_QZMID_SetCurAdarea(1, 110000) + " "
                + native_QZMID_SetCurAdarea(2, 110100);
        Expect.equal("-1 -1 1 1 1", current, "the municipality, a district, then codes the type cannot name");
        Expect.equal(0, native_QZMID_SetAdareaDataStatus(110000, true), "the municipality's data marked present");
        boolean[] flag = {true};
        Expect.equal("0 [false]", native_QZMID_IsGlobalDataAvailable("北京", flag) + " " + Arrays.toString(flag),
                "no global data");
        // The city's counties answer the status flag 1 beside the data status 1: words of the test's own, through
        // the seam, each in its own place.
        Object[][] statuses = {{new int[] {1, 2}, ",true,2)"}, {new int[] {0, 1}, ",false,1)"}};
        for (Object[] s : statuses) {
            Expect.isTrue(BridgeFixture.recordNext("QZMID_GetAdareaInfoEx", (int[]) s[0], ""), "the seam is preloaded");
            Object[] out = {"untouched"};
            String info = Describe.delivered(native_QZMID_GetAdareaInfoEx(310104, out), out);
            Expect.isTrue(info.startsWith("0 QAdareaInfoEx(310104,") && info.endsWith((String) s[1]),
                    "flag and status " + s[1] + ": " + info);
        }
    }

    /** The folders of the district's area and its neighbours, items and count as the middleware lists them. */
    private static void dataFolders() {
        String root = BridgeFixture.dataRoot();
        Object[] dirs = new Object[100];
        int[] count = {-9};
        int answer = native_QZMID_GetAdareaDirList(root, CITY_DISTRICT, dirs, 1000, count);
        String listed = answer + " " + Describe.of(Arrays.copyOf(dirs, Math.max(count[0], 0))) + " [" + count[0] + "]";
        Expect.equal(middleware("GetAdareaDirList", root, CITY_DISTRICT), listed, "the district's folders");
        Expect.isTrue(count[0] > 1, "its own and its neighbours': " + listed);
    }

    /**
     * Next characters of name keywords in Shanghai's area of the writer's POI set (南京路 gives 京 after 南, then 路),
     * each type compared with the middleware's own answer; "zh" matches no name there.
     */
    private static void candidates() {
        Expect.equal(1, native_QZMID_SetCurAdarea(2, SHANGHAI_CITY), "Shanghai kept as the current area");
        for (String keyword : new String[] {"", "南", "南京", "zh"}) {
            for (int type = 0; type <= 5; ++type) {
                Object[] out = {"untouched"};
                String delivered = Describe.delivered(native_QZMID_GetCandidateList(type, keyword, out), out);
                Expect.equal(middleware("GetCandidateList", keyword, type), delivered,
                        "suggestions of type " + type + " after '" + keyword + "'");
            }
        }
        Object[] out = {"untouched"};
        String afterSouth = Describe.delivered(native_QZMID_GetCandidateList(0, "南", out), out);
        // One next character over the matching names; 京 as GBK bytes read as a little-endian word.
        Expect.isTrue(afterSouth.startsWith("0 QCandidateList(1,")
                && afterSouth.endsWith(",[QCandidateChar(" + (short) 0xA9BE + ",0,0)],null,0)"), "京 after 南: " + afterSouth);
        // The middleware's entries hold zeros side by side: one entry of the test's own of each kind (kind, total,
        // then its fields), through the seam.
        Object[][] given = {
            {new int[] {0, 9, 0xA9BE, 0x1234}, "",
                "0 QCandidateList(1,9,[QCandidateChar(" + (short) 0xA9BE + ",4660,0)],null,0)"},
            {new int[] {1, 9, 5, 6, 7}, "Gates", "0 QCandidateList(1,9,null,[QCandidateWord(5,6,7,'Gates')],1)"},
        };
        for (Object[] g : given) {
            Expect.isTrue(BridgeFixture.recordNext("QZMID_GetCandidateList", (int[]) g[0], (String) g[1]),
                    "the seam is preloaded");
            out[0] = "untouched";
            Expect.equal(g[2], Describe.delivered(native_QZMID_GetCandidateList(0, "南", out), out),
                    "an entry of kind " + ((int[]) g[0])[0]);
        }
    }

    /**
     * In English the suggestions are the words of the POI names that begin with the letters typed, blanks and case
     * aside (the city's names give Shanghai, Beijing, Gas, Station and the digits 3 and 1): every type compared with
     * the middleware's own answer, and the words themselves with the names' words.
     */
    private static void englishWords() {
        String[][] cases = {
            {"s", "Shanghai", "Station"}, {"SH", "Shanghai"}, {"g a", "Gas"}, {"bei", "Beijing"}, {"3", "3"},
            {"x"}, {"stationx"},
        };
        for (String[] c : cases) {
            for (int type = 0; type <= 5; ++type) {
                Object[] out = {"untouched"};
                String delivered = Describe.delivered(native_QZMID_GetCandidateList(type, c[0], out), out);
                Expect.equal(middleware("GetCandidateList", c[0], type), delivered,
                        "words of type " + type + " after '" + c[0] + "'");
            }
            Object[] out = {"untouched"};
            String delivered = Describe.delivered(native_QZMID_GetCandidateList(0, c[0], out), out);
            Expect.equal(expectedWords(Arrays.copyOfRange(c, 1, c.length)), delivered, "words after '" + c[0] + "'");
        }
    }

    /** The answer listing the words: the engine's total 1, no characters, kind 1; none gives the engine's 3. */
    private static String expectedWords(String[] words) {
        if (words.length == 0) {
            return "3 ";
        }
        StringBuilder list = new StringBuilder();
        for (String word : words) {
            list.append(list.length() == 0 ? "" : ",").append("QCandidateWord(" + word.length() + ",0,0,'" + word + "')");
        }
        return "0 QCandidateList(" + words.length + ",1,null,[" + list + "],1)";
    }
}
