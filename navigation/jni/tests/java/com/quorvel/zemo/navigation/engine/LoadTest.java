package com.quorvel.zemo.navigation.engine;

import handset.test.Expect;
import java.net.URL;
import java.net.URLClassLoader;

/** The library refuses to load, with the JVM's exception, when a class it caches is missing. */
final class LoadTest {
    private static final String HIDDEN = "com.quorvel.zemo.navigation.server.guide.QCarParallelRoad";

    private LoadTest() {}

    /** A loader of this test's classes that cannot find the last class of the cache. */
    private static final class HidingLoader extends URLClassLoader {
        HidingLoader(URL classes) {
            super(new URL[] {classes}, ClassLoader.getPlatformClassLoader());
        }

        @Override
        protected Class<?> loadClass(String name, boolean resolve) throws ClassNotFoundException {
            if (name.equals(HIDDEN)) {
                throw new ClassNotFoundException(name);
            }
            return super.loadClass(name, resolve);
        }
    }

    /** Runs before anything else loads the library: the loader that fails must be the first. */
    static void missingClassFailsTheLoad() throws Exception {
        URL classes = LoadTest.class.getProtectionDomain().getCodeSource().getLocation();
        try (HidingLoader loader = new HidingLoader(classes)) {
            try {
                Class.forName(NativeGuideJni.class.getName(), true, loader);
                throw new AssertionError("the library loaded without " + HIDDEN);
            } catch (NoClassDefFoundError expected) {
                Expect.isTrue(String.valueOf(expected.getMessage()).contains("QCarParallelRoad"),
                        "the load fails naming the missing class: " + expected);
            }
        }
    }
}
