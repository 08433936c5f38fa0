package log.sweep;

/** Loads the two libraries as the application does, for the natives' allocation sweep. */
public final class Libraries {
    static {
        System.loadLibrary("portable");
        System.loadLibrary("logreport");
    }

    public Libraries() {}
}
