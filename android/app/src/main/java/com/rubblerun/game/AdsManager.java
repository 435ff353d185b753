package com.rubblerun.game;

import android.app.Activity;
import android.util.Log;

/**
 * Rewarded videos for the native game. The library calls {@link #showAdd} with
 * a placement; when the player has watched the video to the end, the ad network
 * reports it to {@link #videoWatched}, which calls the library's native
 * {@link #onVideoCompleted}. The library only queues the completion there and
 * pays it on the game thread, so any thread may report it.
 *
 * The ad network itself is the app's choice: it plugs in as a {@link Network}.
 */
public final class AdsManager {
    private static final String TAG = "AdsManager";

    static {
        System.loadLibrary("rubblerun");
    }

    /** What plays the videos. */
    public interface Network {
        /** Starts a rewarded video for `placement`; calls {@link AdsManager#videoWatched} when watched to the end. */
        void showRewardedVideo(Activity activity, String placement);
    }

    private static Activity activity;
    private static Network network;

    private AdsManager() {}

    public static void init(Activity gameActivity, Network adNetwork) {
        activity = gameActivity;
        network = adNetwork;
    }

    /** Called by the library (on the game thread) for a rewarded video. */
    public static void showAdd(final String placement) {
        final Activity a = activity;
        final Network n = network;
        if (a == null || n == null) {
            Log.w(TAG, "no ad network: no video for " + placement);
            return;
        }
        a.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                n.showRewardedVideo(a, placement);
            }
        });
    }

    /** The ad network's report that a video was watched to the end. */
    public static void videoWatched() {
        onVideoCompleted();
    }

    /** Implemented by the library. */
    public static native void onVideoCompleted();
}
