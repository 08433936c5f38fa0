package com.quorvel.zemo.navigation.engine;

/** The bridge over the middleware double, for the families not yet driven over the real middleware. */
public final class SeamedTest {
    private SeamedTest() {}

    public static void main(String[] args) {
        int status = 1;
        try {
            CallbackTest.run();
            MapViewTest.run();
            SearchTest.run();
            FramesTest.run();
            System.out.println("guidejni seamed: all cases passed");
            status = 0;
        } catch (Throwable failure) {
            failure.printStackTrace();
        } finally {
            System.exit(status);
        }
    }
}
