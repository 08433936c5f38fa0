package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.favorite.QFavoritePoi;
import com.quorvel.zemo.navigation.server.favorite.QFavoritePoiList;
import handset.test.Expect;

/** Favourites over the middleware on the writer's city (its user folder). */
final class FavoritesTest {
    private static final int FRIEND = 4;
    private static final int EMPTY_GROUP = 2;
    private static final int KIND = 1;

    private FavoritesTest() {}

    static void run(String base) {
        writtenFavourites(base);
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city");
        try {
            Object[] out = {"untouched"};
            userSafePoints();
            Expect.equal("0 0", add("家", 116397000, 39908000) + " " + add("公司", 116300000, 39970000), "two saved");
            Expect.equal(0, native_QZMID_GetFavoriteList(FRIEND, out), "the group's list");
            QFavoritePoiList list = (QFavoritePoiList) out[0];
            Expect.equal(list.v0, list.v1.length, "the count is the array's length");
            Expect.equal("2 公司 116300000,39970000 家 116397000,39908000", list.v0 + " " + entry(list.v1[0]) + " "
                    + entry(list.v1[1]), "newest first, names through GBK and back");
            out[0] = "untouched";
            Expect.equal("3 'untouched'", native_QZMID_GetFavoriteList(EMPTY_GROUP, out) + " " + Describe.of(out[0]),
                    "an empty group: nothing stored");
            // Edits and deletes take indexes into the list read last.
            Expect.equal(0, native_QZMID_GetFavoriteList(FRIEND, out), "the group's list");
            Expect.equal(0, native_QZMID_EditFavorite(0, FRIEND, KIND, 116300000, 39970000, 0, 0, 0, 0, 0, 0, (short) 0,
                    (short) 0, "新公司", "", "", 0, (byte) 0, (byte) 0, (short) 0, (byte) -100, (byte) 12, (byte) 31,
                    (byte) 23, (byte) 59, (byte) 59), "the newest renamed");
            Expect.equal(0, native_QZMID_GetFavoriteList(FRIEND, out), "the group's list");
            Expect.equal("新公司 116300000,39970000", entry(((QFavoritePoiList) out[0]).v1[0]), "renamed through GBK");
            native_QZMID_DelFavorite(0, 0);
            Expect.equal(0, native_QZMID_GetFavoriteList(FRIEND, out), "the group's list");
            Expect.equal(2, ((QFavoritePoiList) out[0]).v0, "a count of 0 deletes nothing");
            Expect.equal(0, native_QZMID_DelFavorite(0, 50), "one index, a count of 50");
            Expect.equal(0, native_QZMID_GetFavoriteList(FRIEND, out), "the group's list");
            Expect.equal(1, ((QFavoritePoiList) out[0]).v0, "one deleted");
            Expect.equal(0, native_QZMID_ClearFavorite(FRIEND), "group cleared");
            out[0] = "untouched";
            Expect.equal("3 'untouched'", native_QZMID_GetFavoriteList(FRIEND, out) + " " + Describe.of(out[0]),
                    "none left");
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    /**
     * The writer's two favourites of the group, as the middleware lists them: index, group, kind, POI, date and time,
     * each differing from its neighbours in one of them (the POI's own fields are proved in ConverterTest).
     */
    private static void writtenFavourites(String base) {
        BridgeFixture.writeFavorites();
        Expect.equal(0, native_QZMID_Startup(null, base), "start-up over the city and the written favourites");
        try {
            Object[] out = {"untouched"};
            String listed = Describe.delivered(native_QZMID_GetFavoriteList(FRIEND, out), out);
            Expect.equal(BridgeFixture.middleware("GetFavoriteList", null, FRIEND), listed,
                    "as the middleware lists them");
            Expect.isTrue(listed.contains("QFavoritePoi(0,4,7,") && listed.contains("QFavoritePoi(1,4,7,")
                    && listed.contains("QDate(2025,11,9),QTime(13,24,57)")
                    && listed.contains("QDate(2024,3,21),QTime(8,45,6)"), "the kind and stamps written: " + listed);
            String equal = Describe.equalNeighbours((Object[]) ((QFavoritePoiList) out[0]).v1);
            Expect.equal("", equal.replaceAll("QPoi\\.\\S+ ?", "").trim(),
                    "each differs from its neighbours: " + equal);
            Expect.equal(0, native_QZMID_ClearFavorite(FRIEND), "cleared for what follows");
        } finally {
            Expect.equal(0, native_QZMID_Cleanup(), "clean-up");
        }
    }

    /**
     * A user safety point saved from Java and listed back: each field the value Java gave (no two neighbours alike),
     * the stamp the middleware's, as the middleware lists it.
     */
    private static void userSafePoints() {
        Object[] out = {"untouched"};
        Expect.equal(0, native_QZMID_AddUserSafeInfo(0, 11, 3, 116300004, 39970005, (short) 6, (short) 7, "测速点",
                (short) 0, (byte) 0, (byte) 0, (byte) 0, (byte) 0, (byte) 0), "a safety point saved");
        String listed = Describe.delivered(native_QZMID_GetUserSafeInfoList(256, out), out);
        Expect.equal(BridgeFixture.middleware("GetUserSafeInfoList", null, 256), listed, "as the middleware lists it");
        Expect.isTrue(listed.startsWith("0 QUserSafeInfoList(1,[QUserSafeInfo(0,11,3,QCoord(116300004,39970005),6,7,"
                + "'测速点',QDate("), "the fields Java gave, in their places: " + listed);
        Expect.equal(0, native_QZMID_ClearUserSafeInfo(256), "cleared for what follows");
    }

    private static String entry(QFavoritePoi favourite) {
        return favourite.v3.firstText + " " + favourite.v3.coord.x + "," + favourite.v3.coord.y;
    }

    private static int add(String name, int x, int y) {
        return native_QZMID_AddFavorite(FRIEND, KIND, x, y, 0, 0, 0, 0, 0, 0, (short) 0, (short) 0, name, null, null, 0,
                (byte) 0, (byte) 0, (short) 0);
    }
}
