package arhunt.host;

import java.util.ArrayDeque;

/** The calls the module made into the host classes, in order, until the desktop host takes them. */
public final class HostCalls {
    private static final ArrayDeque<String> calls = new ArrayDeque<>();

    private HostCalls() {}

    /**
     * Records one call as the JSON array [class, method, [arguments...]]: a String as a string, a
     * String[] as an array of strings, an int as a number, null as null, another object as its
     * class name.
     */
    public static synchronized void Record(Class<?> host, String method, Object... args) {
        StringBuilder json = new StringBuilder("[");
        Quote(json, host.getName()).append(',');
        Quote(json, method).append(",[");
        for (int i = 0; i < args.length; i++) {
            if (i > 0) json.append(',');
            Value(json, args[i]);
        }
        calls.add(json.append("]]").toString());
    }

    private static void Value(StringBuilder json, Object value) {
        if (value == null || value instanceof String) Quote(json, (String) value);
        else if (value instanceof Integer) json.append(value);
        else if (value instanceof String[]) {
            String[] texts = (String[]) value;
            json.append('[');
            for (int i = 0; i < texts.length; i++) {
                if (i > 0) json.append(',');
                Quote(json, texts[i]);
            }
            json.append(']');
        } else Quote(json, value.getClass().getName());
    }

    /** The oldest call not yet taken, or null when there is none. */
    static synchronized String Take() {
        return calls.poll();
    }

    private static StringBuilder Quote(StringBuilder json, String text) {
        if (text == null) return json.append("null");
        json.append('"');
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '"' || c == '\\') json.append('\\').append(c);
            else if (c < 0x20) json.append(String.format("\\u%04x", (int) c));
            else json.append(c);
        }
        return json.append('"');
    }
}
