package com.quorvel.zemo.navigation.engine;

import com.quorvel.zemo.navigation.server.guide.QSoundCallback;
import handset.test.Expect;
import java.util.Arrays;

/** A program whose main returns right after a native thread called back into Java: a guided route's repeat. */
public final class CallbackThenExit {
    private CallbackThenExit() {}

    private static final class Silent extends QSoundCallback {
        volatile boolean heardFromNativeThread;
        final Thread main = Thread.currentThread();

        @Override
        public void pSoundFun(String text, int kind) {
            if (Thread.currentThread() != main) heardFromNativeThread = true;
        }
    }

    public static void main(String[] args) {
        String base = BridgeFixture.writeCity();
        try {
            Expect.equal(0, NativeGuideJni.native_QZMID_Startup(null, base), "start-up over the city");
            Silent sound = new Silent();
            NativeGuideJni.native_QZMID_SetSoundCallback(sound);
            CallbackTest.guideAndSpeak();
            Expect.equal("[0]", Arrays.toString(BridgeFixture.onNativeThread("QZMID_RepeatNaviSound", 1)), "repeated");
            Expect.isTrue(sound.heardFromNativeThread, "the native thread reached Java");
            NativeGuideJni.native_QZMID_StopGuidance();
            Expect.equal(0, NativeGuideJni.native_QZMID_Cleanup(), "clean-up");
        } finally {
            BridgeFixture.removeCity();
        }
    }
}
