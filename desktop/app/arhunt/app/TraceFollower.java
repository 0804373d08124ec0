package arhunt.app;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.util.ArrayDeque;
import java.util.HashMap;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The module's trace as the library writes it, read by an app that knows nothing else of the
 * module: the lines since the last one looked for, and where each model was placed (its
 * "model" "placed" line's world position).
 */
final class TraceFollower {
    private static final Pattern PLACE = Pattern.compile("\"place\":(-?\\d+)");
    private static final Pattern POSITION = Pattern.compile("\"position\":\\[([^,\\]]+),([^,\\]]+),([^,\\]]+)\\]");
    private static final String[] PLACED = {"\"kind\":\"model\"", "\"event\":\"placed\""};

    private final String file;
    private long readUpTo;
    private final ArrayDeque<String> unread = new ArrayDeque<>();
    private final Map<Integer, double[]> placed = new HashMap<>();

    TraceFollower(String file) {
        this.file = file;
    }

    /**
     * Whether a line written since the last one seen has every needle; the lines up to it are
     * passed over (all of them when none has). An empty list is seen at once.
     */
    boolean seen(String[] needles) throws IOException {
        if (needles.length == 0) return true;
        read();
        while (!unread.isEmpty())
            if (hasAll(unread.poll(), needles)) return true;
        return false;
    }

    /** The world position of the model placed last at `place`, or null. */
    double[] placedAt(int place) throws IOException {
        read();
        return placed.get(place);
    }

    private void read() throws IOException {
        try (RandomAccessFile trace = new RandomAccessFile(file, "r")) {
            trace.seek(readUpTo);
            for (String line; (line = trace.readLine()) != null; ) {
                // A line still being written is read again next time.
                if (trace.getFilePointer() == trace.length() && !endsWithNewline(trace)) break;
                readUpTo = trace.getFilePointer();
                String text = new String(line.getBytes(StandardCharsets.ISO_8859_1), StandardCharsets.UTF_8);
                unread.add(text);
                if (hasAll(text, PLACED)) notePlaced(text);
            }
        }
    }

    private void notePlaced(String line) {
        Matcher place = PLACE.matcher(line), position = POSITION.matcher(line);
        if (!place.find() || !position.find()) return;
        placed.put(Integer.parseInt(place.group(1)), new double[] {Double.parseDouble(position.group(1)),
                Double.parseDouble(position.group(2)), Double.parseDouble(position.group(3))});
    }

    private static boolean hasAll(String line, String[] needles) {
        for (String needle : needles)
            if (!line.contains(needle)) return false;
        return true;
    }

    private static boolean endsWithNewline(RandomAccessFile trace) throws IOException {
        long end = trace.length();
        if (end == 0) return false;
        long at = trace.getFilePointer();
        trace.seek(end - 1);
        boolean newline = trace.read() == '\n';
        trace.seek(at);
        return newline;
    }
}
