#pragma once
// Calls from the game into static methods of the app's Java classes.
//
// Each helper finds the class (by its path, "com/rubblerun/game/AdsManager")
// and the static method (by name and the helper's fixed JNI signature), turns
// string arguments into Java strings, calls the method and deletes its local
// references. When the class or the method cannot be found, or the method
// throws, the Java exception is cleared and logged (class, method, signature
// and the exception's text) and the helper returns: nothing is called, and no
// exception is ever left pending for the next JNI call. Helpers with a result
// then return the default they were given.
//
// The thread that calls is attached to the JVM when it is not yet (and
// detached when it ends). Classes are looked up through the class loader of
// the app's classes, which threads attached from native code cannot reach with
// FindClass alone on Android.
//
// Strings: Java strings are UTF-16. They become standard UTF-8 here (not the
// JVM's modified form): a lone surrogate becomes U+FFFD, and a null Java string
// becomes "" (jstringToString tells it apart). Text going to Java is read as
// UTF-8 with every invalid byte replaced by U+FFFD.
#include <jni.h>

#include <string>

class JniHelpers {
public:
    /// The JVM of the process; JNI_OnLoad sets it. Until then every call is skipped (logged).
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    /// The calling thread's JNIEnv, attaching the thread when needed; null without a JVM.
    static JNIEnv* getEnv();
    /// Looks classes up through the loader of `appClass` from now on (a global reference is kept).
    static void setClassLoaderFrom(JNIEnv* env, jclass appClass);
    /// Drops the class loader (back to FindClass).
    static void clearClassLoader(JNIEnv* env);

    // The members the game uses.
    /// "(Ljava/lang/String;)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, const std::string& text);
    /// "(Ljava/lang/String;I)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, const std::string& text, int value);
    /// "()V"
    static void jniCommonVoidCall(const char* method, const char* classPath);

    // The rest of the family, same pattern, other fixed signatures.
    /// "()I"
    static int jniCommonIntCall(const char* method, const char* classPath, int defaultValue = 0);
    /// "(Ljava/lang/String;)I"
    static int jniCommonIntCall(const char* method, const char* classPath, const std::string& text,
                                int defaultValue);
    /// "()Z"
    static bool jniCommonBoolCall(const char* method, const char* classPath, bool defaultValue = false);
    /// "()F"
    static float jniCommonFloatCall(const char* method, const char* classPath, float defaultValue = 0.f);
    /// "()Ljava/lang/String;"; a null result gives `defaultValue`.
    static std::string jniCommonStringCall(const char* method, const char* classPath,
                                           const std::string& defaultValue = "");
    /// "(Ljava/lang/String;)Ljava/lang/String;"; a null result gives `defaultValue`
    /// (always named here, so the call does not read as the one without an argument).
    static std::string jniCommonStringCall(const char* method, const char* classPath, const std::string& text,
                                           const std::string& defaultValue);

    // Conversions.
    /// UTF-8 of a Java string; "" for null, with `isNull` set when given.
    static std::string jstringToString(JNIEnv* env, jstring text, bool* isNull = nullptr);
    /// A new local Java string from UTF-8 text (invalid bytes as U+FFFD); null if the JVM refuses.
    static jstring newJavaString(JNIEnv* env, const std::string& text);
    /// True (and the exception cleared and logged with `what`) when an exception was pending.
    static bool clearException(JNIEnv* env, const char* what);
};
