package pi.test;

/** Drives every native of package pi through libportable in a real JVM. */
public final class PortableTest {
    private PortableTest() {}

    public static void main(String[] args) {
        System.loadLibrary("portable");
        VarChecks.run();
        TableChecks.run();
        ArrayChecks.run();
        MessageChecks.run();
        System.out.println("PortableTest: all checks passed");
    }
}
