package com.vocrest.speech.engines.processor.vox.result;

/** The best score of a verification and the user it belongs to. */
public final class VoxResult {
    public final int score;
    public final String name;

    public VoxResult(int score, String name) {
        this.score = score;
        this.name = name;
    }
}
