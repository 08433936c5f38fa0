package com.quorvel.zemo.navigation.server.guide;

/** Test stand-in: receives the prompt texts to speak with their kind. */
public abstract class QSoundCallback {
    public abstract void pSoundFun(String text, int kind);
}
