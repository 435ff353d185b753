package com.rubblerun.game;

import android.app.Activity;
import android.util.Log;

/**
 * The leaderboard for the native game: the library submits the best score
 * after every run and opens the leaderboard from the game-over screen. The
 * games service (sign-in, the leaderboard screens) plugs in as a {@link Service}.
 */
public final class GooglePlayUtils {
    private static final String TAG = "GooglePlayUtils";

    public interface Service {
        void submitScore(Activity activity, String leaderboardId, int score);
        void showLeaderboards(Activity activity);
    }

    private static Activity activity;
    private static Service service;

    private GooglePlayUtils() {}

    public static void init(Activity gameActivity, Service gamesService) {
        activity = gameActivity;
        service = gamesService;
    }

    /** Called by the library with the leaderboard's identifier and the best score. */
    public static void submitScore(final String leaderboardId, final int score) {
        final Activity a = activity;
        final Service s = service;
        if (a == null || s == null) {
            Log.w(TAG, "no games service: score " + score + " not submitted");
            return;
        }
        a.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                s.submitScore(a, leaderboardId, score);
            }
        });
    }

    /** Called by the library: opens the leaderboards. */
    public static void showLeaderboards() {
        final Activity a = activity;
        final Service s = service;
        if (a == null || s == null) {
            Log.w(TAG, "no games service: no leaderboard to show");
            return;
        }
        a.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                s.showLeaderboards(a);
            }
        });
    }
}
