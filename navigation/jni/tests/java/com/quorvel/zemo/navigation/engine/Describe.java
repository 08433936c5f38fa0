package com.quorvel.zemo.navigation.engine;

import java.lang.reflect.Array;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;

/** A result object as text: ClassName(field, ...) in declaration order, arrays in brackets, texts quoted. */
final class Describe {
    private Describe() {}

    /** A native's answer and what it stored in out[0]: "answer out[0]". */
    static String after(int answer, Object[] out) {
        return answer + " " + of(out[0]);
    }

    /** As the middleware's own answer is written: "answer out[0]" on 0, "answer " otherwise. */
    static String delivered(int answer, Object[] out) {
        return answer + " " + (answer == 0 ? of(out[0]) : "");
    }

    static String of(Object value) {
        if (value == null) {
            return "null";
        }
        if (value instanceof String) {
            return "'" + value + "'";
        }
        Class<?> type = value.getClass();
        if (type.isArray()) {
            StringBuilder out = new StringBuilder("[");
            for (int i = 0; i < Array.getLength(value); i++) {
                out.append(i > 0 ? "," : "").append(of(Array.get(value, i)));
            }
            return out.append("]").toString();
        }
        if (type.isEnum() || type.getName().startsWith("java.lang.")) {
            return value.toString();
        }
        StringBuilder out = new StringBuilder(type.getSimpleName()).append("(");
        boolean first = true;
        for (Field field : type.getDeclaredFields()) {
            if (Modifier.isStatic(field.getModifiers())) {
                continue;
            }
            try {
                out.append(first ? "" : ",").append(of(field.get(value)));
            } catch (IllegalAccessException e) {
                throw new AssertionError(e);
            }
            first = false;
        }
        return out.append(")").toString();
    }
}
