// The bridges against a real JVM: the JVM loads the bridges' library from the
// doubles of the app's classes, exactly as the app does, and the doubles
// record what reaches Java. A changed method name or signature on our side
// leaves the double unreached; a changed export name makes Java's call of the
// native method fail.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "platform/AdsManager.h"
#include "platform/LeaderboardManager.h"
#include "platform/RatingManager.h"
#include "platform/jni/JavaClasses.h"
#include "platform/jni/JniHelpers.h"

namespace {

constexpr const char* PROBE = "com/rubblerun/game/Probe";

// What the JVM prints, -Xcheck:jni's complaints among it.
std::mutex jvmOutputMutex;
// Guarded by jvmOutputMutex, because the JVM may print from threads of its own.
std::string jvmOutput;

// The JVM calls this in place of vfprintf, so it has the same parameters and result. Text beyond
// 1023 characters is cut in the captured copy and on the stream, while the returned length is that
// of the full text.
jint JNICALL captureJvmOutput(FILE* stream, const char* format, va_list args) {
    char line[1024];
    va_list copy;
    // Formatting uses up a va_list, so it works on a copy and leaves the JVM's own list as it was.
    va_copy(copy, args);
    const int n = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    {
        // The inner block releases the lock before the write to the stream, so a slow stream does
        // not hold up other threads.
        std::lock_guard<std::mutex> lock(jvmOutputMutex);
        jvmOutput += line;
    }
    std::fputs(line, stream);
    return n;
}

std::string takeJvmOutput() {
    std::lock_guard<std::mutex> lock(jvmOutputMutex);
    std::string out;
    // Reading and emptying happen in one step under the lock, so text printed in between cannot be
    // lost.
    out.swap(jvmOutput);
    return out;
}

// The JVM is created once and shared by all tests, since a process cannot create a second one. A
// failed start is remembered as null. The JNIEnv is valid only on the thread that created the JVM,
// so the fixture has to be used from that thread.
JNIEnv* startJvm() {
    static JNIEnv* env = [] {
        // The options hold pointers into these strings, so they must live at least until the JVM
        // has been created.
        static std::string classPath = std::string("-Djava.class.path=") + RR_JVM_CLASSES;
        static std::string library = std::string("-Drubblerun.library=") + RR_BRIDGES_LIBRARY;
        JavaVMOption options[4] = {};
        options[0].optionString = const_cast<char*>(classPath.c_str());
        options[1].optionString = const_cast<char*>(library.c_str());
        options[2].optionString = const_cast<char*>("-Xcheck:jni");
        options[3].optionString = const_cast<char*>("vfprintf");
        // For the option named vfprintf the JVM takes the function from extraInfo; the option
        // string is just its name.
        options[3].extraInfo = reinterpret_cast<void*>(&captureJvmOutput);
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 4;
        args.options = options;
        // A misspelt option then makes the start fail instead of being dropped without notice.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        JNIEnv* created = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &args) != JNI_OK) return (JNIEnv*)nullptr;
        return created;
    }();
    return env;
}

class JvmBridges : public ::testing::Test {
protected:
    void SetUp() override {
        env = startJvm();
        ASSERT_NE(env, nullptr) << "the JVM did not start";
        // The sink holds a pointer to this fixture, so TearDown has to clear it before the fixture
        // is destroyed.
        eng::setLogSink([this](const std::string& line) { log.push_back(line); }, true);
        // The first use of the app's AdsManager loads the library (its JNI_OnLoad runs).
        resetDouble(java_classes::ADS_MANAGER);
        resetDouble(java_classes::GOOGLE_PLAY_UTILS);
        resetDouble(java_classes::RATING_PROMPT);
        // The JavaVM pointer is set when the library is loaded, so this check must follow the
        // first reset above.
        ASSERT_NE(JniHelpers::getJavaVM(), nullptr) << "JNI_OnLoad did not run";
        ads = AdsManager::getInstance();
        // The manager is a singleton, so a callback and unpaid completions of an earlier test may
        // still be there. The callback goes first: dispatching then drains the completions without
        // calling into variables of a finished test.
        ads->setCompletionCallback(nullptr);
        ads->dispatchCompletions();
        // Emptied last, so that the lines from loading and resetting do not count as the test's
        // own.
        log.clear();
        takeJvmOutput();
    }
    void TearDown() override {
        eng::clearLogSink();
        // Checked before it is cleared: the clearing lets the next test start without the
        // exception even when this one has failed.
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        env->ExceptionClear();
        const std::string out = takeJvmOutput();
        // -Xcheck:jni reports misuse as printed text and not through a return value, so the
        // captured output has to be searched.
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
        EXPECT_EQ(out.find("FATAL"), std::string::npos) << out;
    }

    // Returns a local reference that the caller has to delete. This thread does not return into
    // Java, which would otherwise free it.
    jclass cls(const char* path) {
        jclass c = env->FindClass(path);
        EXPECT_NE(c, nullptr) << path;
        return c;
    }
    void resetDouble(const char* path) { callStatic(path, "reset"); }
    void callStatic(const char* path, const char* method) {
        jclass c = cls(path);
        if (!c) return;
        jmethodID m = env->GetStaticMethodID(c, method, "()V");
        // A fatal failure leaves this helper only; the calling test goes on.
        ASSERT_NE(m, nullptr) << path << "." << method;
        env->CallStaticVoidMethod(c, m);
        if (env->ExceptionCheck()) {
            // Prints the stack trace and also clears the exception, so the JNI calls that follow
            // are allowed again.
            env->ExceptionDescribe();
            ADD_FAILURE() << path << "." << method << " threw";
        }
        env->DeleteLocalRef(c);
    }
    int staticInt(const char* path, const char* field) {
        jclass c = cls(path);
        // The "I" must match the declared type of the Java field, or the lookup finds nothing.
        const jint v = env->GetStaticIntField(c, env->GetStaticFieldID(c, field, "I"));
        env->DeleteLocalRef(c);
        return v;
    }
    /// "<null>" for a null field.
    std::string staticString(const char* path, const char* field) {
        jclass c = cls(path);
        auto s = static_cast<jstring>(env->GetStaticObjectField(c, env->GetStaticFieldID(c, field, "Ljava/lang/String;")));
        env->DeleteLocalRef(c);
        if (!s) return "<null>";
        const char* chars = env->GetStringUTFChars(s, nullptr);
        // The characters belong to the JVM until they are released, so they are copied first.
        std::string out = chars;
        env->ReleaseStringUTFChars(s, chars);
        env->DeleteLocalRef(s);
        return out;
    }
    void setStaticBool(const char* path, const char* field, bool value) {
        jclass c = cls(path);
        env->SetStaticBooleanField(c, env->GetStaticFieldID(c, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
        env->DeleteLocalRef(c);
    }
    bool logged(const std::string& part) const {
        for (const auto& line : log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::string logText() const {
        std::string all;
        for (const auto& line : log) all += line + "\n";
        return all;
    }

    JNIEnv* env = nullptr;
    AdsManager* ads = nullptr;
    std::vector<std::string> log;
};

// --- the calls of the three bridges reach Java with their arguments ----------------

TEST_F(JvmBridges, ShowAdHandsThePlacementToShowAddAndKeepsTheRewardItem) {
    ads->showAd(AdsManager::ADS_REWARDED_VIDEO, "rewardedVideo", "default");
    // The double's counters were reset in SetUp, so counts in these tests start from zero.
    EXPECT_EQ(staticInt(java_classes::ADS_MANAGER, "showAddCalls"), 1);
    EXPECT_EQ(staticString(java_classes::ADS_MANAGER, "lastPlacement"), "rewardedVideo");
    EXPECT_EQ(ads->getRewardItem(), "default");

    // A type that is no rewarded video stores its item but calls nothing.
    ads->showAd(static_cast<AdsManager::ADS_TYPE>(1), "banner", "other");
    EXPECT_EQ(staticInt(java_classes::ADS_MANAGER, "showAddCalls"), 1);
    EXPECT_EQ(ads->getRewardItem(), "other");
}

TEST_F(JvmBridges, ReportScoreSubmitsIdentifierAndScoreAndEveryIdentifierOpensTheOneLeaderboard) {
    LeaderboardManager* board = LeaderboardManager::getInstance();
    board->reportScore(1234, "CgkI_board");
    EXPECT_EQ(staticInt(java_classes::GOOGLE_PLAY_UTILS, "submitScoreCalls"), 1);
    EXPECT_EQ(staticString(java_classes::GOOGLE_PLAY_UTILS, "lastLeaderboard"), "CgkI_board");
    EXPECT_EQ(staticInt(java_classes::GOOGLE_PLAY_UTILS, "lastScore"), 1234);

    board->showLeaderboard("CgkI_board");
    board->showLeaderboard("");
    board->showLeaderboard("another one");
    // Three calls with three different identifiers, an empty one among them, all reach the same
    // Java method, which gets no identifier.
    EXPECT_EQ(staticInt(java_classes::GOOGLE_PLAY_UTILS, "showLeaderboardsCalls"), 3);
}

TEST_F(JvmBridges, RatingPromptIsInitialisedAndAskedToShow) {
    RatingManager::getInstance()->init();
    RatingManager::getInstance()->showIfNeeded();
    RatingManager::getInstance()->showIfNeeded();
    EXPECT_EQ(staticInt(java_classes::RATING_PROMPT, "initCalls"), 1);
    EXPECT_EQ(staticInt(java_classes::RATING_PROMPT, "showIfNeededCalls"), 2);
}

TEST_F(JvmBridges, CallsFromAThreadTheJvmHasNotSeenReachJava) {
    // A new native thread has no JNIEnv until it is attached to the JVM, so the bridge has to
    // attach it before it can call. The join makes sure the call is over before the fields are
    // read.
    std::thread other([] { LeaderboardManager::getInstance()->reportScore(77, "from another thread"); });
    other.join();
    EXPECT_EQ(staticInt(java_classes::GOOGLE_PLAY_UTILS, "lastScore"), 77);
    EXPECT_EQ(staticString(java_classes::GOOGLE_PLAY_UTILS, "lastLeaderboard"), "from another thread");
}

// --- the completion: Java calls the native method, the game thread pays ------------

TEST_F(JvmBridges, CompletionsFromJavaArePaidOnTheGameThreadOncePerVideoWithTheCallbackKept) {
    std::vector<std::string> paid;
    std::vector<std::thread::id> threads;
    ads->setCompletionCallback([&](const std::string& item) {
        paid.push_back(item);
        threads.push_back(std::this_thread::get_id());
    });

    // First video: completed on the ad network's own Java thread.
    ads->showAd(AdsManager::ADS_REWARDED_VIDEO, "rewardedVideo", "default");
    // The native method, called on a Java thread, may only note the completion; the callback waits
    // for update. The pending count is read at once, so the double must be done with its thread
    // when it returns.
    callStatic(java_classes::ADS_MANAGER, "completeOnOwnThread");
    EXPECT_TRUE(paid.empty()) << "the callback ran on the Java caller's thread";
    EXPECT_EQ(ads->getPendingCompletions(), 1);
    ads->update(1.f / 60.f);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0], "default");

    // Second video in a row, completed on the thread that runs the game: the same callback pays again.
    ads->showAd(AdsManager::ADS_REWARDED_VIDEO, "rewardedVideo", "second");
    // Being on the game thread already makes no difference: the payment still waits for the next
    // update.
    callStatic(java_classes::ADS_MANAGER, "onVideoCompleted");
    EXPECT_EQ(paid.size(), 1u);
    ads->update(1.f / 60.f);
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[1], "second");
    for (const auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());

    // Nothing more to pay on the next frames.
    ads->update(1.f / 60.f);
    EXPECT_EQ(paid.size(), 2u);
    EXPECT_EQ(staticInt(java_classes::ADS_MANAGER, "showAddCalls"), 2);
}

TEST_F(JvmBridges, ACompletionWithNoCallbackSetPaysNothingNowOrLater) {
    // The total of paid completions lives in the singleton and grows from test to test, so it is
    // compared with its earlier value and not with zero.
    const int paidBefore = ads->getCompletionsPaid();
    callStatic(java_classes::ADS_MANAGER, "onVideoCompleted");
    // With no callback this update still uses up the completion: pending falls to 0 and the paid
    // total stays. Were it kept, the callback set below would be paid for it.
    ads->update(1.f / 60.f);
    EXPECT_EQ(ads->getPendingCompletions(), 0);
    EXPECT_EQ(ads->getCompletionsPaid(), paidBefore);

    // A callback set afterwards is not paid for the earlier completion.
    int calls = 0;
    ads->setCompletionCallback([&](const std::string&) { ++calls; });
    ads->update(1.f / 60.f);
    EXPECT_EQ(calls, 0);
}

// --- what cannot be found is skipped, with nothing left pending --------------------

struct MissingCase {
    const char* what;
    // Null in one case, as is classPath in another: the helpers must treat a missing name like one
    // that is not found.
    const char* method;
    const char* classPath;
    int helper;  // 0: (String)V, 1: (String, int)V, 2: ()V, 3: ()I
};

class JvmMissing : public JvmBridges, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(JvmMissing, IsSkippedAndLoggedWithNoExceptionPending) {
    const MissingCase& c = GetParam();
    int result = 0;
    // The C++ arguments select the overload, and with it the JNI signature looked up: a text alone
    // asks for (Ljava/lang/String;)V, a text and a number for (Ljava/lang/String;I)V.
    switch (c.helper) {
        case 0: JniHelpers::jniCommonVoidCall(c.method, c.classPath, "text"); break;
        case 1: JniHelpers::jniCommonVoidCall(c.method, c.classPath, "text", 5); break;
        case 2: JniHelpers::jniCommonVoidCall(c.method, c.classPath); break;
        // -7 is the default handed in, and must come back because no Java method answers.
        case 3: result = JniHelpers::jniCommonIntCall(c.method, c.classPath, -7); break;
    }
    EXPECT_FALSE(env->ExceptionCheck()) << c.what;
    env->ExceptionClear();
    EXPECT_TRUE(logged("not called")) << c.what << "\n" << logText();
    if (c.helper == 3) {
        EXPECT_EQ(result, -7) << "the default";
    }
    // Nothing reached the doubles, and the next call works.
    EXPECT_EQ(staticInt(java_classes::GOOGLE_PLAY_UTILS, "submitScoreCalls"), 0) << c.what;
    EXPECT_EQ(staticInt(java_classes::GOOGLE_PLAY_UTILS, "showLeaderboardsCalls"), 0) << c.what;
    // A failed JNI lookup raises a Java exception. Left pending, it would break this valid call,
    // so the count of 1 shows that the helper has cleaned up.
    JniHelpers::jniCommonVoidCall("showLeaderboards", java_classes::GOOGLE_PLAY_UTILS);
    EXPECT_EQ(staticInt(java_classes::GOOGLE_PLAY_UTILS, "showLeaderboardsCalls"), 1) << c.what;
}

// The rows fail at different steps: the class lookup, the method lookup, or before either when a
// name is null. submitScore exists but not with a text alone, and a static lookup does not find an
// instance method.
INSTANTIATE_TEST_SUITE_P(
    Cases, JvmMissing,
    ::testing::Values(MissingCase{"no such class", "showAdd", "com/rubblerun/game/NoSuchClass", 0},
                      MissingCase{"no such method", "submitHighScore", java_classes::GOOGLE_PLAY_UTILS, 1},
                      MissingCase{"the method with another signature", "submitScore", java_classes::GOOGLE_PLAY_UTILS, 0},
                      MissingCase{"an instance method", "instanceOnly", java_classes::GOOGLE_PLAY_UTILS, 2},
                      MissingCase{"no such method, with a result", "noAnswer", PROBE, 3},
                      MissingCase{"no class named", "showAdd", nullptr, 0},
                      MissingCase{"no method named", nullptr, java_classes::ADS_MANAGER, 2}));

// --- exceptions thrown by Java are cleared and logged ------------------------------

TEST_F(JvmBridges, ExceptionsThrownByTheCalledMethodsAreClearedAndLogged) {
    setStaticBool(java_classes::ADS_MANAGER, "throwNext", true);
    ads->showAd(AdsManager::ADS_REWARDED_VIDEO, "rewardedVideo", "default");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(logged("IllegalStateException: no ad network in the test")) << logText();
    // The log names the method with its signature as well as the exception, which tells overloads
    // apart.
    EXPECT_TRUE(logged("showAdd(Ljava/lang/String;)V threw")) << logText();

    setStaticBool(java_classes::GOOGLE_PLAY_UTILS, "throwNext", true);
    LeaderboardManager::getInstance()->reportScore(10, "id");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(logged("not signed in")) << logText();

    // One throw for each kind of result. A helper that left its exception pending would spoil the
    // call after it, and those with a result must give the default when the method throws.
    JniHelpers::jniCommonVoidCall("boom", PROBE);
    EXPECT_EQ(JniHelpers::jniCommonIntCall("boomInt", PROBE, -1), -1);
    EXPECT_EQ(JniHelpers::jniCommonStringCall("boomString", PROBE, "fallback"), "fallback");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(logged("IllegalStateException: boom int")) << logText();
    EXPECT_TRUE(logged("IllegalStateException: boom string")) << logText();

    // The bridges still work after each of them.
    ads->showAd(AdsManager::ADS_REWARDED_VIDEO, "again", "default");
    EXPECT_EQ(staticString(java_classes::ADS_MANAGER, "lastPlacement"), "again");
}

// --- strings both ways, and the rest of the helper family --------------------------

TEST_F(JvmBridges, StringsFromJavaBecomeUtf8WithNullAndLoneSurrogatesHandled) {
    struct Case {
        const char* method;
        // A std::string because one expected text holds a zero byte, at which a plain C string
        // would end.
        std::string expected;
    };
    // EF BF BD is U+FFFD, the replacement for half a surrogate pair. The literal is split after it
    // because the b would be read as another hex digit. In the astral row a whole pair becomes one
    // four-byte sequence, F0 9F 98 80, not the two three-byte ones of JNI's modified UTF-8.
    const Case cases[] = {
        {"nullString", "fallback"},
        {"loneSurrogate", "a\xEF\xBF\xBD" "b"},
        {"astral", "\xC3\xA9\xF0\x9F\x98\x80"},
        {"withNul", std::string("a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(JniHelpers::jniCommonStringCall(c.method, PROBE, "fallback"), c.expected) << c.method;
    bool isNull = false;
    // A null string and an empty one both give "", so the flag is what tells them apart.
    EXPECT_EQ(JniHelpers::jstringToString(env, nullptr, &isNull), "");
    EXPECT_TRUE(isNull);
}

TEST_F(JvmBridges, TextGoingToJavaIsReadAsUtf8WithEveryBadByteReplaced) {
    struct Case {
        std::string text;
        // The UTF-16 units Java received, in hex. For U+1F600: less 0x10000 leaves 0xF600; its
        // upper ten bits 0x3D give d83d and its lower ten 0x200 give de00.
        const char* units;
    };
    // Bad input gives one fffd for each byte, not one for each broken sequence: the two bytes of a
    // cut sequence give two, the four bytes of a value that is too large give four.
    const Case cases[] = {
        {"", ""},
        {"rewardedVideo", "0072 0065 0077 0061 0072 0064 0065 0064 0056 0069 0064 0065 006f"},
        {"\xC3\xA9", "00e9"},
        {"\xF0\x9F\x98\x80", "d83d de00"},
        {std::string("a\0b", 3), "0061 0000 0062"},
        {"\xFF", "fffd"},
        {"\xE2\x82", "fffd fffd"},            // cut short
        {"\xC0\xAF", "fffd fffd"},            // overlong '/'
        {"\xED\xA0\x80", "fffd fffd fffd"},   // an encoded surrogate
        {"\xF4\x90\x80\x80", "fffd fffd fffd fffd"},  // above U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(JniHelpers::jniCommonStringCall("codeUnits", PROBE, c.text, "?"), c.units) << c.units;
}

TEST_F(JvmBridges, ResultsOfTheOtherSignaturesComeBack) {
    EXPECT_EQ(JniHelpers::jniCommonIntCall("answer", PROBE, -1), 42);
    // Java counts UTF-16 units: two for the character outside the basic plane and one for the
    // exclamation mark.
    EXPECT_EQ(JniHelpers::jniCommonIntCall("length", PROBE, "\xF0\x9F\x98\x80!", -1), 3);
    EXPECT_TRUE(JniHelpers::jniCommonBoolCall("yes", PROBE, false));
    EXPECT_FLOAT_EQ(JniHelpers::jniCommonFloatCall("half", PROBE, -1.f), 0.5f);
    // Asked with the wrong result type, each gives its default.
    EXPECT_FALSE(JniHelpers::jniCommonBoolCall("answer", PROBE, false));
    // The result type is part of the signature looked up, so a boolean method asked for a float is
    // not found at all; its answer is not converted.
    EXPECT_FLOAT_EQ(JniHelpers::jniCommonFloatCall("yes", PROBE, -1.f), -1.f);
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
