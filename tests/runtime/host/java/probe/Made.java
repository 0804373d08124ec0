package probe;

/** Counts the objects constructed through the bridge. */
public final class Made {
    private static int count = 0;

    public Made(Probe owner, Runnable client) {
        if (owner != null && client == null) count++;
    }

    public static int Count() {
        return count;
    }
}
