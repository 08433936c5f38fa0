package com.quorvel.zemo.navigation.engine;

import handset.test.Expect;
import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/** The library refuses to load, with the JVM's exception, when a class it caches is missing. */
final class LoadTest {
    private static final String HIDDEN = "com.quorvel.zemo.navigation.server.guide.QCarParallelRoad";

    private LoadTest() {}

    private static void keepMapped(String library) {
        String file = System.mapLibraryName(library);
        for (String folder : System.getProperty("java.library.path").split(File.pathSeparator)) {
            File path = new File(folder, file);
            if (path.isFile()) {
                Expect.isTrue(BridgeFixture.keepMapped(path.getPath()), "kept mapped: " + path);
                return;
            }
        }
        throw new AssertionError(file + " not on the library path");
    }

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

    /**
     * Runs before anything else loads the library: the loader that fails must be the first. JDK 17 logs the
     * library's name after dlclose has freed it when a load hook fails, which AddressSanitizer reports inside the
     * JVM: the library is kept mapped first.
     */
    static void missingClassFailsTheLoad() throws Exception {
        keepMapped("guidejni");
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
