package com.quorvel.zemo.navigation.engine;

import static com.quorvel.zemo.navigation.engine.StartupTest.GBK;

import handset.test.Expect;
import java.util.Arrays;
import java.util.function.Supplier;

/** Tables of natives that forward to one function: what the double logged and what Java got back. */
final class Forwarding {
    private Forwarding() {}

    /** One native call: the function's canned result, the call, Java's answer, the logged calls. */
    static final class Row {
        final String function;
        final int cannedResult;
        final Supplier<Object> call;
        final Object answer;
        final String[] logged;

        Row(String function, int cannedResult, Supplier<Object> call, Object answer, String... logged) {
            this.function = function;
            this.cannedResult = cannedResult;
            this.call = call;
            this.answer = answer;
            this.logged = logged;
        }
    }

    static Row row(String function, int cannedResult, Supplier<Object> call, Object answer, String... logged) {
        return new Row(function, cannedResult, call, answer, logged);
    }

    static void run(String family, Row... rows) {
        for (Row row : rows) {
            SeamedFixture.answer(row.function, row.cannedResult, null, null);
            String what = family + ": " + String.join(" ", row.logged);
            Expect.equal(row.answer, row.call.get(), what + " answer");
            SeamedFixture.expectCalls(what, row.logged);
        }
    }

    /** Cans a function's answer with GBK texts. */
    static void answer(String function, int result, int[] values, String... texts) {
        byte[][] bytes = new byte[texts.length][];
        for (int i = 0; i < texts.length; i++) {
            bytes[i] = texts[i].getBytes(GBK);
        }
        SeamedFixture.answer(function, result, values, bytes);
    }

    static int[] ints(int... values) {
        return values;
    }

    /** The text of out[0] after the call, and the call's answer: "answer out[0]". */
    static String after(int answer, Object[] out) {
        return answer + " " + Describe.of(out[0]);
    }

    static String after(int answer, int[] out) {
        return answer + " " + Arrays.toString(out);
    }
}
