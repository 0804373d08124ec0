package arhunt.host;

/** What the desktop host does as the host application: sends messages, reads the calls made. */
public final class DesktopHost {
    private static final DesktopHost instance = new DesktopHost();

    public static DesktopHost GetInstance() {
        return instance;
    }

    public void SendMessage(String object, String method, String argument) {
        ModuleMessages.Send(object, method, argument);
    }

    /** The oldest recorded host call as JSON [class, method, [arguments...]], or null for none. */
    public String TakeCall() {
        return HostCalls.Take();
    }
}
