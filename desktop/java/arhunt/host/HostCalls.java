package arhunt.host;

import java.util.ArrayDeque;

/** The calls the module made into the host classes, in order, until the desktop host takes them. */
final class HostCalls {
    private static final ArrayDeque<String> calls = new ArrayDeque<>();

    private HostCalls() {}

    /** Records one call as the JSON array [class, method, [arguments...]]. */
    static synchronized void Record(Class<?> host, String method, String... args) {
        StringBuilder json = new StringBuilder("[");
        Quote(json, host.getName()).append(',');
        Quote(json, method).append(",[");
        for (int i = 0; i < args.length; i++) {
            if (i > 0) json.append(',');
            Quote(json, args[i]);
        }
        calls.add(json.append("]]").toString());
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
