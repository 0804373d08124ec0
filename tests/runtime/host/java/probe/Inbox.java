package probe;

/** Receives the native message entry point. */
public final class Inbox {
    private Inbox() {}

    public static native void Send(String object, String method, String argument);
}
