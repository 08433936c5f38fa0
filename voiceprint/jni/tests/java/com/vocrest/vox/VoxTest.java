package com.vocrest.vox;

import com.vocrest.speech.engines.processor.vox.result.VoxResult;
import handset.test.Expect;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Pattern;

/**
 * The natives in a real JVM over the generator's resources (trained on other
 * espeak-ng voices) and spoken takes, in a temporary working folder:
 * enrolment, verification and identification by score, the state rules, the
 * refused names, the timing logs, models that reload in a second JVM, and the
 * generator's damaged resources refused with their codes.
 */
public final class VoxTest {
    static final String PHRASE = VoxFixture.phrase();
    static final String TRAINED = "trained";
    static final int DONE = 18, NEED_MORE = 20, SET_COMPLETE = 21, WRONG_STATE = 10, BAD_ARGUMENT = 3, BAD_MODE = 6;
    static final int DAMAGED = 8;
    static final int BEGIN = 1, CLOSE = 3;
    static final int THRESHOLD_ID = 2;
    static final String[][] SPEAKERS = {{"alice", "en-gb"}, {"bob", "en-us+m1"}, {"carol", "en-us+f3"}};

    private final Vox vox = new Vox();

    // Read before the fixture clears the sanitizer preload for the tools it runs.
    static final Map<String, String> START_ENVIRONMENT = new HashMap<>(System.getenv());

    public static void main(String[] args) throws Exception {
        if (args.length == 3 && args[0].equals("reload")) {
            new VoxTest().reload(args[1], Integer.parseInt(args[2]));
            return;
        }
        if (args.length == 2 && args[0].equals("userFiles")) {
            new VoxTest().readUserFiles(args[1]);
            return;
        }
        File root = Files.createTempDirectory("vox").toFile();
        try {
            int aliceScore = new VoxTest().run(root);
            reloadInNewJvm(root, aliceScore);
            checkUserFileLog(root);
        } finally {
            deleteTree(root);
        }
        System.out.println("VoxTest passed");
    }

    void start(File root) {
        for (String folder : new String[] {"vox20log/user", "vox20log/spkmodel"}) {
            Expect.isTrue(new File(root, folder).mkdirs() || new File(root, folder).isDirectory(), folder);
        }
        Expect.equal(0, vox.VoxSetParamStr(1002, root.getAbsolutePath()), "root");
        Expect.equal(0, init(TRAINED), "init");
        Expect.equal(0, vox.VoxCreate(), "create");
    }

    /** Hands in the resources of a generated case and answers VoxInit's code. */
    int init(String folder) {
        byte[] ubm = VoxFixture.resource(folder, "vxUBMRes"), hmm = VoxFixture.resource(folder, "vxHMMRes");
        Expect.isTrue(ubm != null && hmm != null, "generated resources of " + folder);
        Expect.equal(0, vox.VoxReadResCopy(ubm, ubm.length, hmm, hmm.length), "resources");
        return vox.VoxInit();
    }

    void stop() {
        Expect.equal(0, vox.VoxDestroy(), "destroy");
        Expect.equal(0, vox.VoxUninit(), "uninit");
    }

    int append(byte[] take) {
        int[] status = {BEGIN};
        int code = vox.VoxAppendData(take, take.length / 2, status);
        if (code != 0) {
            return code;
        }
        status[0] = CLOSE;
        return vox.VoxAppendData(new byte[0], 0, status);
    }

    void enrol(String name, String voice) {
        Expect.equal(0, vox.VoxSetCurName(name), "name " + name);
        Expect.equal(0, vox.VoxSetParamStr(1003, PHRASE), "phrase");
        Expect.equal(0, vox.VoxStart(), "start");
        final int takes = 5;
        for (int i = 0; i < takes; ++i) {
            Expect.equal(0, append(VoxFixture.enrolmentTake(voice, i)), "append take " + i);
            Expect.equal(i == takes - 1 ? SET_COMPLETE : NEED_MORE, vox.VoxEnrollStep(), "take " + i);
        }
        Expect.equal(0, vox.VoxEndData(), "end data");
        Expect.equal(DONE, vox.VoxSaveModel(), "save " + name);
    }

    int verify(String name, String voice) {
        VoxResult result = verifyTake(name, voice);
        Expect.equal(name, result.name, "result name");
        Expect.isTrue(result.score != Integer.MIN_VALUE, "scored " + name);
        return result.score;
    }

    VoxResult verifyTake(String name, String voice) {
        Expect.equal(0, vox.VoxSetCurName(name), "name " + name);
        Expect.equal(0, vox.VoxStart(), "start");
        Expect.equal(0, append(VoxFixture.verificationTake(voice)), "append");
        Expect.equal(SET_COMPLETE, vox.VoxIdentifyStep(), "identify step");
        Expect.equal(0, vox.VoxEndData(), "end data");
        // After the end of data the step's label holds no model.
        Expect.equal(BAD_MODE, vox.VoxIdentifyStep(), "identify step after the data");
        return vox.VoxGetResult();
    }

    /**
     * Without a model folder the model file cannot be made: the save still
     * answers DONE, and no user record or count is written.
     */
    void saveWithoutModelFolder(File root) throws Exception {
        File models = new File(root, "vox20log/spkmodel"), away = new File(root, "vox20log/spkmodel.away");
        Expect.isTrue(models.renameTo(away), "model folder moved away");
        Expect.isTrue(models.createNewFile(), "a plain file in its place");
        enrol("dave", "en-us+f3");
        Expect.isTrue(models.delete() && away.renameTo(models), "model folder back");
        Expect.isTrue(!new File(root, "vox20log/user/dave").exists(), "no record for dave");
        Expect.equal(3, vox.VoxGetSpkCnt(), "count unchanged");
        Expect.equal(3, Files.readAllLines(new File(root, "vox20log/userlist.cfg").toPath()).size(), "list unchanged");
    }

    /** Answers alice's score. */
    int run(File root) throws Exception {
        start(root);
        Expect.equal(0, vox.VoxGetSpkCnt(), "fresh count");
        // Out of turn: nothing before a start.
        Expect.equal(WRONG_STATE, vox.VoxEndData(), "end data before start");
        Expect.equal(WRONG_STATE, vox.VoxEnrollStep(), "enrol step before start");
        Expect.equal(0, vox.VoxSetCurName("alice"), "name");
        Expect.equal(WRONG_STATE, vox.VoxSaveModel(), "save before start");

        // Names that would leave the user folder, and a phrase too long.
        for (String bad : new String[] {"../evil", "a/b", "..", "two words", "tab\t", ""}) {
            Expect.equal(BAD_ARGUMENT, vox.VoxSetCurName(bad), "name '" + bad + "'");
            Expect.equal(BAD_ARGUMENT, vox.VoxSaveModel(), "save under '" + bad + "'");
        }
        Expect.equal(BAD_ARGUMENT, vox.VoxSetParamStr(1003, "x".repeat(64)), "long phrase");
        Expect.equal(BAD_ARGUMENT, vox.VoxSetParamStr(1002, "/" + "r".repeat(256)), "long root");
        Expect.equal(0, vox.VoxSetParamStr(1002, root.getAbsolutePath()), "root again");
        Expect.equal(0, vox.VoxSetParamStr(7, "ignored"), "a text for another id is ignored");
        Expect.equal(0, new File(root, "vox20log/spkmodel").list().length, "no model written");

        for (String[] s : SPEAKERS) {
            enrol(s[0], s[1]);
        }
        Expect.equal(3, vox.VoxGetSpkCnt(), "count");
        Expect.equal(0, vox.VoxSetParam(1001, 5), "user count set to another value");
        Expect.equal(3, vox.VoxGetSpkCnt(), "count unchanged");
        Expect.equal("3", Files.readAllLines(new File(root, "vox20log/usernum.cfg").toPath()).get(0).trim(),
                "count file");
        Expect.equal(PHRASE, vox.GetPassWord(), "pass phrase of carol");
        File[] models = new File(root, "vox20log/spkmodel").listFiles();
        Expect.equal(3, models.length, "three models under distinct names");
        for (File model : models) {
            Expect.equal("rw-------", PosixFilePermissions.toString(Files.getPosixFilePermissions(model.toPath())),
                    "model mode " + model.getName());
        }
        List<String> lines = Files.readAllLines(new File(root, "vox20log/userlist.cfg").toPath());
        Expect.equal(3, lines.size(), "user list lines");
        saveWithoutModelFolder(root);

        // Every user's model against a take of every voice.
        int[] threshold = {Integer.MIN_VALUE};
        vox.GetParamValue(THRESHOLD_ID, threshold);
        int[][] scores = new int[SPEAKERS.length][SPEAKERS.length];
        for (int user = 0; user < SPEAKERS.length; ++user) {
            for (int voice = 0; voice < SPEAKERS.length; ++voice) {
                scores[user][voice] = verify(SPEAKERS[user][0], SPEAKERS[voice][1]);
            }
            System.out.printf("model of %s: takes of en-gb/en-us+m1/en-us+f3 score %d %d %d (threshold %d)%n",
                    SPEAKERS[user][0], scores[user][0], scores[user][1], scores[user][2], threshold[0]);
        }
        for (int user = 0; user < SPEAKERS.length; ++user) {
            Expect.isTrue(scores[user][user] >= threshold[0], SPEAKERS[user][0] + "'s own voice accepted");
            for (int voice = 0; voice < SPEAKERS.length; ++voice) {
                if (voice != user) {
                    String what = SPEAKERS[user][0] + "'s model, voice " + SPEAKERS[voice][1];
                    Expect.isTrue(scores[user][voice] < scores[user][user], what + " scores lower");
                    Expect.isTrue(scores[user][voice] < threshold[0], what + " rejected");
                }
            }
        }
        // Identification: a take's best model among the three is its speaker's.
        for (int voice = 0; voice < SPEAKERS.length; ++voice) {
            int best = 0;
            for (int user = 1; user < SPEAKERS.length; ++user) {
                if (scores[user][voice] > scores[best][voice]) {
                    best = user;
                }
            }
            Expect.equal(SPEAKERS[voice][0], SPEAKERS[best][0], "identified speaker of " + SPEAKERS[voice][1]);
        }
        int aliceScore = scores[0][0];
        // A user record names its user: the name read back becomes the current one.
        File alias = new File(root, "vox20log/user/alias");
        Files.copy(new File(root, "vox20log/user/alice").toPath(), alias.toPath());
        Expect.equal(0, vox.VoxSetCurName("alias"), "name alias");
        Expect.equal("alice", verifyTake("alias", "en-gb").name, "name from alice's record");
        Expect.equal(0, vox.VoxSetCurName("alias"), "name alias again");
        Expect.equal(PHRASE, vox.GetPassWord(), "pass phrase of alice's record");
        Expect.isTrue(alias.delete(), "alias removed");
        // The current name is alice's now, whose record is still there.
        Expect.equal(aliceScore, vox.VoxGetResult().score, "scored as alice after GetPassWord");
        // A user without a record scores nothing.
        Expect.equal(0, vox.VoxSetCurName("nobody"), "name nobody");
        Expect.equal(Integer.MIN_VALUE, vox.VoxGetResult().score, "unknown user");
        Expect.equal(null, vox.GetPassWord(), "no pass phrase for nobody");

        int[] value = {0};
        vox.GetParamValue(13, value);
        Expect.equal(16000, value[0], "model rate");
        byte[] bytes = new byte[6];
        int[] ints = new int[2];
        vox.GetArr(bytes, ints);
        Expect.equal((byte) 't', bytes[4], "GetArr byte");
        Expect.equal(5, ints[1], "GetArr int");
        stop();
        checkTimingLogs(root);
        refuseFailingResources();
        releaseOutOfOrder();
        countRaisedAfterTheTakes();
        twoThreadsTakeTurns();
        return aliceScore;
    }

    /**
     * Parameters take effect at the next start: an enrolment of two takes whose
     * count is raised to nine after its data ended still builds its model from
     * the two takes (in a folder of its own, so the users above stay as they are).
     */
    void countRaisedAfterTheTakes() throws Exception {
        File other = Files.createTempDirectory("vox-count").toFile();
        try {
            start(other);
            Expect.equal(0, vox.VoxSetParam(12, 2), "two takes");
            Expect.equal(0, vox.VoxSetCurName("erin"), "name erin");
            Expect.equal(0, vox.VoxSetParamStr(1003, PHRASE), "phrase");
            Expect.equal(0, vox.VoxStart(), "start");
            // No take yet: every step the save tries finds nothing, and it gives up.
            Expect.equal(WRONG_STATE, vox.VoxSaveModel(), "save with no take");
            Expect.equal(0, new File(other, "vox20log/spkmodel").list().length, "no model without takes");
            for (int i = 0; i < 2; ++i) {
                Expect.equal(0, append(VoxFixture.enrolmentTake("en-gb", i)), "append take " + i);
                Expect.equal(i == 1 ? SET_COMPLETE : NEED_MORE, vox.VoxEnrollStep(), "take " + i);
            }
            Expect.equal(0, vox.VoxEndData(), "end data");
            Expect.equal(0, vox.VoxSetParam(12, 9), "nine takes, set after the data");
            Expect.equal(DONE, vox.VoxSaveModel(), "the model of the two takes");
            Expect.equal(1, new File(other, "vox20log/spkmodel").list().length, "model written");
            stop();
        } finally {
            deleteTree(other);
        }
    }

    /**
     * One thread replaces the instance while another starts it: the natives
     * take turns, so every start finds an instance (never one released under
     * it, never the moment between the release and the new one).
     */
    void twoThreadsTakeTurns() throws Exception {
        File other = Files.createTempDirectory("vox-threads").toFile();
        try {
            start(other);
            final int rounds = 300;
            int[] creates = new int[rounds], starts = new int[rounds];
            Thread replacer = new Thread(() -> {
                for (int i = 0; i < rounds; ++i) {
                    creates[i] = vox.VoxCreate();
                }
            });
            replacer.start();
            for (int i = 0; i < rounds; ++i) {
                starts[i] = vox.VoxStart();
            }
            replacer.join();
            for (int i = 0; i < rounds; ++i) {
                Expect.equal(0, creates[i], "create " + i + " beside the starts");
                Expect.equal(0, starts[i], "start " + i + " beside the creates");
            }
            stop();
        } finally {
            deleteTree(other);
        }
    }

    static final String TIME = "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{6}";

    /** Every line of the timing logs has one of its forms, and each form shows. */
    static void checkTimingLogs(File root) throws Exception {
        String[] useTime = {
            "VoxStart ret=0 start: {t} end: {t} time elapse: \\d+ us  user name:\\w+",
            "enrollstep ret=(20|21) start: {t} end: {t} time elapse: \\d+ us ",
            "enrollstep over time elapse: \\d+ us  avg: \\d+",
            "end data ret=0 start : {t} end : {t} time elapse: \\d+ us ",
            "enrollstep ret=vxErr_Done start: {t} end: {t} time elapse: \\d+ us ",
            "identifystep ret=21 start: {t} end: {t} time elapse: \\d+ us ",
            "identify step over time elapse: \\d+ us",
            "identifystep ret=vxErr_Done start : {t} end : {t} time elapse: \\d+ us ",
        };
        String[] initTime = {
            "VoxInit Start: {t}  End: {t} Elapse: \\d+ \\(us\\) \\d+\\.\\d{6}\\(ms\\)",
            "VoxCreate Start: {t}  End: {t} Elapse: \\d+ \\(us\\) \\d+\\.\\d{6}\\(ms\\)",
        };
        checkLines(new File(root, "vox20log/use_time.log"), useTime);
        checkLines(new File(root, "vox20log/init_time.log"), initTime);
    }

    static void checkLines(File log, String[] forms) throws Exception {
        Pattern[] patterns = new Pattern[forms.length];
        boolean[] seen = new boolean[forms.length];
        for (int i = 0; i < forms.length; ++i) {
            patterns[i] = Pattern.compile(forms[i].replace("{t}", TIME));
        }
        for (String line : Files.readAllLines(log.toPath())) {
            boolean matched = line.isEmpty();
            for (int i = 0; i < patterns.length; ++i) {
                if (patterns[i].matcher(line).matches()) {
                    matched = seen[i] = true;
                }
            }
            Expect.isTrue(matched, log.getName() + " line '" + line + "'");
        }
        for (int i = 0; i < forms.length; ++i) {
            Expect.isTrue(seen[i], log.getName() + " has a line of form " + forms[i]);
        }
    }

    /** The generator's damaged and mismatching resources: VoxInit's code, then an enrol step's. */
    void refuseFailingResources() {
        Object[][] cases = {
            {"swapped-header", DAMAGED, 0}, {"bad-checksum", DAMAGED, 0}, {"bad-version", DAMAGED, 0},
            {"stream-mismatch", 0, BAD_MODE}, {"duplicate-phrase", 0, BAD_MODE}, {"unequal-streams", 0, BAD_MODE},
        };
        byte[] take = VoxFixture.enrolmentTake("en-gb", 0);
        for (Object[] c : cases) {
            String folder = (String) c[0];
            int initCode = (Integer) c[1], stepCode = (Integer) c[2];
            Expect.equal(initCode, init(folder), "init over " + folder);
            if (initCode == 0) {
                Expect.equal(0, vox.VoxCreate(), "create over " + folder);
                Expect.equal(0, vox.VoxSetParamStr(1003, PHRASE), "phrase");
                Expect.equal(0, vox.VoxStart(), "start over " + folder);
                Expect.equal(0, append(take), "append over " + folder);
                Expect.equal(stepCode, vox.VoxEnrollStep(), "enrol step over " + folder);
                Expect.equal(0, vox.VoxDestroy(), "destroy");
            }
            Expect.equal(0, vox.VoxUninit(), "uninit");
        }
    }

    /**
     * A second init or create replaces what the natives hold, and uninit before
     * destroy takes the instance with the engine: nothing runs on a released one.
     */
    void releaseOutOfOrder() {
        byte[] take = VoxFixture.enrolmentTake("en-gb", 0);
        Expect.equal(0, init(TRAINED), "init");
        Expect.equal(0, vox.VoxCreate(), "create");
        Expect.equal(0, init(TRAINED), "init again");
        Expect.equal(BAD_ARGUMENT, vox.VoxStart(), "start on the replaced engine's instance");
        Expect.equal(0, vox.VoxCreate(), "create");
        Expect.equal(0, vox.VoxCreate(), "create again");
        Expect.equal(0, vox.VoxSetParamStr(1003, PHRASE), "phrase");
        Expect.equal(0, vox.VoxStart(), "start");
        Expect.equal(0, append(take), "append");
        Expect.equal(NEED_MORE, vox.VoxEnrollStep(), "enrol step");
        Expect.equal(0, vox.VoxUninit(), "uninit before destroy");
        Expect.equal(BAD_ARGUMENT, vox.VoxStart(), "start after uninit");
        Expect.equal(BAD_ARGUMENT, vox.VoxEnrollStep(), "enrol step after uninit");
        Expect.equal(BAD_ARGUMENT, vox.VoxDestroy(), "destroy after uninit");
        Expect.equal(0, vox.VoxUninit(), "uninit again");
    }

    // The models and user lists of the first run, read by a fresh process.
    void reload(String rootPath, int aliceScore) {
        File root = new File(rootPath);
        start(root);
        Expect.equal(3, vox.VoxGetSpkCnt(), "count after reload");
        for (String[] s : new String[][] {{"alice", "en-gb"}, {"bob", "en-us+m1"}}) {
            Expect.equal(0, vox.VoxSetCurName(s[0]), "name");
            Expect.equal(PHRASE, vox.GetPassWord(), "pass phrase after reload");
            int score = verify(s[0], s[1]);
            if (s[0].equals("alice")) {
                Expect.equal(aliceScore, score, "alice's score from the stored model");
            }
            int[] threshold = {Integer.MIN_VALUE};
            vox.GetParamValue(THRESHOLD_ID, threshold);
            Expect.isTrue(score >= threshold[0], s[0] + " accepted after reload");
        }
        Expect.equal(0, vox.VoxSetParam(1001, 0), "reset users");
        Expect.equal(0, vox.VoxGetSpkCnt(), "count after reset");
        stop();
        System.out.println("VoxTest reload passed");
    }

    /** The user-file lines the natives log, seen from a second JVM's output. */
    static void checkUserFileLog(File root) throws Exception {
        String log = runInNewJvm(false, "userFiles", root.getAbsolutePath());
        for (String line : new String[] {
                 "E/VOXjni: open userlist.cfg error!", "E/VOXjni: read userlist.cfg error!",
                 "E/VOXjni: Read spk Model err! pData = vxNull", "I/VOXjni: VOXIdentify not ok! 10",
                 "E/getSpkCnt: err: " + root.getAbsolutePath() + "/vox20log/usernum.cfg",
                 "I/VOXjni: Identy dir: " + root.getAbsolutePath() + "/vox20log/spkmodel/"}) {
            Expect.isTrue(log.contains(line), "log has '" + line + "'");
        }
        Expect.isTrue(log.contains(" Name: bob g_Name:bob"), "log names bob");
    }

    void readUserFiles(String rootPath) throws Exception {
        File root = new File(rootPath);
        // Before the engine: no instance can be made, and a count file that
        // holds no number gives no count.
        Expect.equal(BAD_ARGUMENT, vox.VoxCreate(), "create before init");
        // Null arrays hand in empty resources: the engine finds them cut short.
        Expect.equal(0, vox.VoxReadResCopy(null, 5, null, -1), "null resources");
        Expect.equal(DAMAGED, vox.VoxInit(), "init over empty resources");
        Expect.equal(0, vox.VoxUninit(), "uninit without an engine");
        File count = new File(root, "vox20log/usernum.cfg");
        String countText = Files.readString(count.toPath());
        Files.writeString(count.toPath(), "many\n");
        Expect.equal(0, vox.VoxSetParamStr(1002, root.getAbsolutePath()), "root");
        Expect.equal(-1, vox.VoxGetSpkCnt(), "unreadable count");
        Files.writeString(count.toPath(), countText);
        start(root);
        Expect.equal(0, vox.VoxSetParam(1003, 7), "pass phrase number, kept for nothing");
        Expect.equal(0, vox.VoxSetCurName("nobody"), "name nobody");
        Expect.equal(null, vox.GetPassWord(), "no record");
        File empty = new File(root, "vox20log/user/empty");
        Expect.isTrue(empty.createNewFile(), "empty record");
        Expect.equal(0, vox.VoxSetCurName("empty"), "name empty");
        Expect.equal(Integer.MIN_VALUE, vox.VoxGetResult().score, "nothing read");
        Expect.isTrue(empty.delete(), "empty record removed");
        Expect.equal(0, vox.VoxSetCurName("bob"), "name bob");
        Expect.equal(PHRASE, vox.GetPassWord(), "bob's phrase");
        // No take since the start: the verify step refuses, nothing is scored.
        Expect.equal(Integer.MIN_VALUE, vox.VoxGetResult().score, "bob without a take");
        // A record whose model file is gone scores nothing.
        String[] bob = Files.readString(new File(root, "vox20log/user/bob").toPath()).split(" ", 3);
        File missing = new File(root, "vox20log/spkmodel/missing.irf");
        Files.writeString(new File(root, "vox20log/user/ghost").toPath(), missing.getPath() + " ghost " + bob[2]);
        Expect.equal(0, vox.VoxSetCurName("ghost"), "name ghost");
        Expect.equal(Integer.MIN_VALUE, vox.VoxGetResult().score, "model missing");
        Expect.isTrue(new File(root, "vox20log/user/ghost").delete(), "ghost removed");
        stop();
    }

    static void reloadInNewJvm(File root, int aliceScore) throws Exception {
        runInNewJvm(true, "reload", root.getAbsolutePath(), Integer.toString(aliceScore));
    }

    /** Runs this test's main with the arguments in a new JVM; answers its output when not shown. */
    static String runInNewJvm(boolean shown, String... args) throws Exception {
        List<String> command = new ArrayList<>();
        command.add(new File(System.getProperty("java.home"), "bin/java").getPath());
        command.add("-Xcheck:jni");
        command.add("-Djava.library.path=" + System.getProperty("java.library.path"));
        command.add("-cp");
        command.add(System.getProperty("java.class.path"));
        command.add(VoxTest.class.getName());
        command.addAll(List.of(args));
        ProcessBuilder builder = new ProcessBuilder(command);
        if (shown) {
            builder.inheritIO();
        } else {
            builder.redirectErrorStream(true);
        }
        builder.environment().clear();
        builder.environment().putAll(START_ENVIRONMENT);
        Process p = builder.start();
        String output = shown ? "" : new String(p.getInputStream().readAllBytes());
        int status = p.waitFor();
        if (status != 0) {
            System.out.print(output);
        }
        Expect.equal(0, status, args[0] + " in a new JVM");
        return output;
    }

    static void deleteTree(File f) {
        File[] children = f.listFiles();
        if (children != null) {
            for (File c : children) {
                deleteTree(c);
            }
        }
        f.delete();
    }
}
