package arhunt;

/**
 * The module as an app drives it. Load the library (System.loadLibrary("arhunt")), then call
 * start on the app's thread, frame from the display's frame callback, and the others from any
 * thread. One module runs in a process at a time; stop ends it and a later start begins anew.
 * A call in the wrong order throws IllegalStateException, a bad value IllegalArgumentException.
 */
public final class ArHunt {
    /** Touch actions of {@link #touch}. */
    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_MOVE = 1;
    public static final int TOUCH_UP = 2;

    private ArHunt() {}

    /**
     * Starts the module: the host classes are found through this thread's class loader, the
     * data lives in filesDir, the content is read from filesDir/content and the deployment
     * settings from filesDir/deploy.json (or the content's). Returns once the scene is loaded.
     */
    public static native void start(String filesDir, int width, int height);

    /** Starts as {@link #start} does, writing the module's trace (JSON lines) to traceFile. */
    public static native void startTraced(String filesDir, int width, int height, String traceFile);

    public static native void surfaceChanged(int width, int height);

    /** The frame clock: one frame of the module for each time (System.nanoTime() or the display's). */
    public static native void frame(long nanos);

    /** A host message such as "CallAppFun" with the session string, delivered at the next frame. */
    public static native void sendMessage(String name, String value);

    /**
     * A camera picture: NV21 or YUV_420_888 with its luminance plane first, rows rowStride
     * bytes apart.
     */
    public static native void cameraFrame(byte[] yuv, int width, int height, int rowStride, long nanos);

    /**
     * The device pose of the camera frames that follow, as the platform's AR gives it with each
     * frame: the position in metres and the rotation as a unit quaternion, in the tracking space
     * (x right, y up, z forward; the camera looks along its local z). Until the first call the
     * device stands at the origin looking along z. A number that is not finite, or a rotation
     * whose length is not 1, is an IllegalArgumentException.
     */
    public static native void devicePose(float x, float y, float z, float qx, float qy, float qz, float qw);

    /** A touch at (x, y) in the surface's pixels from its top left. */
    public static native void touch(int action, int pointerId, float x, float y);

    /**
     * After the next frame, draws the screen as it is and writes it to file as PNG; a picture
     * that cannot be drawn or written is logged.
     */
    public static native void screenshot(String file);

    public static native void pause();

    public static native void resume();

    /** Ends the module and waits for its frame loop; not from inside a call the module makes. */
    public static native void stop();
}
