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

/**
 * The natives in a real JVM over generated resources and spoken takes, in a
 * temporary working folder: enrolment, verification, the state rules, the
 * refused names, and models that reload in a second JVM.
 */
public final class VoxTest {
    static final String PHRASE = "my voice is my password";
    static final int DONE = 18, NEED_MORE = 20, SET_COMPLETE = 21, WRONG_STATE = 10, BAD_ARGUMENT = 3, BAD_MODE = 6;
    static final int BEGIN = 1, CLOSE = 3;
    static final int Q13_FLOOR = -819200;

    private final Vox vox = new Vox();

    // Read before the fixture clears the sanitizer preload for the tools it runs.
    static final Map<String, String> START_ENVIRONMENT = new HashMap<>(System.getenv());

    public static void main(String[] args) throws Exception {
        if (args.length == 3 && args[0].equals("reload")) {
            new VoxTest().reload(args[1], Integer.parseInt(args[2]));
            return;
        }
        File root = Files.createTempDirectory("vox").toFile();
        try {
            int aliceScore = new VoxTest().run(root);
            reloadInNewJvm(root, aliceScore);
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
        byte[] ubm = VoxFixture.backgroundResource(), hmm = VoxFixture.phraseResource(PHRASE);
        Expect.equal(0, vox.VoxReadResCopy(ubm, ubm.length, hmm, hmm.length), "resources");
        Expect.equal(0, vox.VoxInit(), "init");
        Expect.equal(0, vox.VoxCreate(), "create");
        // The generated resources' scores pass every consistency check.
        for (int id : new int[] {8, 14, 15}) {
            vox.VoxSetParam(id, Q13_FLOOR);
        }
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
        int[] speeds = {120, 135, 150, 165, 180};
        for (int i = 0; i < speeds.length; ++i) {
            Expect.equal(0, append(VoxFixture.speak(PHRASE, voice, speeds[i])), "append take " + i);
            Expect.equal(i == speeds.length - 1 ? SET_COMPLETE : NEED_MORE, vox.VoxEnrollStep(), "take " + i);
        }
        Expect.equal(0, vox.VoxEndData(), "end data");
        Expect.equal(DONE, vox.VoxSaveModel(), "save " + name);
    }

    int verify(String name, String voice) {
        Expect.equal(0, vox.VoxSetCurName(name), "name " + name);
        Expect.equal(0, vox.VoxStart(), "start");
        Expect.equal(0, append(VoxFixture.speak(PHRASE, voice, 140)), "append");
        Expect.equal(SET_COMPLETE, vox.VoxIdentifyStep(), "identify step");
        Expect.equal(0, vox.VoxEndData(), "end data");
        // After the end of data the step's label holds no model.
        Expect.equal(BAD_MODE, vox.VoxIdentifyStep(), "identify step after the data");
        VoxResult result = vox.VoxGetResult();
        Expect.equal(name, result.name, "result name");
        Expect.isTrue(result.score != Integer.MIN_VALUE, "scored " + name);
        return result.score;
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
        Expect.equal(0, new File(root, "vox20log/spkmodel").list().length, "no model written");

        String[][] speakers = {{"alice", "en-gb"}, {"bob", "en-us"}, {"carol", "en-us+f3"}};
        for (String[] s : speakers) {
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
        int aliceScore = verify("alice", "en-gb");
        verify("bob", "en-us");
        verify("carol", "en-us+f3");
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
        return aliceScore;
    }

    // The models and user lists of the first run, read by a fresh process.
    void reload(String rootPath, int aliceScore) {
        File root = new File(rootPath);
        start(root);
        Expect.equal(3, vox.VoxGetSpkCnt(), "count after reload");
        for (String[] s : new String[][] {{"alice", "en-gb"}, {"bob", "en-us"}}) {
            Expect.equal(0, vox.VoxSetCurName(s[0]), "name");
            Expect.equal(PHRASE, vox.GetPassWord(), "pass phrase after reload");
            int score = verify(s[0], s[1]);
            if (s[0].equals("alice")) {
                Expect.equal(aliceScore, score, "alice's score from the stored model");
            }
        }
        Expect.equal(0, vox.VoxSetParam(1001, 0), "reset users");
        Expect.equal(0, vox.VoxGetSpkCnt(), "count after reset");
        stop();
        System.out.println("VoxTest reload passed");
    }

    static void reloadInNewJvm(File root, int aliceScore) throws Exception {
        List<String> command = new ArrayList<>();
        command.add(new File(System.getProperty("java.home"), "bin/java").getPath());
        command.add("-Xcheck:jni");
        command.add("-Djava.library.path=" + System.getProperty("java.library.path"));
        command.add("-cp");
        command.add(System.getProperty("java.class.path"));
        command.add(VoxTest.class.getName());
        command.add("reload");
        command.add(root.getAbsolutePath());
        command.add(Integer.toString(aliceScore));
        ProcessBuilder builder = new ProcessBuilder(command).inheritIO();
        builder.environment().clear();
        builder.environment().putAll(START_ENVIRONMENT);
        Process p = builder.start();
        Expect.equal(0, p.waitFor(), "reload in a new JVM");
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
