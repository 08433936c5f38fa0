package com.brisket.http;

/** Test tooling: LZARI-compresses bytes with the test encoder. */
final class LzariFixture {
    static {
        System.loadLibrary("packetsdk_lzari_fixture");
    }

    private LzariFixture() {}

    static native byte[] compress(byte[] text);
}
