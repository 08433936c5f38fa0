package com.quorvel.zemo.navigation.engine;

/** The shipped bridge over the real middleware in a JVM with JNI checks on: one run for every case. */
public final class NativeGuideJniTest {
    private NativeGuideJniTest() {}

    public static void main(String[] args) {
        int status = 1;
        try {
            LoadTest.missingClassFailsTheLoad();
            String base = BridgeFixture.writeCity();
            try {
                StartupTest.run(base);
                MistypedOutTest.run(base);
                OutArraysTest.run(base);
                TrafficTest.run(base);
                GuidanceTest.run(base);
                RouteTest.run(base);
                PositioningTest.run(base);
                FavoritesTest.run(base);
                CallbackTest.run(base);
                MapViewTest.run(base);
                SearchTest.run(base);
                FramesTest.run(base);
            } finally {
                BridgeFixture.removeCity();
            }
            ConverterTest.run();
            UiConfigTest.run();
            System.out.println("guidejni: all cases passed");
            status = 0;
        } catch (Throwable failure) {
            failure.printStackTrace();
        } finally {
            System.exit(status);
        }
    }
}
