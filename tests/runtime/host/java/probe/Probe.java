package probe;

/** Host methods of every shape the bridge meets: results, failures, a message back. */
public final class Probe {
    private static final Probe instance = new Probe();
    private static String last = "";
    public static Probe current = instance;
    public static Probe nobody = null;

    public static Probe GetInstance() {
        return instance;
    }

    public String Join(String a, String b) {
        return a + "|" + b;
    }

    public void Remember(String text) {
        last = text;
    }

    public String Last() {
        return last;
    }

    public int Length(String text) {
        return text.codePointCount(0, text.length());
    }

    public int Sum(int a, int b) {
        return a + b;
    }

    /** Tells what it was given: who, the paths, and which of the last two were null. */
    public static String Scan(Probe who, String[] paths, String[] types, Runnable callback) {
        return (who == instance ? "probe" : "other") + ":" + String.join(",", paths) + ":" + (types == null) + ":"
                + (callback == null);
    }

    public String Nothing() {
        return null;
    }

    public String Throw(String why) {
        throw new IllegalStateException(why);
    }

    public void Reply(String object, String method, String argument) {
        Inbox.Send(object, method, argument);
    }
}
