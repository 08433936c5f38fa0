package com.quorvel.zemo.navigation.engine;

import com.quorvel.zemo.navigation.server.guide.QSoundCallback;
import handset.test.Expect;

/** A program whose main returns right after a native thread called back into Java. */
public final class CallbackThenExit {
    private CallbackThenExit() {}

    private static final class Silent extends QSoundCallback {
        volatile boolean heard;

        @Override
        public void pSoundFun(String text, int kind) {
            heard = true;
        }
    }

    public static void main(String[] args) {
        Silent sound = new Silent();
        NativeGuideJni.native_QZMID_SetSoundCallback(sound);
        Expect.isTrue(SeamedFixture.callSound(new byte[] {'o', 'k'}, 1, true, 1), "sound callback registered");
        Expect.isTrue(sound.heard, "the native thread reached Java");
    }
}
