package com.quorvel.zemo.navigation.engine;

/**
 * The shipped bridge over the real middleware in a JVM with JNI checks on: the map view's actions, guide routes and
 * guidance, the demonstrations, positioning input and the area catalogue, each delivered record compared with the
 * middleware's own answer; through the middleware seam, the records handed over and the answers armed there.
 */
public final class ActionsJvmTest {
    private ActionsJvmTest() {}

    public static void main(String[] args) {
        BridgeFixture.mainOverCity("guidejni actions", base -> {
            ViewActionsTest.run(base);
            GuideRoutesTest.run(base);
            DemoTest.run(base);
            PositioningInputTest.run(base);
            SearchAreasTest.run(base);
            ShortArraysTest.run(base);
            SeamTest.run(base);
        });
    }
}
