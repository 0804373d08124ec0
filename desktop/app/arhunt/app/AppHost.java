package arhunt.app;

import arhunt.ArHunt;
import arhunt.host.DesktopHost;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicLong;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.imageio.ImageIO;

/**
 * An app as the module meets it on a phone, on the desktop's JVM: it loads libarhunt.so, starts
 * the module on its main thread, drives the frame clock and the camera (its frames and the
 * device's pose) from threads of its own, sends the session, hangs a poster in the room, may
 * turn to a model and tap it, taps the result window's button and stops; then does it all again
 * in the same process. Every host call the module makes is printed as
 * "host [class, method, [args]]", and after each stop "stopped: threads T fds F" (the JVM's
 * threads, the process's threads and open files), so that a leak shows as a count that grows.
 *
 *   java -Djava.library.path=DIR -cp CLASSES arhunt.app.AppHost --files DIR --content DIR
 *        --session "u;d;t;e" --poster FILE [--deploy key=value]... [--runs N] [--seconds S]
 *        [--tap-at S] [--speed X] [--refusals] [--trace FILE [--find PLACE] [--out DIR]]
 *
 * --trace has the library write the module's trace (docs/trace.md) to FILE, which the host
 * follows: with --find the first run turns to the model placed at PLACE once the round has
 * started, then a little away, and taps it where the screen shows it; with --out the run is the
 * demo's round instead (DemoRound): screenshots at the demo's moments, written to DIR.
 *
 * The frame clock runs X times as fast as the wall clock (1, the default, is a phone's); the
 * module's own timers follow it, its downloads and the server keep the wall clock. --refusals
 * first makes the calls the library must refuse (wrong order, bad sizes) and prints each
 * exception as "refused: [class] message".
 */
public final class AppHost {
    private static final int SCREEN_WIDTH = 720;
    private static final int SCREEN_HEIGHT = 1280;
    // The result window's button (its award and replay buttons share the place) on a 720 x 1280 screen.
    private static final float RESULT_BUTTON_X = 360;
    private static final float RESULT_BUTTON_Y = 810;

    // How far the device turns from a model it found before tapping it (degrees left and up):
    // the model then shows right of and below the screen's centre.
    private static final double FIND_TURN_YAW = 6, FIND_TURN_PITCH = 9;

    private String files, content, session, poster, trace, out;
    private final List<String> deploy = new ArrayList<>();
    private int runs = 2, find = -1;
    private double seconds = 82, tapAt = 78, speed = 1, step = 1.0 / 30;
    private boolean refusals;
    // What ended the frame clock's thread early (a round step that waited too long).
    private volatile Throwable clockFailure;

    public static void main(String[] args) throws Exception {
        AppHost host = new AppHost();
        host.parse(args);
        System.loadLibrary("arhunt");
        host.prepareFiles();
        if (host.refusals) host.makeRefusedCalls();
        for (int run = 1; run <= host.runs; run++) {
            host.play(run);
            System.out.println("stopped: threads " + Thread.getAllStackTraces().size() + " tasks "
                    + count("/proc/self/task") + " fds " + count("/proc/self/fd"));
        }
    }

    private void parse(String[] args) {
        for (int i = 0; i < args.length; i++) {
            String flag = args[i];
            if (flag.equals("--refusals")) {
                refusals = true;
                continue;
            }
            if (i + 1 >= args.length) throw new IllegalArgumentException(flag + " needs a value");
            String value = args[++i];
            switch (flag) {
                case "--files": files = value; break;
                case "--content": content = value; break;
                case "--session": session = value; break;
                case "--session-file": session = readSessionFile(value); break;
                case "--poster": poster = value; break;
                case "--deploy": deploy.add(value); break;
                case "--runs": runs = Integer.parseInt(value); break;
                case "--seconds": seconds = Double.parseDouble(value); break;
                case "--tap-at": tapAt = Double.parseDouble(value); break;
                case "--speed": speed = Double.parseDouble(value); break;
                case "--trace": trace = value; break;
                case "--out": out = value; break;
                case "--find": find = Integer.parseInt(value); break;
                default: throw new IllegalArgumentException("unknown option " + flag);
            }
        }
        if (files == null || content == null || session == null || poster == null)
            throw new IllegalArgumentException("--files, --content, --session (or --session-file) and --poster are needed");
        if ((out != null || find >= 0) && trace == null) throw new IllegalArgumentException("--out and --find need --trace");
    }

    // The first line of a file, or of standard input for "-": a command line is visible to every
    // user of the machine, a token in it too.
    private static String readSessionFile(String name) {
        try {
            java.io.BufferedReader reader = name.equals("-")
                    ? new java.io.BufferedReader(new java.io.InputStreamReader(System.in, StandardCharsets.UTF_8))
                    : Files.newBufferedReader(Paths.get(name), StandardCharsets.UTF_8);
            String line = reader.readLine();
            if (line == null) throw new IllegalArgumentException("--session-file " + name + " is empty");
            return line;
        } catch (IOException e) {
            throw new IllegalArgumentException("cannot read --session-file " + name + ": " + e.getMessage());
        }
    }

    // As an app unpacks its built-in content into its files folder: here a link to the content,
    // and the deployment settings with the replacements of --deploy.
    private void prepareFiles() throws IOException {
        Path folder = Paths.get(files);
        Files.createDirectories(folder);
        Path link = folder.resolve("content");
        Files.deleteIfExists(link);
        Files.createSymbolicLink(link, Paths.get(content).toAbsolutePath());
        String settings = new String(Files.readAllBytes(Paths.get(content, "deploy.json")), StandardCharsets.UTF_8);
        for (String replacement : deploy) {
            int equals = replacement.indexOf('=');
            if (equals < 0) throw new IllegalArgumentException("--deploy " + replacement + ": not key=value");
            Matcher setting = Pattern.compile("(\"" + Pattern.quote(replacement.substring(0, equals)) + "\"\\s*:\\s*)\"[^\"]*\"")
                    .matcher(settings);
            if (!setting.find()) throw new IllegalArgumentException("--deploy " + replacement + ": no such setting");
            settings = setting.replaceFirst(Matcher.quoteReplacement(setting.group(1) + "\"" + replacement.substring(equals + 1) + "\""));
        }
        Files.write(folder.resolve("deploy.json"), settings.getBytes(StandardCharsets.UTF_8));
    }

    private interface Call {
        void run();
    }

    private static void expectRefusal(String what, Call call) {
        try {
            call.run();
            System.out.println("accepted: " + what);
        } catch (IllegalStateException | IllegalArgumentException e) {
            System.out.println("refused: [" + e.getClass().getSimpleName() + "] " + e.getMessage());
        }
    }

    private void makeRefusedCalls() {
        expectRefusal("frame before start", () -> ArHunt.frame(1));
        expectRefusal("stop before start", ArHunt::stop);
        expectRefusal("a surface without pixels", () -> ArHunt.start(files, 0, SCREEN_HEIGHT));
        expectRefusal("no files folder", () -> ArHunt.start(null, SCREEN_WIDTH, SCREEN_HEIGHT));
        ArHunt.start(files, SCREEN_WIDTH, SCREEN_HEIGHT);
        expectRefusal("a second start", () -> ArHunt.start(files, SCREEN_WIDTH, SCREEN_HEIGHT));
        expectRefusal("a camera frame too small", () -> ArHunt.cameraFrame(new byte[100], Room.WIDTH, Room.HEIGHT, Room.WIDTH, 0));
        expectRefusal("a row stride below the width", () -> ArHunt.cameraFrame(new byte[Room.WIDTH * Room.HEIGHT * 2], Room.WIDTH, Room.HEIGHT, 10, 0));
        expectRefusal("no camera buffer", () -> ArHunt.cameraFrame(null, Room.WIDTH, Room.HEIGHT, Room.WIDTH, 0));
        expectRefusal("a message without a name", () -> ArHunt.sendMessage(null, "x"));
        expectRefusal("a device position that is not a number", () -> ArHunt.devicePose(Float.NaN, 0, 0, 0, 0, 0, 1));
        expectRefusal("a device rotation that is not a rotation", () -> ArHunt.devicePose(0, 0, 0, 0, 90, 0, 1));
        expectRefusal("an unknown touch", () -> ArHunt.touch(9, 0, 1, 1));
        ArHunt.frame(2_000_000);
        expectRefusal("a frame time that goes back", () -> ArHunt.frame(1_000_000));
        expectRefusal("resume while running", ArHunt::resume);
        ArHunt.pause();
        expectRefusal("frame while paused", () -> ArHunt.frame(3_000_000));
        ArHunt.resume();
        ArHunt.stop();
        expectRefusal("frame after stop", () -> ArHunt.frame(4_000_000));
        printHostCalls();
        System.out.println("refusals done");
    }

    private void play(int run) throws Exception {
        Room room = new Room();
        if (trace != null) ArHunt.startTraced(files, SCREEN_WIDTH, SCREEN_HEIGHT, trace);
        else ArHunt.start(files, SCREEN_WIDTH, SCREEN_HEIGHT);
        RoundSteps steps = new RoundSteps(trace == null ? null : new TraceFollower(trace), room, step, SCREEN_WIDTH,
                SCREEN_HEIGHT);
        if (out != null) {
            // The poster where the demo scenario hangs it: 0.3 m wide, 1 m ahead, a little above the eyes.
            DemoRound.steps(steps, name -> ArHunt.screenshot(Paths.get(out, name + ".png").toString()),
                    () -> room.hang(ImageIO.read(new File(poster)), 0, 0.06, 1.0, 0.3), AppHost::tapResultButton);
        } else {
            steps.at(1.0).act(() -> room.hang(ImageIO.read(new File(poster)), 0, 0, 0.6, 0.3));
            // Turned a little away from the model once it is shown, so that it is tapped off the
            // screen's centre, where any projection would hit it.
            if (find >= 0 && run == 1)
                steps.until("the round's countdown", DemoRound.COUNTDOWN, 30).face(find, 1.0).waitFor(0.3)
                        .turn(-FIND_TURN_YAW, FIND_TURN_PITCH).waitFor(0.2).tapModel(find)
                        .until("the tap on " + find, DemoRound.tapped(find), 2);
            steps.at(tapAt).act(AppHost::tapResultButton);
        }
        boolean planar = run % 2 == 0;
        AtomicLong frames = new AtomicLong();
        Thread camera = new Thread(() -> feedCamera(room, frames, planar), "camera");
        camera.start();
        Thread clock = new Thread(() -> runClock(frames, steps, out != null), "frame-clock");
        clock.setUncaughtExceptionHandler((thread, failure) -> clockFailure = failure);
        clock.start();
        clock.join();
        camera.interrupt();
        camera.join();
        ArHunt.stop();
        printHostCalls();
        if (clockFailure != null) throw new IllegalStateException("the frame clock stopped", clockFailure);
    }

    // The display's frame callback: a frame every `step` seconds of the frame clock, which runs
    // `speed` times as fast as the wall clock, and the round's steps before each; the demo's
    // round ends the run when it is played.
    private void runClock(AtomicLong frames, RoundSteps steps, boolean endWithSteps) {
        try {
            long start = System.nanoTime();
            ArHunt.sendMessage("CallAppFun", session);
            for (double t = 0; t < seconds && !(endWithSteps && steps.done()); t += step) {
                steps.beforeFrame(t);
                long due = start + (long) (t / speed * 1e9);
                Thread.sleep(Math.max(0, (due - System.nanoTime()) / 1_000_000));
                ArHunt.frame(start + (long) (t * 1e9));
                synchronized (frames) {
                    frames.incrementAndGet();
                    frames.notifyAll();
                }
                printHostCalls();
            }
        } catch (Exception e) {
            throw new RuntimeException(e);
        }
    }

    private static void tapResultButton() {
        ArHunt.touch(ArHunt.TOUCH_DOWN, 0, RESULT_BUTTON_X, RESULT_BUTTON_Y);
        ArHunt.touch(ArHunt.TOUCH_UP, 0, RESULT_BUTTON_X, RESULT_BUTTON_Y);
    }

    // The camera's thread: a new picture for every frame, with the pose it was seen from.
    private static void feedCamera(Room room, AtomicLong frames, boolean planar) {
        long seen = 0;
        try {
            while (true) {
                synchronized (frames) {
                    while (frames.get() == seen) frames.wait();
                    seen = frames.get();
                }
                Room.Frame frame = room.frame(planar);
                float[] p = frame.pose;
                ArHunt.devicePose(p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
                ArHunt.cameraFrame(frame.yuv, Room.WIDTH, Room.HEIGHT, Room.rowStride(planar), System.nanoTime());
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private static void printHostCalls() {
        for (String call; (call = DesktopHost.GetInstance().TakeCall()) != null; ) System.out.println("host " + call);
    }

    private static int count(String folder) {
        String[] entries = new File(folder).list();
        return entries == null ? -1 : entries.length;
    }
}
