package log.test;

import handset.test.Expect;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import log.Log;
import pi.ITable;
import pi.Var;

/**
 * Drives liblogreport from a real JVM, with tables made through libportable:
 * two copies of the runtime in one process.
 */
public final class LogTest {
    private static final int INFO = 40;
    private static final int DEBUG = 50;
    private static final long WAIT_MS = 10000;

    private LogTest() {}

    public static void main(String[] args) throws Exception {
        System.loadLibrary("portable");
        System.loadLibrary("logreport");
        Path cache = Files.createTempDirectory("logreport_jvm");
        try {
            withoutAFacadeNothingHappens();
            refusedConfigurations();
            linesReachTheLogFile(cache);
            aReportStopsTheLoggingUntilTheNextStart(cache);
            aZeroMaxSizeLeavesOutTheFileOnly(cache);
            stopWhileTheLogThreadIsBusy(cache);
        } finally {
            Log.stop();
            deleteTree(cache);
        }
        System.out.println("LogTest: all checks passed");
    }

    private static ITable config(Path cache, long maxSize) {
        ITable config = ITable.create();
        config.setBoolean("file.enabled", true);
        config.setString("file.cache_directory", cache.toString());
        config.setI64("file.max_size", maxSize);
        config.setI32("file.log_level", INFO);
        config.setI32("global.log_level", DEBUG);
        return config;
    }

    private static void withoutAFacadeNothingHappens() {
        Expect.equal(0L, Log.getNativeFacadePtr(), "no facade before start");
        Expect.equal(0, Log.isReporting(), "isReporting without a facade");
        Log.printMessage("LogTest.java", 1, INFO, "nowhere");
        Log.report();
        Log.setLogLevel(DEBUG);
        Log.setUserData(null);
        Log.stop();
    }

    private static void refusedConfigurations() {
        Expect.equal(-1, Log.start(null), "start(null)");
        Var notATable = Var.create(5);
        notATable.retain();  // owned by the foreign wrapper
        ITable foreign = new ITable(notATable.getNativePtr());
        Expect.equal(-1, Log.start(foreign), "a pi.ITable that wraps no table is refused by the checked cast");
        Expect.equal(0L, Log.getNativeFacadePtr(), "and no facade runs");
        foreign.dispose();
        notATable.dispose();
    }

    private static void linesReachTheLogFile(Path cache) throws Exception {
        ITable config = config(cache, 1 << 20);
        Expect.equal(0, Log.start(config), "start with a table made by libportable");
        config.dispose();  // the facade keeps its own copy
        Expect.equal(-1, Log.start(config(cache, 1 << 20)), "a second start fails");
        long facade = Log.getNativeFacadePtr();
        Expect.isTrue(facade != 0, "a running facade has an address");
        Expect.equal(facade, Log.getNativeFacadePtr(), "the same one every time");

        Log.printMessage("src/app/LogTest.java", 42, INFO, "hello %s %d %n");
        Log.printMessage("LogTest.java", 43, DEBUG, "below the file's level");
        Log.printMessage(null, 7, INFO, null);
        Log.printMessage("LogTest.java", 44, INFO, "caf\u00e9 \u4e2d");
        String text = waitFor(cache, "caf\u00e9 \u4e2d");
        Pattern line = Pattern.compile(
                "## \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} \\[\\d+,\\d+,LogTest\\.java:42\\] INFO ## hello %s %d %n\n");
        Expect.isTrue(line.matcher(text).find(), "the line in the log line format, the message as it stands: " + text);
        Expect.isTrue(text.contains(",:7] INFO ## \n"), "null strings print as empty texts");
        Expect.isTrue(!text.contains("below the file's level"), "the file back end filters by its level");
        Log.setLogLevel(10);
        Log.printMessage("LogTest.java", 45, INFO, "below the logger's level");
        Log.setLogLevel(DEBUG);
        Log.printMessage("LogTest.java", 46, INFO, "marker after the level change");
        Expect.isTrue(!waitFor(cache, "marker after the level change").contains("below the logger's level"),
                "setLogLevel filters at the logger");
        Log.stop();
        Expect.equal(0L, Log.getNativeFacadePtr(), "no facade after stop");
    }

    private static void aReportStopsTheLoggingUntilTheNextStart(Path cache) throws Exception {
        Expect.equal(0, Log.start(config(cache, 1 << 20)), "start");
        ITable userData = ITable.create();
        userData.setString("uid", "42");
        Log.setUserData(userData);
        Log.setUserData(null);
        Log.report();
        int state = Log.isReporting();
        Expect.isTrue(state == 1 || state == 3, "a report in progress, or already failed: " + state);
        long deadline = System.currentTimeMillis() + WAIT_MS;
        while (Log.isReporting() == 1 && System.currentTimeMillis() < deadline) {
            Thread.sleep(10);
        }
        Expect.equal(3, Log.isReporting(), "without a report URL the upload fails");
        Log.printMessage("LogTest.java", 50, INFO, "printed after the report");
        Log.stop();
        Expect.equal(0, Log.isReporting(), "stopped");

        Expect.equal(0, Log.start(config(cache, 1 << 20)), "start again");
        Log.printMessage("LogTest.java", 51, INFO, "printed after the restart");
        String text = waitFor(cache, "printed after the restart");
        Expect.isTrue(!text.contains("printed after the report"), "nothing printed after a report is written");
        Log.stop();
        userData.dispose();
    }

    private static void aZeroMaxSizeLeavesOutTheFileOnly(Path cache) throws Exception {
        Expect.equal(0, Log.start(config(cache, 0)), "file.max_size 0 still starts");
        Log.printMessage("LogTest.java", 60, INFO, "no file for this one");
        Thread.sleep(300);
        Expect.equal(1, logFiles(cache).size(), "only the previous run's newest file is left");
        Expect.isTrue(!allLogText(cache).contains("no file for this one"), "and nothing was written");
        Log.stop();
    }

    private static void stopWhileTheLogThreadIsBusy(Path cache) throws Exception {
        for (int round = 0; round < 3; round++) {
            Expect.equal(0, Log.start(config(cache, 1 << 20)), "start " + round);
            for (int i = 0; i < 5000; i++) {
                Log.printMessage("LogTest.java", i, INFO, "burst line " + i + " of round " + round);
            }
            Log.report();
            Log.stop();
        }
        Expect.equal(0, Log.start(config(cache, 1 << 20)), "start after the busy stops");
        Log.printMessage("LogTest.java", 70, INFO, "alive after the busy stops");
        waitFor(cache, "alive after the busy stops");
        Log.stop();
    }

    private static List<Path> logFiles(Path cache) throws IOException {
        List<Path> files = new ArrayList<>();
        Path folder = cache.resolve("log");
        if (!Files.isDirectory(folder)) {
            return files;
        }
        try (Stream<Path> listing = Files.list(folder)) {
            listing.sorted().forEach(files::add);
        }
        return files;
    }

    private static String allLogText(Path cache) throws IOException {
        StringBuilder text = new StringBuilder();
        for (Path file : logFiles(cache)) {
            text.append(new String(Files.readAllBytes(file), StandardCharsets.UTF_8));
        }
        return text.toString();
    }

    /** The text of every log file once one of them holds `needle`. */
    private static String waitFor(Path cache, String needle) throws Exception {
        long deadline = System.currentTimeMillis() + WAIT_MS;
        while (true) {
            String text = allLogText(cache);
            if (text.contains(needle) || System.currentTimeMillis() > deadline) {
                Expect.isTrue(text.contains(needle), "the Log Thread wrote '" + needle + "'");
                return text;
            }
            Thread.sleep(20);
        }
    }

    private static void deleteTree(Path root) throws IOException {
        try (Stream<Path> walk = Files.walk(root)) {
            walk.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }
}
