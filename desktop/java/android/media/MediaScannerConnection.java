package android.media;

import android.content.Context;
import arhunt.host.HostCalls;

/**
 * Stands in for Android's media scanner on the desktop, with its constructor and static scanFile
 * as Android declares them; each records its call for the trace, the activity by its class name.
 */
public class MediaScannerConnection {
    public interface MediaScannerConnectionClient {}

    public interface OnScanCompletedListener {}

    public MediaScannerConnection(Context context, MediaScannerConnectionClient client) {
        HostCalls.Record(MediaScannerConnection.class, "<init>", context, client);
    }

    public static void scanFile(Context context, String[] paths, String[] mimeTypes, OnScanCompletedListener callback) {
        HostCalls.Record(MediaScannerConnection.class, "scanFile", context, paths, mimeTypes, callback);
    }
}
