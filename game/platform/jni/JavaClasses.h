#pragma once
// The app's Java classes the library calls, by their JNI class paths. They live
// in android/app/src/main/java/com/rubblerun/game/. The native method of
// AdsManager is exported under the name JNI forms from this package
// (Java_com_rubblerun_game_AdsManager_onVideoCompleted): a new package means a
// new export name there too.
namespace java_classes {

/// Rewarded videos: static "showAdd" (String placement), native "onVideoCompleted".
constexpr const char* ADS_MANAGER = "com/rubblerun/game/AdsManager";
/// Games service: static "submitScore" (String leaderboard, int score), "showLeaderboards" ().
constexpr const char* GOOGLE_PLAY_UTILS = "com/rubblerun/game/GooglePlayUtils";
/// Rating prompt: static "init" () and "showIfNeeded" ().
constexpr const char* RATING_PROMPT = "com/rubblerun/game/RatingPrompt";

}  // namespace java_classes
