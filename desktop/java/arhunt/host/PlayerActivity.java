package arhunt.host;

import android.content.Context;

/** The host's player screen as the desktop plays it: each call is recorded for the trace. */
public final class PlayerActivity extends Context {
    private static final PlayerActivity instance = new PlayerActivity();
    /** The activity on screen, which Android services are given. */
    public static Context currentActivity = instance;

    public static PlayerActivity GetInstance() {
        return instance;
    }

    public void HideSplash() {
        HostCalls.Record(PlayerActivity.class, "HideSplash");
    }

    public String OpenQRActivity() {
        return Opened("OpenQRActivity");
    }

    public String OpenAdvActivity(String eventLink) {
        return Opened("OpenAdvActivity", eventLink);
    }

    public String OpenGuardActivity(String url) {
        return Opened("OpenGuardActivity", url);
    }

    public String OpenChartsActivity(String url) {
        return Opened("OpenChartsActivity", url);
    }

    public String OpenEventActivity(String url) {
        return Opened("OpenEventActivity", url);
    }

    public String OpenQuanActivity() {
        return Opened("OpenQuanActivity");
    }

    /** The award page, with the signs of the found objects joined by ";". */
    public void OpenAwardActivity(String signs) {
        HostCalls.Record(PlayerActivity.class, "OpenAwardActivity", signs);
    }

    public String OnBackButtonClicked() {
        return Opened("OnBackButtonClicked");
    }

    private static String Opened(String method, Object... args) {
        HostCalls.Record(PlayerActivity.class, method, args);
        return "";
    }
}
