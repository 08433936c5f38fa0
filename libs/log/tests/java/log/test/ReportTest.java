package log.test;

import com.sun.net.httpserver.HttpServer;
import handset.test.Expect;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Random;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.stream.Stream;
import java.util.zip.GZIPInputStream;
import log.Log;
import pi.ITable;

/**
 * Log uploads from Java to a server on 127.0.0.1 started here: the server
 * parses the multipart form, checks every gzip part with gzip -t, inflates it
 * and compares the bytes with the log file they came from.
 */
public final class ReportTest {
    private static final String BOUNDARY = "PIHTTPzEyMDUuRLBRFjvsa";

    private ReportTest() {}

    /** One request as the server received it. */
    static final class Received {
        String method;
        String path;
        String rawQuery;
        String host;
        String connection;
        String contentType;
        byte[] body;
    }

    /** One part of a multipart body. */
    static final class Part {
        String disposition;
        String type;
        byte[] content;
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("portable");
        System.loadLibrary("logreport");
        Path cache = Files.createTempDirectory("logreport_upload");
        List<Received> received = new ArrayList<>();
        AtomicInteger answer = new AtomicInteger(200);
        HttpServer server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 4);
        server.createContext("/", exchange -> {
            Received r = new Received();
            r.method = exchange.getRequestMethod();
            r.path = exchange.getRequestURI().getRawPath();
            r.rawQuery = exchange.getRequestURI().getRawQuery();
            r.host = exchange.getRequestHeaders().getFirst("Host");
            r.connection = exchange.getRequestHeaders().getFirst("Connection");
            r.contentType = exchange.getRequestHeaders().getFirst("Content-Type");
            try (InputStream in = exchange.getRequestBody()) {
                r.body = in.readAllBytes();
            }
            synchronized (received) {
                received.add(r);
            }
            byte[] reply = "stored".getBytes(StandardCharsets.US_ASCII);
            exchange.sendResponseHeaders(answer.get(), reply.length);
            exchange.getResponseBody().write(reply);
            exchange.close();
        });
        server.start();
        String url = "http://127.0.0.1:" + server.getAddress().getPort() + "/cgi-bin/logreport?app=test";
        try {
            largeFilesTravelGzipped(cache, url, received);
            aSmallFileTravelsAsItIsAndA500IsAFailure(cache, url, received, answer);
            withoutAUrlTheReportFails(cache, received);
        } finally {
            Log.stop();
            server.stop(0);
            deleteTree(cache);
        }
        System.out.println("ReportTest: all checks passed");
    }

    private static ITable config(Path cache, String url) {
        ITable config = ITable.create();
        config.setString("file.cache_directory", cache.toString());
        if (url != null) {
            config.setString("report.cgi", url);
        }
        return config;
    }

    private static void largeFilesTravelGzipped(Path cache, String url, List<Received> received) throws Exception {
        Expect.equal(0, Log.start(config(cache, url)), "start");
        byte[] small = logBytes(10239, 1);
        byte[] edge = logBytes(10240, 2);
        byte[] large = logBytes(30000, 3);
        Path log = Files.createDirectories(cache.resolve("log"));
        Files.write(log.resolve("20140305.000000.0.log"), small);
        Files.write(log.resolve("20140306.080000.0.log"), edge);
        Files.write(log.resolve("20140307.101542.0.log"), large);
        ITable userData = ITable.create();
        userData.setString("uid", "42");
        userData.setString("os", "android 4.4");
        Log.setUserData(userData);
        Expect.equal(2, report(), "a 200 answer: sent");

        Received r = only(received);
        Expect.equal("POST", r.method, "method");
        Expect.equal("/cgi-bin/logreport", r.path, "path");
        Expect.equal("app=test&uid=42&os=android%204.4", r.rawQuery, "the URL's own query, then the user data");
        Expect.equal("127.0.0.1", r.host, "Host without port");
        Expect.equal("close", r.connection, "Connection");
        Expect.equal("multipart/form-data; boundary=" + BOUNDARY, r.contentType, "content type");
        List<Part> parts = parse(r.body);
        Expect.equal(2, parts.size(), "the two newest files only");
        expectPart(parts.get(0), "20140307.101542.0.log.gz", "application/gzip", gunzip(parts.get(0).content), large);
        expectPart(parts.get(1), "20140306.080000.0.log.gz", "application/gzip", gunzip(parts.get(1).content), edge);
        Expect.isTrue(Files.exists(cache.resolve("sending/20140307.101542.0.log.gz")), "the gzip copy stays in sending");
        Log.stop();
        userData.dispose();
    }

    private static void aSmallFileTravelsAsItIsAndA500IsAFailure(Path cache, String url, List<Received> received,
            AtomicInteger answer) throws Exception {
        Expect.equal(0, Log.start(config(cache, url)), "start again");
        Expect.isTrue(!Files.exists(cache.resolve("sending/20140307.101542.0.log.gz")), "the start empties sending");
        byte[] newest = logBytes(10239, 4);
        Files.write(cache.resolve("log/20140308.000000.0.log"), newest);
        answer.set(500);
        Expect.equal(3, report(), "a 500 answer: failed");
        Received r = only(received);
        Expect.equal("app=test", r.rawQuery, "a start begins without user data");
        List<Part> parts = parse(r.body);
        Expect.equal(2, parts.size(), "two parts");
        expectPart(parts.get(0), "20140308.000000.0.log", "text/plain", parts.get(0).content, newest);
        Expect.equal("20140307.101542.0.log.gz", name(parts.get(1)), "the file the start kept, gzipped");
        answer.set(200);
        Log.stop();
    }

    private static void withoutAUrlTheReportFails(Path cache, List<Received> received) throws Exception {
        Expect.equal(0, Log.start(config(cache, null)), "start without a report URL");
        Expect.equal(3, report(), "nowhere to send: failed");
        synchronized (received) {
            Expect.equal(0, received.size(), "no request was made");
        }
        Log.stop();
    }

    private static int report() throws InterruptedException {
        Log.report();
        long deadline = System.currentTimeMillis() + 15000;
        while (Log.isReporting() == 1 && System.currentTimeMillis() < deadline) {
            Thread.sleep(10);
        }
        return Log.isReporting();
    }

    private static Received only(List<Received> received) {
        synchronized (received) {
            Expect.equal(1, received.size(), "one request");
            return received.remove(0);
        }
    }

    private static void expectPart(Part part, String name, String type, byte[] content, byte[] expected)
            throws Exception {
        Expect.equal(name, name(part), "part name");
        Expect.equal("form-data; name=\"" + name + "\"; filename=\"" + name + "\"", part.disposition, "disposition");
        Expect.equal(type, part.type, "content type of " + name);
        Expect.equal(expected, content, "bytes of " + name);
        if (type.equals("application/gzip")) {
            Path file = Files.createTempFile("part", ".gz");
            Files.write(file, part.content);
            Process gzip = new ProcessBuilder("gzip", "-t", file.toString()).inheritIO().start();
            Expect.equal(0, gzip.waitFor(), "gzip -t of " + name);
            Files.delete(file);
        }
    }

    private static String name(Part part) {
        String marker = "name=\"";
        int start = part.disposition.indexOf(marker) + marker.length();
        return part.disposition.substring(start, part.disposition.indexOf('"', start));
    }

    /** Parts of a multipart body with the fixed boundary; the text is read byte for byte. */
    private static List<Part> parse(byte[] body) {
        String text = new String(body, StandardCharsets.ISO_8859_1);
        String delimiter = "--" + BOUNDARY;
        List<Part> parts = new ArrayList<>();
        Expect.isTrue(text.startsWith(delimiter), "the body opens with the boundary");
        int at = delimiter.length();
        while (!text.startsWith("--\r\n", at)) {
            Expect.isTrue(text.startsWith("\r\n", at), "a line break after the boundary");
            int headEnd = text.indexOf("\r\n\r\n", at);
            Part part = new Part();
            for (String line : text.substring(at + 2, headEnd).split("\r\n")) {
                if (line.startsWith("Content-Disposition: ")) {
                    part.disposition = line.substring("Content-Disposition: ".length());
                } else if (line.startsWith("Content-Type: ")) {
                    part.type = line.substring("Content-Type: ".length());
                }
            }
            int end = text.indexOf("\r\n" + delimiter, headEnd + 4);
            part.content = text.substring(headEnd + 4, end).getBytes(StandardCharsets.ISO_8859_1);
            parts.add(part);
            at = end + 2 + delimiter.length();
        }
        Expect.equal(text.length(), at + 4, "the closing boundary ends the body");
        return parts;
    }

    private static byte[] gunzip(byte[] data) throws IOException {
        try (GZIPInputStream in = new GZIPInputStream(new java.io.ByteArrayInputStream(data));
                ByteArrayOutputStream out = new ByteArrayOutputStream()) {
            in.transferTo(out);
            return out.toByteArray();
        }
    }

    /** Log-like text of the given size. */
    private static byte[] logBytes(int size, long seed) {
        Random random = new Random(seed);
        StringBuilder text = new StringBuilder();
        while (text.length() < size) {
            text.append("## 2014-03-07 10:15:42.").append(random.nextInt(1000)).append(" [1,2,App.java:")
                    .append(random.nextInt(500)).append("] INFO ## value ").append(random.nextLong()).append('\n');
        }
        return text.substring(0, size).getBytes(StandardCharsets.US_ASCII);
    }

    private static void deleteTree(Path root) throws IOException {
        try (Stream<Path> walk = Files.walk(root)) {
            walk.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }
}
