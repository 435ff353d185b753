package com.rubblerun.game;

/** Static methods of every shape the library's helpers call, with awkward answers. */
public final class Probe {
    private Probe() {}

    public static String nullString() {
        return null;
    }

    public static String loneSurrogate() {
        return "a\uD800b";
    }

    public static String astral() {
        return "\u00e9\uD83D\uDE00";
    }

    public static String withNul() {
        return "a\u0000b";
    }

    /** The UTF-16 code units of `text` in hex, space-separated; "null" for null. */
    public static String codeUnits(String text) {
        if (text == null) return "null";
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < text.length(); i++) {
            if (i > 0) out.append(' ');
            out.append(String.format("%04x", (int) text.charAt(i)));
        }
        return out.toString();
    }

    public static int answer() {
        return 42;
    }

    public static int length(String text) {
        return text.length();
    }

    public static boolean yes() {
        return true;
    }

    public static float half() {
        return 0.5f;
    }

    public static void boom() {
        throw new IllegalStateException("boom");
    }

    public static int boomInt() {
        throw new IllegalStateException("boom int");
    }

    public static String boomString() {
        throw new IllegalStateException("boom string");
    }
}
