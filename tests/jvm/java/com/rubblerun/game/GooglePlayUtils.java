package com.rubblerun.game;

/** Test double of the app's games-service bridge: records what the library sends. */
public final class GooglePlayUtils {
    public static int submitScoreCalls;
    public static String lastLeaderboard;
    public static int lastScore;
    public static int showLeaderboardsCalls;
    /** The next submitScore throws. */
    public static boolean throwNext;

    private GooglePlayUtils() {}

    public static void submitScore(String leaderboard, int score) {
        submitScoreCalls++;
        lastLeaderboard = leaderboard;
        lastScore = score;
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("not signed in");
        }
    }

    public static void showLeaderboards() {
        showLeaderboardsCalls++;
    }

    /** Not static: the library's static lookups must not find it. */
    public void instanceOnly() {}

    public static void reset() {
        submitScoreCalls = 0;
        lastLeaderboard = null;
        lastScore = 0;
        showLeaderboardsCalls = 0;
        throwNext = false;
    }
}
