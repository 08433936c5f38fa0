package pi.test;

/** Loads libportable as an application's class does: made once by the allocation sweep's host. */
public final class PortableLibrary {
    public PortableLibrary() {
        System.loadLibrary("portable");
    }
}
