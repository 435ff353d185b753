package com.rubblerun.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.DialogInterface;
import android.content.Intent;
import android.content.SharedPreferences;
import android.net.Uri;

/**
 * Asks the player to rate the game, once enough days and launches have passed
 * since it was installed, and never again once answered.
 */
public final class RatingPrompt {
    static final int DAYS_BEFORE_ASKING = 3;
    static final int LAUNCHES_BEFORE_ASKING = 5;
    private static final long DAY_MS = 24L * 60 * 60 * 1000;
    private static final String PREFS = "rating_prompt";

    private static Activity activity;

    private RatingPrompt() {}

    public static void setActivity(Activity gameActivity) {
        activity = gameActivity;
    }

    /** Called by the library once at start: counts the launch. */
    public static void init() {
        Activity a = activity;
        if (a == null) return;
        SharedPreferences p = a.getSharedPreferences(PREFS, Activity.MODE_PRIVATE);
        SharedPreferences.Editor e = p.edit();
        if (!p.contains("first_launch")) e.putLong("first_launch", System.currentTimeMillis());
        e.putInt("launches", p.getInt("launches", 0) + 1);
        e.apply();
    }

    /** Called by the library at each game over: shows the prompt when its conditions are met. */
    public static void showIfNeeded() {
        final Activity a = activity;
        if (a == null) return;
        final SharedPreferences p = a.getSharedPreferences(PREFS, Activity.MODE_PRIVATE);
        long days = (System.currentTimeMillis() - p.getLong("first_launch", System.currentTimeMillis())) / DAY_MS;
        if (p.getBoolean("answered", false) || days < DAYS_BEFORE_ASKING
                || p.getInt("launches", 0) < LAUNCHES_BEFORE_ASKING) {
            return;
        }
        a.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                new AlertDialog.Builder(a)
                        .setMessage("Enjoying Rubble Run? Rate it!")
                        .setPositiveButton("Rate", new DialogInterface.OnClickListener() {
                            @Override
                            public void onClick(DialogInterface d, int which) {
                                p.edit().putBoolean("answered", true).apply();
                                Uri page = Uri.parse("market://details?id=" + a.getPackageName());
                                try {
                                    a.startActivity(new Intent(Intent.ACTION_VIEW, page));
                                } catch (ActivityNotFoundException ignored) {
                                    // no store on this device
                                }
                            }
                        })
                        .setNegativeButton("No thanks", new DialogInterface.OnClickListener() {
                            @Override
                            public void onClick(DialogInterface d, int which) {
                                p.edit().putBoolean("answered", true).apply();
                            }
                        })
                        .setNeutralButton("Later", null)
                        .show();
            }
        });
    }
}
