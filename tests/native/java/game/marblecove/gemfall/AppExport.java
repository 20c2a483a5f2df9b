package game.marblecove.gemfall;

import java.util.ArrayList;
import java.util.List;

// The app's Java side as the native bridge tests see it: the eleven static
// methods the game calls, each recorded as "name(arg, ...)" with texts quoted
// and every character outside printable ASCII written as \x{HEX} of its code
// point, so that the C++ side can check them without decoding Java strings.
// Answers are set by the tests; results go back through nativeSendMessage.
public final class AppExport {
    private static final List<String> calls = new ArrayList<>();
    private static int bannerHeight = 0;
    private static String gameConfig = "";
    private static String advertResult = "1";
    private static String failure = null;

    private AppExport() {}

    static native void nativeSendMessage(String name, String arg);

    // --- the game's calls ---

    public static void hideSplashView() { record("hideSplashView"); }

    public static void googlePlayGamesSetup(boolean isLogin) { record("googlePlayGamesSetup", isLogin); }

    public static void leaderboardsSubmitScore(String key, int score) {
        record("leaderboardsSubmitScore", key, score);
        nativeSendMessage("AppLeaderboardsSubmitSocreResult", "");
    }

    public static void leaderboardsShow() {
        record("leaderboardsShow");
        nativeSendMessage("AppLeaderboardsShowResult", "");
    }

    public static void leaderboardsShowSpecific(String key) {
        record("leaderboardsShowSpecific", key);
        nativeSendMessage("AppLeaderboardsShowSpecificResult", "");
    }

    public static void openRating(boolean isAuto) { record("openRating", isAuto); }

    public static void openAppStore() { record("openAppStore"); }

    public static void ratingResult(int startCount) { record("ratingResult", startCount); }

    public static void adsShowAdvert(String key) {
        record("adsShowAdvert", key);
        nativeSendMessage("AppAdvertShowResult", advertResult);
    }

    public static int adsGetBannerHeight() {
        record("adsGetBannerHeight");
        return bannerHeight;
    }

    public static String getGameConfig() {
        record("getGameConfig");
        return gameConfig;
    }

    // --- kinds of call the game does not make ---

    public static boolean flip(boolean value) {
        record("flip", value);
        return !value;
    }

    public static float scale(float value, double factor) {
        record("scale", value, factor);
        return (float) (value * factor);
    }

    // --- test controls ---

    // The calls recorded since the last take, oldest first.
    public static String[] takeCalls() {
        final String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    public static void answer(int banner, String config, String advert) {
        bannerHeight = banner;
        gameConfig = config;
        advertResult = advert;
    }

    // The configuration text made of these code points, built on this side.
    public static void answerConfigCodePoints(int[] codePoints) {
        gameConfig = new String(codePoints, 0, codePoints.length);
    }

    // The next recorded call throws an IllegalStateException with `message`.
    public static void failNextCall(String message) { failure = message; }

    // Sends a message from a thread of its own and waits for it to end.
    public static void sendFromOtherThread(String name, String arg) throws InterruptedException {
        final Thread sender = new Thread(() -> nativeSendMessage(name, arg));
        sender.start();
        sender.join();
    }

    public static void reset() {
        calls.clear();
        answer(0, "", "1");
        failure = null;
    }

    private static void record(String method, Object... args) {
        final StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) line.append(", ");
            line.append(describe(args[i]));
        }
        calls.add(line.append(')').toString());
        if (failure != null) {
            final String message = failure;
            failure = null;
            throw new IllegalStateException(message);
        }
    }

    private static String describe(Object arg) {
        if (!(arg instanceof String)) return String.valueOf(arg);
        final StringBuilder text = new StringBuilder("\"");
        ((String) arg).codePoints().forEach(cp -> {
            if (cp >= 0x20 && cp < 0x7F && cp != '\\' && cp != '"')
                text.appendCodePoint(cp);
            else
                text.append("\\x{").append(Integer.toHexString(cp).toUpperCase()).append('}');
        });
        return text.append('"').toString();
    }
}
