package arhunt.host;

/** The host's main screen as the desktop plays it: each call is recorded for the trace. */
public final class MainActivity {
    private static final MainActivity instance = new MainActivity();

    public static MainActivity GetInstance() {
        return instance;
    }

    public void ChangeSplash() {
        HostCalls.Record(MainActivity.class, "ChangeSplash");
    }

    /** The bridge test: the sum, recorded. */
    public int Sum(int a, int b) {
        HostCalls.Record(MainActivity.class, "Sum", a, b);
        return a + b;
    }

    /** Told the path of a saved screenshot; 0 for taken. */
    public int OnAppFinished(String path) {
        HostCalls.Record(MainActivity.class, "OnAppFinished", path);
        return 0;
    }
}
