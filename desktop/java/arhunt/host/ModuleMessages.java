package arhunt.host;

/** The way into the module: a message names a scene object and one of its methods. */
public final class ModuleMessages {
    private ModuleMessages() {}

    /** Bound by the module's host bridge; delivered at the start of the module's next frame. */
    public static native void Send(String object, String method, String argument);
}
