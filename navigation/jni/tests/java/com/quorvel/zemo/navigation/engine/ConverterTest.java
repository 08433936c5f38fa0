package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.StartupTest.GBK;

import com.quorvel.zemo.navigation.server.QDate;
import com.quorvel.zemo.navigation.server.QTime;
import com.quorvel.zemo.navigation.server.map.QLineObject;
import com.quorvel.zemo.navigation.server.map.QPathObject;
import com.quorvel.zemo.navigation.server.map.QPointObject;
import com.quorvel.zemo.navigation.server.poi.QAdarea;
import com.quorvel.zemo.navigation.server.poi.QPoi;
import com.quorvel.zemo.navigation.server.poi.QPoiCategory;
import com.quorvel.zemo.navigation.server.safe.QUserSafeInfo;
import handset.test.Expect;
import java.util.Arrays;

/** Each converter on a table of values: texts at and over their fields, cut on a GBK character boundary. */
final class ConverterTest {
    private static final String HAN = "路";  // two GBK bytes

    private ConverterTest() {}

    private static String repeat(String s, int n) {
        return s.repeat(n);
    }

    /** A text, and what arrives after its field: {given, expected}. */
    private static String[] text(String given, String expected) {
        return new String[] {given, expected};
    }

    static void run() {
        poi();
        searchAndCandidate();
        userSafeInfo();
        categories();
        areas();
        pathObject();
    }

    private static void poi() {
        String[][] names = {
            text(repeat("a", 128), repeat("a", 128)),
            text(repeat("a", 129), repeat("a", 128)),
            text(repeat(HAN, 64), repeat(HAN, 64)),
            text(repeat(HAN, 65), repeat(HAN, 64)),
            text("a" + repeat(HAN, 64), "a" + repeat(HAN, 63)),  // 129 bytes: byte 128 would split a character
            text("", ""),
            text(null, ""),
            text("a\uD83D\uDE00b", "a?b"),  // outside GBK: the JVM's replacement byte
        };
        String[][] thirds = {
            text(repeat("b", 64), repeat("b", 64)),
            text(repeat("b", 65), repeat("b", 64)),
            text("b" + repeat(HAN, 32), "b" + repeat(HAN, 31)),
            text(repeat(HAN, 32), repeat(HAN, 32)),
        };
        int[] numbers = {116391234, 39907654, -3, 4, 5, 6, 7, Integer.MIN_VALUE, -32768, 32767, Integer.MAX_VALUE,
            -128, 127, -2};
        for (String[] name : names) {
            for (String[] third : thirds) {
                QPoi poi = BridgeFixture.poiRoundTrip(numbers, name[0], "二" + (name[0] == null ? "" : name[0]), third[0]);
                Expect.equal(name[1], poi.firstText, "first text of " + name[0]);
                Expect.equal(third[1], poi.thirdText, "third text of " + third[0]);
                Expect.isTrue(poi.secondText.getBytes(GBK).length <= 128, "second text within its field");
                Expect.equal(Arrays.toString(numbers),
                        Arrays.toString(new int[] {poi.coord.x, poi.coord.y, poi.field3, poi.field4, poi.field5,
                            poi.matchInfo, poi.field7, poi.field8, poi.field9, poi.field10, poi.field14, poi.field15,
                            poi.field16, poi.field17}),
                        "numbers pass through");
            }
        }
    }

    /** The text a field holds up to its terminator, and that every byte after it is 0 when zeroFill. */
    private static String field(byte[] field, boolean zeroFill, String what) {
        int end = 0;
        while (end < field.length && field[end] != 0) {
            end++;
        }
        Expect.isTrue(end < field.length, what + ": terminated inside the field");
        for (int i = end; zeroFill && i < field.length; i++) {
            Expect.equal((byte) 0, field[i], what + ": the cleared record stays cleared");
        }
        return new String(field, 0, end, GBK);
    }

    private static void searchAndCandidate() {
        String[][] keywords = {
            text(repeat("k", 64), repeat("k", 64)),
            text(repeat("k", 70), repeat("k", 65)),  // the search keyword keeps 65 bytes
            text("k" + repeat(HAN, 34), "k" + repeat(HAN, 32)),
            text(repeat(HAN, 33), repeat(HAN, 32)),
            text(null, ""),
        };
        int[] numbers = {5, -1, 0, 116000000, 39000000, 2};
        for (String[] keyword : keywords) {
            Object[] condition = BridgeFixture.searchCondition(numbers, keyword[0]);
            Expect.equal(Arrays.toString(numbers), Arrays.toString((int[]) condition[0]), "search numbers");
            Expect.equal(keyword[1], field((byte[]) condition[1], true, "search keyword"), "search keyword");
        }

        String[][] candidates = {
            text(repeat("c", 64), repeat("c", 64)),
            text(repeat("c", 65), repeat("c", 64)),
            text("c" + repeat(HAN, 32), "c" + repeat(HAN, 31)),
            text(null, ""),
        };
        for (String[] keyword : candidates) {
            Object[] condition = BridgeFixture.candidateCondition(-1, keyword[0]);
            Expect.equal(-1, ((int[]) condition[0])[0], "candidate type");
            Expect.equal(keyword[1], field((byte[]) condition[1], false, "candidate keyword"), "candidate keyword");
        }
    }

    private static void userSafeInfo() {
        String[][] names = {
            text(repeat("n", 129), repeat("n", 129)),
            text(repeat("n", 130), repeat("n", 129)),
            text(repeat(HAN, 65), repeat(HAN, 64)),
            text(null, ""),
        };
        int[] numbers = {3, -9, 29, 121000000, 31000000, -5, 30000, 2026, 12, 14, 23, 59, 58};
        for (String[] name : names) {
            QUserSafeInfo info = BridgeFixture.userSafeRoundTrip(numbers, name[0]);
            Expect.equal(name[1], info.name, "safety point name");
            Expect.equal(Arrays.toString(numbers),
                    Arrays.toString(new int[] {info.index, info.value, info.kind, info.coord.x, info.coord.y,
                        info.firstShort, info.secondShort, info.date.year, info.date.month, info.date.day,
                        info.time.hour, info.time.minute, info.time.second}),
                    "safety point numbers");
        }

        Object[] dateTime = BridgeFixture.dateTimeRoundTrip(new int[] {1999, 1, 31, 0, 0, 7});
        QDate date = (QDate) dateTime[0];
        QTime time = (QTime) dateTime[1];
        Expect.equal("1999-1-31 0:0:7",
                date.year + "-" + date.month + "-" + date.day + " " + time.hour + ":" + time.minute + ":" + time.second,
                "date and time");
    }

    private static byte[][] gbk(String... texts) {
        byte[][] out = new byte[texts.length][];
        for (int i = 0; i < texts.length; i++) {
            out[i] = texts[i].getBytes(GBK);
        }
        return out;
    }

    private static void categories() {
        QPoiCategory[] top = BridgeFixture.categories(new int[] {1000, 1001, 1002, 2000},
                gbk("餐饮", "中餐", "西餐", "住宿"), new int[] {-1, 0, 0, -1});
        Expect.equal(2, top.length, "two top-level categories");
        Expect.equal("1000 2 0 餐饮", top[0].code + " " + top[0].subCount + " " + top[0].word + " " + top[0].name,
                "first category");
        Expect.equal("1001 中餐 null|1002 西餐 null", top[0].subs[0].code + " " + top[0].subs[0].name + " "
                + Arrays.toString(top[0].subs[0].subs) + "|" + top[0].subs[1].code + " " + top[0].subs[1].name + " "
                + Arrays.toString(top[0].subs[1].subs), "sub-categories in order, without sub-arrays");
        Expect.equal(null, top[1].subs, "a category without sub-categories has a null array");
    }

    /** The tree of areas as code(children...), "-" for a null sub-array. */
    private static String shape(QAdarea[] areas) {
        StringBuilder out = new StringBuilder();
        for (QAdarea area : areas) {
            out.append(area.code).append(area.subs == null ? "-" : "(" + shape(area.subs) + ")").append(' ');
        }
        return out.toString().trim();
    }

    private static void areas() {
        int[] codes = {110000, 110100, 110101, 110101001, 120000, 120000, 120101};
        int[] parents = {-1, 0, 1, 2, -1, 4, 5};
        byte[][] names = gbk("北京市", "北京城区", "东城区", "街道", "天津市", "天津市", "和平区");
        byte[][] seconds = gbk("BJ", "BJC", "DC", "JD", "TJ", "TJ", "HP");
        String[] expected = {
            "110000- 120000-",  // 0: provinces without sub-areas
            "110000(110100-) 120000(120000-)",  // 1: cities without
            "110000(110100(110101-)) 120000(120000-)",  // 2: only codes divisible by 100; a county never
            "110000(110100(110101(110101001-))) 120000(120000-)",  // every level; a code like its parent's stops
        };
        for (int type = 0; type < expected.length; type++) {
            QAdarea[] top = BridgeFixture.areas(codes, names, seconds, parents, 0, type);
            Expect.equal(expected[type], shape(top), "area type " + type);
        }
        QAdarea[] top = BridgeFixture.areas(codes, names, seconds, parents, 0, 3);
        QAdarea county = top[0].subs[0].subs[0];
        Expect.equal("110101 东城区 DC 1", county.code + " " + county.name + " " + county.secondText + " "
                + county.subCount, "an area's fields");
        Expect.equal(1, top[1].subs[0].subCount, "the stated count stays when the recursion stops");
    }

    private static void pathObject() {
        int[] points = {7, -1, 2, 100, 200, 300, 400, 8, 3, 4, 5, 6, 7, 8};
        QPathObject path = BridgeFixture.pathObject(points, gbk(repeat(HAN, 99), "终点"),
                new int[][] {{1, 2, 3, 10, 11, 12, 13, 14, 15}, {4, 5, 6}}, new int[0][], 555, 666, 42);
        Expect.equal("2 2 0 555 666 42", path.pointCount + " " + path.lineCount + " " + path.secondLineCount + " "
                + path.position.x + " " + path.position.y + " " + path.value, "path numbers");
        Expect.equal(null, path.secondLines, "no second lines: a null array");
        QPointObject first = path.points[0];
        Expect.equal("7 -1 2 100 200 300 400", first.value + " " + first.attr1 + " " + first.attr2 + " "
                + first.first.x + " " + first.first.y + " " + first.second.x + " " + first.second.y, "point object");
        Expect.equal(repeat(HAN, 99), first.label, "a 198-byte label arrives whole");
        Expect.equal("终点", path.points[1].label, "second label");
        QLineObject line = path.lines[0];
        StringBuilder coords = new StringBuilder();
        for (var c : line.points) {
            coords.append(c.x).append(',').append(c.y).append(' ');
        }
        Expect.equal("1 2 3 3 10,11 12,13 14,15", line.attr1 + " " + line.attr2 + " " + line.attr3 + " "
                + line.pointCount + " " + coords.toString().trim(), "line object");
        Expect.equal(null, path.lines[1].points, "a line without points has a null array");
    }
}
