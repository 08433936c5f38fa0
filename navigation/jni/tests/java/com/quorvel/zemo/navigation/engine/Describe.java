package com.quorvel.zemo.navigation.engine;

import java.lang.reflect.Array;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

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

    /**
     * The neighbouring fields (in declaration order, nested objects and array elements included) that hold the same
     * value in every one of the given objects of one class, as "Class.a=Class.b" joined by spaces; "" when each pair
     * differs somewhere, so a converter that swaps two neighbours cannot deliver what the middleware said.
     */
    static String equalNeighbours(Object... objects) {
        List<Object> given = new ArrayList<>();
        for (Object object : objects) {
            if (object != null) {
                given.add(object);
            }
        }
        if (given.isEmpty()) {
            return "";
        }
        List<String> equal = new ArrayList<>();
        Class<?> type = given.get(0).getClass();
        List<Field> fields = new ArrayList<>();
        for (Field field : type.getDeclaredFields()) {
            if (!Modifier.isStatic(field.getModifiers())) {
                fields.add(field);
            }
        }
        for (int i = 0; i < fields.size(); i++) {
            List<Object> values = values(given, fields.get(i));
            if (i + 1 < fields.size() && described(values).equals(described(values(given, fields.get(i + 1))))) {
                equal.add(type.getSimpleName() + "." + fields.get(i).getName() + "=" + fields.get(i + 1).getName());
            }
            List<Object> nested = new ArrayList<>();
            for (Object value : values) {
                if (value != null && value.getClass().isArray() && !value.getClass().getComponentType().isPrimitive()) {
                    nested.addAll(Arrays.asList((Object[]) value));
                } else if (value != null && !value.getClass().getName().startsWith("java.lang.")) {
                    nested.add(value);
                }
            }
            String inner = nested.isEmpty() ? "" : equalNeighbours(nested.toArray());
            if (!inner.isEmpty()) {
                equal.add(inner);
            }
        }
        return String.join(" ", equal);
    }

    private static List<String> described(List<Object> values) {
        List<String> out = new ArrayList<>();
        for (Object value : values) {
            out.add(of(value));
        }
        return out;
    }

    private static List<Object> values(List<Object> objects, Field field) {
        List<Object> values = new ArrayList<>();
        for (Object object : objects) {
            try {
                values.add(field.get(object));
            } catch (IllegalAccessException e) {
                throw new AssertionError(e);
            }
        }
        return values;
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
