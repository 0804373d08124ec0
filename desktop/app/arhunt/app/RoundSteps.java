package arhunt.app;

import arhunt.ArHunt;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;

/**
 * A round as an app plays it, step by step with the frame clock, as arhunt-sim plays a scenario
 * (docs/scenario.md): wait for a line of the module's trace or for some seconds, turn the device
 * to where the trace says a model stands, tap it at its point on the screen, or act (a
 * screenshot, the poster hung, a button tapped). Steps that need no frame follow each other at
 * once; a step that waits too long ends the round with an exception.
 */
final class RoundSteps {
    interface Action {
        void run() throws IOException;
    }

    private interface Step {
        /** Before the frame at `t` seconds of the frame clock: whether the step is over. */
        boolean advance(double t) throws IOException;
    }

    private final TraceFollower trace;
    private final Room room;
    private final double frameStep;
    private final int screenWidth, screenHeight;
    private final List<Step> steps = new ArrayList<>();
    private int next;

    /** `frameStep`: the frame clock's seconds a frame; the screen's size in pixels. */
    RoundSteps(TraceFollower trace, Room room, double frameStep, int screenWidth, int screenHeight) {
        this.trace = trace;
        this.room = room;
        this.frameStep = frameStep;
        this.screenWidth = screenWidth;
        this.screenHeight = screenHeight;
    }

    /** Until a line written since the last one seen has every needle; at most `timeout` seconds. */
    RoundSteps until(String what, String[] needles, double timeout) {
        steps.add(new Step() {
            private double start = -1;

            @Override
            public boolean advance(double t) throws IOException {
                if (start < 0) start = t;
                if (trace.seen(needles)) return true;
                if (t - start > timeout)
                    throw new IllegalStateException("round step " + what + ": nothing in the trace after " + timeout + " s");
                return false;
            }
        });
        return this;
    }

    /** As many frames as make `seconds`. */
    RoundSteps waitFor(double seconds) {
        int frames = frames(seconds);
        steps.add(new Step() {
            private int waited;

            @Override
            public boolean advance(double t) {
                return waited++ == frames;
            }
        });
        return this;
    }

    /** Until the frame clock has reached `seconds` from the round's start. */
    RoundSteps at(double seconds) {
        steps.add(t -> t >= seconds - 1e-9);
        return this;
    }

    RoundSteps act(Action action) {
        steps.add(t -> {
            action.run();
            return true;
        });
        return this;
    }

    /**
     * Asks for the screenshot `name` and lets the frame that draws it pass: the library draws
     * after the next frame, and a tap of the next step would be taken in that frame first.
     */
    RoundSteps screenshot(String name, Consumer<String> shoot) {
        steps.add(new Step() {
            private boolean asked;

            @Override
            public boolean advance(double t) {
                if (asked) return true;
                shoot.accept(name);
                asked = true;
                return false;
            }
        });
        return this;
    }

    /** Turns the device at once by `yaw` degrees right and `pitch` up from where it looks. */
    RoundSteps turn(double yaw, double pitch) {
        return act(() -> {
            double[] now = room.yawPitch();
            room.look(now[0] + yaw, now[1] + pitch);
        });
    }

    /** Turns the device at once to `yaw` degrees right and `pitch` up. */
    RoundSteps look(double yaw, double pitch) {
        return act(() -> room.look(yaw, pitch));
    }

    /**
     * Turns the device evenly over `seconds` until it looks at the model placed at `place`, the
     * yaw the shorter way round: one step a frame, the last one's frame included.
     */
    RoundSteps face(int place, double seconds) {
        int frames = Math.max(1, frames(seconds));
        steps.add(new Step() {
            private double[] from, to;
            private int done;

            @Override
            public boolean advance(double t) throws IOException {
                if (from == null) {
                    from = room.yawPitch();
                    to = facing(from, place);
                }
                if (done == frames) return true;
                double k = (double) ++done / frames;
                room.look(from[0] + (to[0] - from[0]) * k, from[1] + (to[1] - from[1]) * k);
                return false;
            }
        });
        return this;
    }

    /** Taps the model placed at `place` where the screen shows it (down, then up). */
    RoundSteps tapModel(int place) {
        return act(() -> {
            double[] at = room.screenPoint(placed(place), screenWidth, screenHeight);
            if (at == null || at[0] < 0 || at[1] < 0 || at[0] > screenWidth || at[1] > screenHeight)
                throw new IllegalStateException("round step: the model at place " + place + " is out of sight");
            System.out.printf("tap model %d at %.1f %.1f%n", place, at[0], at[1]);
            ArHunt.touch(ArHunt.TOUCH_DOWN, 0, (float) at[0], (float) at[1]);
            ArHunt.touch(ArHunt.TOUCH_UP, 0, (float) at[0], (float) at[1]);
        });
    }

    boolean done() {
        return next == steps.size();
    }

    /** Before the frame at `t` seconds of the frame clock: the steps that are over, and the next. */
    void beforeFrame(double t) throws IOException {
        while (!done() && steps.get(next).advance(t)) next++;
    }

    // Frames of the frame clock in `seconds`; the allowance keeps 1.0 s at 1/30 s to 30 frames.
    private int frames(double seconds) {
        return (int) Math.ceil(seconds / frameStep - 1e-3);
    }

    private double[] placed(int place) throws IOException {
        double[] position = trace.placedAt(place);
        if (position == null) throw new IllegalStateException("round step: no model placed at place " + place);
        return position;
    }

    private double[] facing(double[] now, int place) throws IOException {
        double[] at = placed(place);
        double length = Math.sqrt(at[0] * at[0] + at[1] * at[1] + at[2] * at[2]);
        if (length < 1e-4) throw new IllegalStateException("round step: the device stands on the model at place " + place);
        double yaw = Math.toDegrees(Math.atan2(at[0], at[2]));
        double pitch = Math.toDegrees(Math.asin(Math.max(-1, Math.min(1, at[1] / length))));
        return new double[] {now[0] + Math.IEEEremainder(yaw - now[0], 360), pitch};
    }
}
