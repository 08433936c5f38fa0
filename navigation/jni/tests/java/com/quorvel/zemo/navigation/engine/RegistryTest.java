package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.NativeGuideJni.*;

import handset.test.Expect;
import java.util.Arrays;

/**
 * The parameter natives of the shipped bridge over libguidemid's own registry, which writes and reads a value by
 * its id whatever Java type asks: every getter on an int, a point, a rectangle and a text id.
 */
public final class RegistryTest {
    private static final int RECTANGLE = 0x103;   // layout rectangle 3 of set 0
    private static final int SECOND_SET = 0x207;  // rectangle 7 of set 1: gets read set 0's
    private static final int SAFETY_SET_0 = 0xf01;
    private static final int SAFETY_SET_1 = 0xf02;  // gets read set 0's
    private static final int POINT = 0x301;       // car screen point 1 of set 0
    private static final int INT = 0x404;
    private static final int SHORT = 0x503;       // a 16-bit field
    private static final int TEXT = 0x603;        // traffic service text 3
    private static final int PATH = 0xd01;
    private static final int UNKNOWN = 0x411;
    private static final int AAAA = 0x41414141;   // "AAAA" as a text

    private RegistryTest() {}

    public static void main(String[] args) {
        Expect.equal(0, native_QZMID_Configs_PutInt(INT, -77), "put int");
        Expect.equal(0, native_QZMID_Configs_PutInt(SHORT, 0x12345), "put a 16-bit value");
        Expect.equal(0, native_QZMID_Configs_PutCoord(POINT, 240, 400), "put point");
        Expect.equal(0, native_QZMID_Configs_PutRect(RECTANGLE, 1, -2, 479, 799), "put rectangle");
        Expect.equal(0, native_QZMID_Configs_PutRect(0x107, 5, 6, 7, 8), "put rectangle 7 of set 0");
        Expect.equal(0, native_QZMID_Configs_PutRect(SECOND_SET, 9, 9, 9, 9), "put rectangle 7 of set 1");
        Expect.equal(0, native_QZMID_Configs_PutSize(SAFETY_SET_0, 320, 240), "a size into a rectangle");
        // Texts come from the ints' bytes up to the first 0; the rest of the value the bridge hands over is 0.
        Expect.equal(0, native_QZMID_Configs_PutRect(TEXT, AAAA, AAAA, AAAA, AAAA), "sixteen letters");
        Expect.equal(0, native_QZMID_Configs_PutCoord(PATH, 0x2F2F2F2F, 0x2F), "five slashes");

        expectGets(INT, "-77", "false", "QCoord(-77,0)", "QSize(-77,0)", "QRect(-77,0,0,0)");
        expectGets(SHORT, "9029", "false", "QCoord(9029,0)", "QSize(9029,0)", "QRect(9029,0,0,0)");
        expectGets(POINT, "240", "false", "QCoord(240,400)", "QSize(240,400)", "QRect(240,400,0,0)");
        expectGets(RECTANGLE, "1", "true", "QCoord(1,-2)", "QSize(1,-2)", "QRect(1,-2,479,799)");
        expectGets(SECOND_SET, "5", "false", "QCoord(5,6)", "QSize(5,6)", "QRect(5,6,7,8)");
        expectGets(SAFETY_SET_1, "320", "false", "QCoord(320,240)", "QSize(320,240)", "QRect(320,240,0,0)");
        expectGets(TEXT, "" + AAAA, "false", "QCoord(" + AAAA + "," + AAAA + ")", "QSize(" + AAAA + "," + AAAA + ")",
                "QRect(" + AAAA + "," + AAAA + "," + AAAA + "," + AAAA + ")");
        expectGets(PATH, "" + 0x2F2F2F2F, "false", "QCoord(" + 0x2F2F2F2F + ",47)", "QSize(" + 0x2F2F2F2F + ",47)",
                "QRect(" + 0x2F2F2F2F + ",47,0,0)");

        int[] number = {-9};
        boolean[] flag = {true};
        Object[] out = {"untouched"};
        Expect.equal("1 [-9]", native_QZMID_Configs_GetInt(UNKNOWN, number) + " " + Arrays.toString(number),
                "unknown id");
        Expect.equal("1 [true]", native_QZMID_Configs_GetBoolean(UNKNOWN, flag) + " " + Arrays.toString(flag),
                "unknown id");
        Expect.equal(1, native_QZMID_Configs_GetCoord(UNKNOWN, out), "unknown id");
        Expect.equal(1, native_QZMID_Configs_GetSize(UNKNOWN, out), "unknown id");
        Expect.equal(1, native_QZMID_Configs_GetRect(UNKNOWN, out), "unknown id");
        Expect.equal("untouched", out[0], "nothing stored for an unknown id");

        // An id wider than 16 bits would name another parameter: refused before the registry sees it.
        Expect.equal("1 [-9]", native_QZMID_Configs_GetInt(0x10000 | INT, number) + " " + Arrays.toString(number),
                "a 17-bit id");
        Expect.equal(1, native_QZMID_Configs_PutInt(-1, 5), "a negative id");
        Expect.equal(1, native_QZMID_Configs_PutInt(0x10000 | INT, 5), "a 17-bit id put");
        Expect.equal("-77", String.valueOf(getInt(INT)), "the refused puts changed nothing");
        Expect.equal(0, native_QZMID_Configs_PutBoolean(INT, true), "put true");
        Expect.equal(1, getInt(INT), "true is 1");
        Expect.equal(0, native_QZMID_Configs_PutBoolean(INT, false), "put false");
        Expect.equal(0, getInt(INT), "false is 0");
        Expect.equal(0, native_QZMID_Configs_PutInt(INT, 2), "put 2");
        Expect.equal("0 false", native_QZMID_Configs_GetBoolean(INT, flag) + " " + flag[0], "2 is not true");
        System.out.println("guidejni registry: all cases passed");
    }

    private static int getInt(int id) {
        int[] value = {-9};
        Expect.equal(0, native_QZMID_Configs_GetInt(id, value), "get 0x" + Integer.toHexString(id));
        return value[0];
    }

    /** What each of the five getters gives for one id. */
    private static void expectGets(int id, String number, String flag, String coord, String size, String rect) {
        String what = "parameter 0x" + Integer.toHexString(id);
        int[] ints = {-9};
        Expect.equal("0 " + number, native_QZMID_Configs_GetInt(id, ints) + " " + ints[0], what + " as int");
        boolean[] flags = {true};
        Expect.equal("0 " + flag, native_QZMID_Configs_GetBoolean(id, flags) + " " + flags[0], what + " as boolean");
        Object[] out = {null};
        Expect.equal("0 " + coord, native_QZMID_Configs_GetCoord(id, out) + " " + Describe.of(out[0]),
                what + " as coordinate");
        Expect.equal("0 " + size, native_QZMID_Configs_GetSize(id, out) + " " + Describe.of(out[0]), what + " as size");
        Expect.equal("0 " + rect, native_QZMID_Configs_GetRect(id, out) + " " + Describe.of(out[0]),
                what + " as rectangle");
    }
}
