package com.quorvel.zemo.navigation.e2e;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import com.quorvel.zemo.navigation.server.favorite.QFavoritePoi;
import com.quorvel.zemo.navigation.server.favorite.QFavoritePoiList;
import com.quorvel.zemo.navigation.server.poi.QPoi;
import com.quorvel.zemo.navigation.server.poi.QPoiResult;
import handset.test.Expect;
import java.text.Normalizer;
import java.util.Arrays;
import java.util.List;

/**
 * A search around the writer's POIs finds only them, the nearest first page whole; one of them saved as a favourite
 * is found again, with its name and position, after a clean-up and a restart.
 */
final class PoiAndFavourite {
    private static final int AROUND_A_POINT = 3;
    private static final int RADIUS = 50000;
    private static final int FRIEND = 4;
    private static final int KIND = 1;
    private static final short PAGE = 50;

    private PoiAndFavourite() {}

    static void run(String base) {
        EndToEndTest.start(base);
        int[] centre = CityFixture.poiCentre();
        Expect.equal(0, native_QZMID_InitSearchCondition(AROUND_A_POINT, 0, RADIUS, centre[0], centre[1], "", 0),
                "search condition");
        Expect.equal(0, native_QZMID_StartSearchPOI(AROUND_A_POINT, 0, RADIUS, centre[0], centre[1], "", 0),
                "search");
        Object[] out = new Object[1];
        Expect.equal(0, native_QZMID_GetPOIResult((short) 0, PAGE, out), "first page");
        QPoiResult page = (QPoiResult) out[0];
        // The data keeps full-width letters and digits in their plain form.
        List<String> written = Arrays.stream(CityFixture.poiNames()).map(PoiAndFavourite::plain).toList();
        Expect.isTrue(page.v2 > 10 && page.v2 == page.v4.length && page.v2 == Math.min(page.v0, PAGE),
                "a page of results: total " + page.v0 + ", count " + page.v2);
        for (QPoi poi : page.v4) Expect.isTrue(written.contains(plain(poi.firstText)), "a writer's POI: " + poi.firstText);

        QPoi chosen = page.v4[0];
        Expect.equal(0, addFavourite(chosen), "favourite saved");
        expectFavourite(chosen, "before the restart");
        EndToEndTest.cleanUp();
        EndToEndTest.start(base);
        expectFavourite(chosen, "after the restart");
        Expect.equal(0, native_QZMID_ClearFavorite(FRIEND), "favourites cleared");
        EndToEndTest.cleanUp();
    }

    private static String plain(String name) {
        return Normalizer.normalize(name, Normalizer.Form.NFKC);
    }

    private static int addFavourite(QPoi poi) {
        return native_QZMID_AddFavorite(FRIEND, KIND, poi.coord.x, poi.coord.y, poi.field3, poi.field4, poi.field5,
                poi.matchInfo, poi.field7, poi.field8, poi.field9, poi.field10, poi.firstText, poi.secondText,
                poi.thirdText, poi.field14, poi.field15, poi.field16, poi.field17);
    }

    private static void expectFavourite(QPoi poi, String when) {
        Object[] out = new Object[1];
        Expect.equal(0, native_QZMID_GetFavoriteList(FRIEND, out), "favourite list " + when);
        QFavoritePoiList list = (QFavoritePoiList) out[0];
        Expect.equal(1, list.v0, "one favourite " + when);
        QFavoritePoi favourite = list.v1[0];
        Expect.equal(poi.firstText, favourite.v3.firstText, "its name " + when);
        Expect.equal(poi.coord.x + "," + poi.coord.y, favourite.v3.coord.x + "," + favourite.v3.coord.y,
                "its position " + when);
    }
}
