package com.quorvel.zemo.navigation.engine;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;

/**
 * The numbers a Java host really sends (0, -1, the ends of the type, NaN, the infinities, 1e300) through every native
 * of the bridge that takes one, over the writer's city started with its view made: each number alone, the other
 * arguments zero, empty texts, arrays of room 16 and null objects. The view then draws a frame, so a number a native
 * only stored is used. No native may end the process, leave a Java exception or reach behaviour the language leaves
 * undefined (the sanitizers stop the program at the first). The natives that start, clean up or drop the view are
 * left out: the test runs between a start-up and a clean-up of its own.
 */
public final class BoundaryNumbersJvmTest {
    private static final int ROOM = 16;
    private static final List<String> SESSION = Arrays.asList(
            "native_QZMID_Startup", "native_QZMID_Cleanup", "native_QZMID_CreateView", "native_QZMID_DestroyView");

    private BoundaryNumbersJvmTest() {}

    public static void main(String[] args) {
        BridgeFixture.mainOverCity("guidejni boundary numbers", BoundaryNumbersJvmTest::run);
    }

    private static void run(String base) throws IllegalAccessException {
        check(NativeGuideJni.native_QZMID_Startup(null, base) == 0, "start-up over the city");
        check(NativeGuideJni.native_QZMID_CreateView() == 0, "the view");
        int natives = 0;
        int cases = 0;
        try {
            Method[] methods = NativeGuideJni.class.getDeclaredMethods();
            Arrays.sort(methods, Comparator.comparing(Method::getName));
            for (Method m : methods) {
                if (!Modifier.isNative(m.getModifiers()) || SESSION.contains(m.getName())) continue;
                Class<?>[] types = m.getParameterTypes();
                boolean numbered = false;
                for (int i = 0; i < types.length; ++i) {
                    for (Object value : boundaries(types[i])) {
                        Object[] arguments = zeros(types);
                        arguments[i] = value;
                        call(m, arguments, i, value);
                        ++cases;
                        numbered = true;
                    }
                }
                if (numbered) ++natives;
            }
        } finally {
            NativeGuideJni.native_QZMID_DestroyView();
            NativeGuideJni.native_QZMID_Cleanup();
        }
        check(natives > 100, natives + " natives take a number");
        System.out.println("guidejni boundary numbers: " + natives + " natives, " + cases + " cases");
    }

    private static void call(Method m, Object[] arguments, int index, Object value) throws IllegalAccessException {
        String what = m.getName() + " with argument " + index + " = " + value;
        try {
            m.invoke(null, arguments);
        } catch (InvocationTargetException thrown) {
            throw new AssertionError(what + " left " + thrown.getCause(), thrown.getCause());
        }
        NativeGuideJni.native_QZMID_PreDrawMap(0);
        NativeGuideJni.native_QZMID_DrawMap(0);
    }

    private static List<Object> boundaries(Class<?> type) {
        List<Object> values = new ArrayList<>();
        if (type == int.class) {
            values.addAll(Arrays.asList(0, -1, Integer.MIN_VALUE, Integer.MAX_VALUE));
        } else if (type == long.class) {
            values.addAll(Arrays.asList(0L, -1L, Long.MIN_VALUE, Long.MAX_VALUE));
        } else if (type == short.class) {
            values.addAll(Arrays.asList((short) 0, (short) -1, Short.MIN_VALUE, Short.MAX_VALUE));
        } else if (type == byte.class) {
            values.addAll(Arrays.asList((byte) 0, (byte) -1, Byte.MIN_VALUE, Byte.MAX_VALUE));
        } else if (type == double.class) {
            values.addAll(Arrays.asList(0.0, -1.0, (double) Integer.MIN_VALUE, (double) Integer.MAX_VALUE, Double.NaN,
                    Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, 1e300));
        } else if (type == float.class) {
            values.addAll(Arrays.asList(0.0f, -1.0f, (float) Integer.MIN_VALUE, (float) Integer.MAX_VALUE, Float.NaN,
                    Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, Float.MAX_VALUE));
        } else if (type == int[].class) {
            for (int v : new int[] {-1, Integer.MIN_VALUE, Integer.MAX_VALUE}) {
                int[] array = new int[ROOM];
                Arrays.fill(array, v);
                values.add(array);
            }
        }
        return values;
    }

    private static Object[] zeros(Class<?>[] types) {
        Object[] arguments = new Object[types.length];
        for (int i = 0; i < types.length; ++i) arguments[i] = zero(types[i]);
        return arguments;
    }

    private static Object zero(Class<?> type) {
        if (type == int.class) return 0;
        if (type == long.class) return 0L;
        if (type == short.class) return (short) 0;
        if (type == byte.class) return (byte) 0;
        if (type == char.class) return (char) 0;
        if (type == boolean.class) return false;
        if (type == double.class) return 0.0;
        if (type == float.class) return 0.0f;
        if (type == String.class) return "";
        if (type.isArray()) return java.lang.reflect.Array.newInstance(type.getComponentType(), ROOM);
        return null;
    }

    private static void check(boolean holds, String what) {
        if (!holds) throw new AssertionError(what);
    }
}
