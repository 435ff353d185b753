package com.rubblerun.game;

/**
 * Test double of the app's AdsManager: loads the library as the app does and
 * records what the library asks of it.
 */
public final class AdsManager {
    static {
        System.load(System.getProperty("rubblerun.library"));
    }

    public static int showAddCalls;
    public static String lastPlacement;
    /** The next showAdd throws, as a broken ad network would. */
    public static boolean throwNext;

    private AdsManager() {}

    public static void showAdd(String placement) {
        showAddCalls++;
        lastPlacement = placement;
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("no ad network in the test");
        }
    }

    /** Implemented by the library: a rewarded video was watched to the end. */
    public static native void onVideoCompleted();

    /** Reports a completion from a thread of its own, as an ad network's callback does. */
    public static void completeOnOwnThread() throws InterruptedException {
        Thread network = new Thread(AdsManager::onVideoCompleted, "ad-network");
        network.start();
        network.join();
    }

    public static void reset() {
        showAddCalls = 0;
        lastPlacement = null;
        throwNext = false;
    }
}
