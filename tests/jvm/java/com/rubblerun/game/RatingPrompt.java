package com.rubblerun.game;

/** Test double of the app's rating prompt. */
public final class RatingPrompt {
    public static int initCalls;
    public static int showIfNeededCalls;

    private RatingPrompt() {}

    public static void init() {
        initCalls++;
    }

    public static void showIfNeeded() {
        showIfNeededCalls++;
    }

    public static void reset() {
        initCalls = 0;
        showIfNeededCalls = 0;
    }
}
