package com.brisket.http;

import handset.test.Expect;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/** Drives the natives of NativeNetUtil in a JVM with JNI checks on. */
public final class NativeNetUtilTest {
    private static final byte[] A = ascii("AAAAAAAAA0");
    private static final byte[] B = ascii("bbbbbbb8");

    private NativeNetUtilTest() {}

    private static byte[] ascii(String s) {
        return s.getBytes(StandardCharsets.US_ASCII);
    }

    private static byte[] bytes(int... values) {
        byte[] out = new byte[values.length];
        for (int i = 0; i < values.length; i++) {
            out[i] = (byte) values[i];
        }
        return out;
    }

    private static byte[] concat(byte[]... parts) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (byte[] p : parts) {
            out.write(p, 0, p.length);
        }
        return out.toByteArray();
    }

    /** A reply with a correct length field; userId null for none. */
    private static byte[] reply(int kind, String userId, int flag, byte[] body) {
        byte[] id = new byte[0];
        if (userId != null) {
            id = Arrays.copyOf(userId.getBytes(StandardCharsets.ISO_8859_1), 10);
        }
        byte[] rest = concat(bytes(userId != null ? 4 : 0), id, bytes(flag), body);
        return concat(bytes(kind, 0x10, rest.length >> 8, rest.length & 0xFF), rest);
    }

    /** A compressed body: the decoded length (little-endian) and the LZARI stream. */
    private static byte[] compressed(byte[] text) {
        int n = text.length;
        return concat(bytes(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF, n >>> 24), LzariFixture.compress(text));
    }

    private static void packing() {
        byte[] kind1 = NativeNetUtil.PackDataPacket(1, A, B, null, "abc");
        Expect.equal(concat(bytes(0x01, 0x00, 0x00, 0x1B), ascii("abc"), new byte[5], A, bytes(0x10), B), kind1,
                "kind 1 packet without c");

        byte[] c = ascii("payload");
        Expect.equal(concat(bytes(0x02, 0x00, 0x00, 19 + 7), ascii("token-12"), A, bytes(0x10), c),
                NativeNetUtil.PackDataPacket(2, A, null, c, "token-123456"), "kind 2 packet, text cut at 8 bytes");

        // Non-ASCII text goes in as its modified UTF-8 bytes.
        byte[] utf = NativeNetUtil.PackDataPacket(1, A, B, c, "\u00e9t\u00e9");
        Expect.equal(concat(bytes(0xC3, 0xA9, 't', 0xC3, 0xA9), new byte[3]), Arrays.copyOfRange(utf, 4, 12),
                "text bytes");

        Expect.equal(concat(bytes(0x01, 0x00, 0x00, 0x1B), new byte[8], A, bytes(0x10), B),
                NativeNetUtil.PackDataPacket(1, A, B, null, null), "null text packs as empty text");

        Expect.equal(null, NativeNetUtil.PackDataPacket(2, ascii("AAAAAAAAA"), null, c, "abc"), "9-byte a");
        Expect.equal(null, NativeNetUtil.PackDataPacket(1, A, null, c, "abc"), "kind 1 without b");
        Expect.equal(null, NativeNetUtil.PackDataPacket(2, A, B, null, "abc"), "kind 2 without c");
        Expect.equal(null, NativeNetUtil.PackDataPacket(3, A, B, c, "abc"), "kind 3");
        Expect.equal(null, NativeNetUtil.PackDataPacket(1, null, B, c, "abc"), "null a");
        Expect.equal(null, NativeNetUtil.PackDataPacket(2, A, null, new byte[65535 - 19 + 1], "abc"),
                "c past the 16-bit length");
        Expect.equal(65539, NativeNetUtil.PackDataPacket(2, A, null, new byte[65535 - 19], "abc").length,
                "longest kind 2 packet");
    }

    private static void plainReplies() {
        Expect.equal("A", NativeNetUtil.UnPackDataPacket(bytes(0x01, 0x10, 0x00, 0x03, 0x00, 0x05, 0x41)),
                "plain reply");
        Expect.equal("<userid=u1>body", NativeNetUtil.UnPackDataPacket(reply(1, "u1", 5, ascii("body"))),
                "plain reply with user id");
        Expect.equal("kind two", NativeNetUtil.UnPackDataPacket(reply(2, null, 0, ascii("kind two"))),
                "kind 2 plain reply");
        Expect.equal("", NativeNetUtil.UnPackDataPacket(reply(1, null, 5, new byte[0])), "empty body");
    }

    private static void compressedReplies() {
        byte[] hello = ascii("hello");
        Expect.equal("hello", NativeNetUtil.UnPackDataPacket(reply(1, null, 17, compressed(hello))),
                "compressed hello");
        Expect.equal("<userid=u1>hello", NativeNetUtil.UnPackDataPacket(reply(1, "u1", 17, compressed(hello))),
                "compressed hello with user id");
        Expect.equal("hello", NativeNetUtil.UnPackDataPacket(reply(2, null, 17, compressed(hello))),
                "kind 2 compressed hello");

        StringBuilder json = new StringBuilder("{\"list\":[");
        for (int i = 0; i < 2000; i++) {
            json.append("{\"id\":").append(i).append(",\"name\":\"caf\u00e9 ").append(i % 7).append("\"},");
        }
        json.append("{}]}");
        String text = json.toString();
        Expect.equal(text, NativeNetUtil.UnPackDataPacket(
                reply(2, null, 17, compressed(text.getBytes(StandardCharsets.UTF_8)))), "compressed UTF-8 JSON");
    }

    private static void codes() {
        Expect.equal("1000", NativeNetUtil.UnPackDataPacket(null), "null array");
        Expect.equal("1001", NativeNetUtil.UnPackDataPacket(bytes(0x01, 0x10, 0x00, 0x02, 0x00, 0x05, 0x41)),
                "length field one less than the array");
        Expect.equal("1001", NativeNetUtil.UnPackDataPacket(new byte[0]), "empty array");
        Expect.equal("1001", NativeNetUtil.UnPackDataPacket(bytes(0x01, 0x10, 0x00, 0x01, 0x04)),
                "user id announced, packet ends");
        Expect.equal("1002", NativeNetUtil.UnPackDataPacket(reply(1, null, 17, bytes(0xFF, 0xFF, 0xFF, 0xFF))),
                "absurd decoded length");
        Expect.equal("1003", NativeNetUtil.UnPackDataPacket(bytes(0x03, 0x10, 0x00, 0x02, 0x00, 0x05)), "kind 3");
        Expect.equal("1003", NativeNetUtil.UnPackDataPacket(bytes(0x01, 0x00, 0x00, 0x02, 0x00, 0x05)),
                "marker 0");
    }

    private static void bodiesThatAreNotModifiedUtf8() {
        // Invalid UTF-8 becomes U+FFFD; a four-byte sequence is a proper supplementary character.
        byte[] invalid = bytes('o', 'k', 0xC3, 0x28, 0xFF, 'x');
        Expect.equal("ok\ufffd(\ufffdx", NativeNetUtil.UnPackDataPacket(reply(1, null, 5, invalid)),
                "invalid UTF-8 in a plain body");
        Expect.equal("ok\ufffd(\ufffdx", NativeNetUtil.UnPackDataPacket(reply(2, null, 17, compressed(invalid))),
                "invalid UTF-8 in a compressed body");
        byte[] emoji = bytes(0xF0, 0x9F, 0x98, 0x80);
        Expect.equal("\ud83d\ude00", NativeNetUtil.UnPackDataPacket(reply(1, null, 5, emoji)),
                "four-byte UTF-8");
        // The text ends at its first zero byte.
        Expect.equal("ab", NativeNetUtil.UnPackDataPacket(reply(1, null, 5, bytes('a', 'b', 0, 'c'))),
                "embedded zero byte");
        Expect.equal("<userid=\ufffd1>ab", NativeNetUtil.UnPackDataPacket(
                reply(1, "\u00ff1", 17, compressed(bytes('a', 'b', 0, 0xFF)))), "invalid user id byte");
    }

    public static void main(String[] args) {
        packing();
        plainReplies();
        compressedReplies();
        codes();
        bodiesThatAreNotModifiedUtf8();
        System.out.println("NativeNetUtilTest: all checks passed");
    }
}
