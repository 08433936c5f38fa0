package com.quorvel.zemo.navigation.engine;

import handset.test.Expect;

/**
 * A native call with its k-th allocation refused, k = 0, 1, 2, ..., until it completes without a refusal (the
 * preloaded allocator refuses on the calling thread only). Each time no exception may leave it, its answer is success
 * or one of its failure answers, and the next call with the memory back succeeds.
 */
final class AllocationSweep {
    static {
        System.loadLibrary("guidejni_jvm_fixture");
    }

    private AllocationSweep() {}

    /** The calling thread's k-th allocation from now (0: the next) is refused; false without the allocator. */
    private static native boolean refuse(long k);

    /** Whether the armed allocation was refused; nothing is refused afterwards. */
    private static native boolean stop();

    interface Call {
        int run();
    }

    /** A native call and what it may answer, with what runs before and after each attempt. */
    static final class Case {
        final String name;
        final Runnable arrange;
        final Call call;
        final int success;
        final int[] failures;
        final Runnable restore;

        Case(String name, Runnable arrange, Call call, int success, int[] failures, Runnable restore) {
            this.name = name;
            this.arrange = arrange;
            this.call = call;
            this.success = success;
            this.failures = failures;
            this.restore = restore;
        }
    }

    /** Sweeps the case: the number of attempts that had an allocation refused. */
    static long sweep(Case c) {
        for (long k = 0;; ++k) {
            c.arrange.run();
            Expect.isTrue(refuse(k), "the refusing allocator preloaded");
            int answer = c.call.run();
            boolean refused = stop();
            c.restore.run();
            if (!refused) {
                Expect.equal(c.success, answer, c.name + " with every allocation granted");
                return k;
            }
            Expect.isTrue(answer == c.success || contains(c.failures, answer),
                    c.name + " with allocation " + k + " refused answered " + answer);
            c.arrange.run();
            Expect.equal(c.success, c.call.run(), c.name + " after allocation " + k + " was refused");
            c.restore.run();
        }
    }

    private static boolean contains(int[] values, int value) {
        for (int v : values) {
            if (v == value) return true;
        }
        return false;
    }
}
