package probe;

/** A host class whose GetInstance gives null. */
public final class NoInstance {
    public static NoInstance GetInstance() {
        return null;
    }

    public void Run() {}
}
