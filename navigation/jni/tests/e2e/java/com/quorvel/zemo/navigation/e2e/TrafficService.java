package com.quorvel.zemo.navigation.e2e;

import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.net.InetSocketAddress;
import java.net.URI;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.atomic.AtomicReference;

/**
 * The traffic platform on 127.0.0.1: the JDK's HTTP server answering every request with the bytes set last, and
 * remembering the request paths and queries as they arrived.
 */
final class TrafficService implements AutoCloseable {
    private final HttpServer server;
    private final AtomicReference<byte[]> answer = new AtomicReference<>(new byte[0]);
    private final List<String> requests = Collections.synchronizedList(new ArrayList<>());

    TrafficService() {
        try {
            server = HttpServer.create(new InetSocketAddress("127.0.0.1", 0), 0);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        server.createContext("/", exchange -> {
            URI uri = exchange.getRequestURI();
            requests.add(uri.getRawQuery() == null ? uri.getRawPath() : uri.getRawPath() + "?" + uri.getRawQuery());
            byte[] body = answer.get();
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(body);
            }
        });
        server.start();
    }

    /** "127.0.0.1:port", as the configuration names the service. */
    String address() {
        return "127.0.0.1:" + server.getAddress().getPort();
    }

    void answer(byte[] bytes) {
        answer.set(bytes.clone());
    }

    List<String> requests() {
        return List.copyOf(requests);
    }

    /** The answer to a GET of the path on the host and port. */
    static byte[] fetch(String host, int port, String path) {
        try {
            URI uri = URI.create("http://" + host + ":" + port + (path.startsWith("/") ? "" : "/") + path);
            java.net.HttpURLConnection connection = (java.net.HttpURLConnection) uri.toURL().openConnection();
            try (InputStream in = connection.getInputStream()) {
                return in.readAllBytes();
            } finally {
                connection.disconnect();
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    @Override
    public void close() {
        server.stop(0);
    }
}
