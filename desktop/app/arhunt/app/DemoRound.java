package arhunt.app;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;

/**
 * The demo's round as an app plays it, with the pictures of arhunt-sim's demo scenario taken at
 * the same moments: each step waits for a line of the module's trace (read as the library writes
 * it), then for some seconds of the frame clock, and acts: a screenshot, the poster hung, a tap.
 * The round of finds (models tapped where they stand in the room) is not played: the app's room
 * is a wall with the poster.
 */
final class DemoRound {
    interface Action {
        void run() throws IOException;
    }

    private static final class Step {
        final String name;
        final String[] needles;
        final double delay, timeout;
        final Action action;

        Step(String name, String[] needles, double delay, double timeout, Action action) {
            this.name = name;
            this.needles = needles;
            this.delay = delay;
            this.timeout = timeout;
            this.action = action;
        }
    }

    private static final String[] TRACKER_ON = {"\"kind\":\"ar\"", "\"event\":\"tracker\"", "\"on\":true"};
    private static final String[] RECOGNISED = {"\"kind\":\"ar\"", "\"event\":\"recognised\""};
    private static final String[] COUNTDOWN = {"\"kind\":\"bus\"", "\"name\":\"SetCountDown\""};
    private static final String[] RESULT_SHOWN = {"\"kind\":\"ui\"", "\"window\":\"UI_OverWindow\"", "\"path\":\"\"",
            "\"change\":\"visible\"", "\"value\":true"};
    private static final String[] NOW = {};

    private final String trace;
    private final List<Step> steps = new ArrayList<>();
    private long readUpTo;
    private int next;
    private double stepStart = -1, seenAt = -1;

    /** `shoot` takes a named screenshot, `hang` hangs the poster, `tap` taps the result window's button. */
    DemoRound(String trace, Consumer<String> shoot, Action hang, Runnable tap) {
        this.trace = trace;
        add("01-scan", TRACKER_ON, 0.5, 20, () -> shoot.accept("01-scan"));
        add("poster", NOW, 0, 1, hang);
        add("02-recognised", RECOGNISED, 0, 5, () -> shoot.accept("02-recognised"));
        add("03-entry-countdown", NOW, 2.0, 1, () -> shoot.accept("03-entry-countdown"));
        add("04-search", COUNTDOWN, 2.0, 10, () -> shoot.accept("04-search"));
        add("05-time-out", RESULT_SHOWN, 0.5, 70, () -> shoot.accept("05-time-out"));
        add("again", NOW, 0, 1, tap::run);
        add("06-replay-recognised", RECOGNISED, 0, 20, () -> shoot.accept("06-replay-recognised"));
        add("replay-countdown", COUNTDOWN, 1.0, 10, () -> {});
    }

    private void add(String name, String[] needles, double delay, double timeout, Action action) {
        steps.add(new Step(name, needles, delay, timeout, action));
    }

    boolean done() {
        return next == steps.size();
    }

    /** Before the frame at `t` seconds of the frame clock; throws once a step waited too long. */
    void beforeFrame(double t) throws IOException {
        if (done()) return;
        Step step = steps.get(next);
        if (stepStart < 0) stepStart = t;
        if (seenAt < 0 && seen(step.needles)) seenAt = t;
        if (seenAt < 0) {
            if (t - stepStart > step.timeout)
                throw new IllegalStateException("demo step " + step.name + ": nothing in the trace after " + step.timeout + " s");
            return;
        }
        if (t - seenAt < step.delay) return;
        step.action.run();
        next++;
        stepStart = -1;
        seenAt = -1;
    }

    // Whether a line written since the last step has every needle; an empty list is seen at once.
    private boolean seen(String[] needles) throws IOException {
        if (needles.length == 0) return true;
        try (RandomAccessFile file = new RandomAccessFile(trace, "r")) {
            file.seek(readUpTo);
            for (String line; (line = file.readLine()) != null; ) {
                // A line still being written is read again next time.
                if (file.getFilePointer() == file.length() && !endsWithNewline(file)) break;
                readUpTo = file.getFilePointer();
                String text = new String(line.getBytes(StandardCharsets.ISO_8859_1), StandardCharsets.UTF_8);
                boolean all = true;
                for (String needle : needles) all &= text.contains(needle);
                if (all) return true;
            }
        }
        return false;
    }

    private static boolean endsWithNewline(RandomAccessFile file) throws IOException {
        long end = file.length();
        if (end == 0) return false;
        long at = file.getFilePointer();
        file.seek(end - 1);
        boolean newline = file.read() == '\n';
        file.seek(at);
        return newline;
    }
}
