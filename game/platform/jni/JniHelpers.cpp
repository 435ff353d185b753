/*
 * Calls static Java methods from C++ on the current thread, and falls back to a logged warning and
 * the caller's default value when a call cannot be made or throws. Each jniCommon call builds a
 * StaticMethod, whose find() gets the thread's environment, the class and the method id; then the
 * argument is made, the call runs, and returned() clears and logs an exception. Text arguments and
 * results cross as UTF-16, converted here from and to standard UTF-8. setJavaVM must come first,
 * then setClassLoaderFrom, before other threads make calls: the VM pointer is atomic, the class
 * loader and its method id are plain variables.
 */
#include "platform/jni/JniHelpers.h"

#include <pthread.h>

#include <atomic>
#include <string>

#include "base/Log.h"

namespace {

// Null until setJavaVM; until then getEnv returns null and the calls give their defaults.
std::atomic<JavaVM*> javaVM{nullptr};
jobject classLoader = nullptr;  // global reference, or null: FindClass
// Set and cleared together with classLoader, so findClass needs to test only that one. A method id
// is not a reference and needs no release.
jmethodID loadClassMethod = nullptr;

// Marks the threads that getEnv attached. At thread exit pthreads runs detachThread only where the
// key's value is not null, so threads that Java started itself are left attached.
pthread_key_t detachKey;
pthread_once_t detachKeyOnce = PTHREAD_ONCE_INIT;

// Runs when a thread we attached ends: a thread must leave the JVM before it exits.
void detachThread(void*) {
    if (JavaVM* vm = javaVM.load()) vm->DetachCurrentThread();
}
void makeDetachKey() { pthread_key_create(&detachKey, detachThread); }

constexpr char32_t REPLACEMENT = 0xFFFD;

// Expects a scalar value no higher than 0x10FFFF, which utf8ToUtf16 checks first. For U+1F600,
// taking off 0x10000 leaves 0xF600; its upper ten bits are 0x3D and its lower ten 0x200, giving
// the pair D83D DE00.
void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// The first byte tells the length and each later one carries six bits: U+20AC becomes E2 82 AC.
// Values from 0x10000 take four bytes, where JNI's modified UTF-8 would write two three-byte
// surrogates.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Standard UTF-8 to UTF-16. Each byte that does not start a valid, shortest-form
// sequence of a scalar value becomes one U+FFFD.
std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for the whole result: no input byte yields more than one UTF-16 unit, and a four-byte
    // sequence yields two.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        // Stays 0 for a stray continuation byte (0x80 to 0xBF) and for 0xF8 and above, which no
        // branch below takes; that marks them invalid.
        int length = 0;
        char32_t c = 0;
        // The smallest value that needs this many bytes. C0 80 decodes to 0, which is below 0x80,
        // so it is refused as a longer form than necessary.
        char32_t least = 0;
        if (b < 0x80) {
            length = 1, c = b;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2, c = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, c = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, c = b & 0x07, least = 0x10000;
        }
        // The length is checked against the end before the loop, so a sequence cut off by the end
        // of the text is not read past it.
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) valid = false;
            else c = (c << 6) | (s[i + k] & 0x3F);
        }
        if (valid && (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
        if (!valid) {
            out.push_back(static_cast<char16_t>(REPLACEMENT));
            // Only one byte is passed over, so those after a bad first byte are judged on their
            // own: E2 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        appendUtf16(out, c);
        i += length;
    }
    return out;
}

std::string utf16ToUtf8(const jchar* units, size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const char32_t u = units[i];
        // A high surrogate counts only with a low one right after it. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and the extra ++i passes over the second unit.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, REPLACEMENT);  // a lone surrogate
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Accepts null names because find() uses it to report exactly that case.
std::string describeCall(const char* classPath, const char* method, const char* signature) {
    return std::string(classPath ? classPath : "(null class)") + "." + (method ? method : "(null method)") +
           signature;
}

// A local reference to the class at `classPath`, or null (the exception cleared and logged).
jclass findClass(JNIEnv* env, const char* classPath, const std::string& what) {
    jclass cls = nullptr;
    if (classLoader) {
        // ClassLoader.loadClass wants dots where FindClass wants slashes:
        // com/rubblerun/game/AdsManager is looked up as com.rubblerun.game.AdsManager.
        std::string dotted(classPath);
        for (char& c : dotted)
            if (c == '/') c = '.';
        jstring name = env->NewStringUTF(dotted.c_str());
        if (name) {
            cls = static_cast<jclass>(env->CallObjectMethod(classLoader, loadClassMethod, name));
            // DeleteLocalRef is one of the few JNI functions allowed while an exception is
            // pending, so the name can go before the check below.
            env->DeleteLocalRef(name);
        }
    } else {
        cls = env->FindClass(classPath);
    }
    // A failed lookup usually leaves an exception pending. It has to be cleared before the next
    // ordinary JNI call, and clearException logs it, so this path needs no second warning.
    if (JniHelpers::clearException(env, (what + " not called: no such class").c_str())) {
        if (cls) env->DeleteLocalRef(cls);
        return nullptr;
    }
    if (!cls) eng::logWarning("JniHelpers: %s not called: no such class", what.c_str());
    return cls;
}

// One static method ready to call; the class's local reference goes with it.
struct StaticMethod {
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID id = nullptr;
    const char* classPath = nullptr;
    const char* method = nullptr;
    const char* signature = nullptr;

    // Only stores the pointers, so the strings must outlive the object. env, cls and id are usable
    // only after find() has returned true.
    StaticMethod(const char* classPath_, const char* method_, const char* signature_)
        : classPath(classPath_), method(method_), signature(signature_) {}
    ~StaticMethod() {
        // On a native thread that was attached, no return to Java frees local references, so
        // without this they would pile up until the thread detaches.
        if (env && cls) env->DeleteLocalRef(cls);
    }
    // A copy would delete the same local reference a second time.
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    std::string what() const { return describeCall(classPath, method, signature); }

    bool find() {
        if (!classPath || !method) {
            eng::logWarning("JniHelpers: %s not called: no class or method named", what().c_str());
            return false;
        }
        // Fetched for each call, since a JNIEnv belongs to one thread and the caller may be on
        // another one than last time.
        env = JniHelpers::getEnv();
        if (!env) {
            ENG_LOG_REPEATED_WARNING("JniHelpers: %s not called: no Java VM", what().c_str());
            return false;
        }
        // A caller's exception left pending would make every call below undefined.
        JniHelpers::clearException(env, "JniHelpers: exception pending before a call");
        cls = findClass(env, classPath, what());
        if (!cls) return false;
        // The lookup matches the signature exactly, return type included: a Java method of the
        // same name that returns int is not found under a signature ending in V.
        id = env->GetStaticMethodID(cls, method, signature);
        if (JniHelpers::clearException(env, (what() + " not called: no such static method").c_str())) return false;
        if (!id) {
            eng::logWarning("JniHelpers: %s not called: no such static method", what().c_str());
            return false;
        }
        return true;
    }
    /// After the call: true when it returned normally.
    bool returned() { return !JniHelpers::clearException(env, (what() + " threw").c_str()); }
};

// A local Java string for an argument, or null (logged) when the JVM cannot make one.
jstring argument(StaticMethod& m, const std::string& text) {
    jstring s = JniHelpers::newJavaString(m.env, text);
    if (!s) {
        // A failed NewString leaves an exception pending. The caller gives up on null without
        // reaching returned(), so it must be cleared here.
        JniHelpers::clearException(m.env, (m.what() + " not called: no Java string for its argument").c_str());
        eng::logWarning("JniHelpers: %s not called: no Java string for its argument", m.what().c_str());
    }
    return s;
}

// Takes over the local reference in result and releases it on both paths. A Java null gives
// defaultValue, while an empty Java string is a real answer and comes back empty.
std::string stringResult(StaticMethod& m, jobject result, const std::string& defaultValue) {
    if (!m.returned()) {
        if (result) m.env->DeleteLocalRef(result);
        return defaultValue;
    }
    bool isNull = false;
    std::string text = JniHelpers::jstringToString(m.env, static_cast<jstring>(result), &isNull);
    if (result) m.env->DeleteLocalRef(result);
    return isNull ? defaultValue : text;
}

}  // namespace

void JniHelpers::setJavaVM(JavaVM* vm) { javaVM.store(vm); }
JavaVM* JniHelpers::getJavaVM() { return javaVM.load(); }

// The environment returned is valid on the calling thread only and must not be handed to another.
// A thread unknown to the JVM is attached on its first call and stays attached until it ends, so
// later calls take the short JNI_OK path.
JNIEnv* JniHelpers::getEnv() {
    JavaVM* vm = javaVM.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) {
        eng::logWarning("JniHelpers: the Java VM gives no environment (error %d)", static_cast<int>(got));
        return nullptr;
    }
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**, hence the two
    // forms.
    const jint attached = vm->AttachCurrentThread(&env, nullptr);
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (attached != JNI_OK || !env) {
        eng::logWarning("JniHelpers: this thread cannot join the Java VM (error %d)", static_cast<int>(attached));
        return nullptr;
    }
    // The key must exist before a value is set, and pthread_once creates it a single time however
    // many threads arrive. The value has to be non-null for detachThread to run; env serves for
    // that.
    pthread_once(&detachKeyOnce, makeDetachKey);
    pthread_setspecific(detachKey, env);
    return env;
}

void JniHelpers::setClassLoaderFrom(JNIEnv* env, jclass appClass) {
    if (!env || !appClass) return;
    // The old loader goes first, so a failure further down leaves lookups on FindClass and not on
    // a stale loader.
    clearClassLoader(env);
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (clearException(env, "JniHelpers: no class loader classes") || !classClass || !loaderClass) return;
    jmethodID getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jobject loader = getClassLoader ? env->CallObjectMethod(appClass, getClassLoader) : nullptr;
    // getClassLoader may return null without throwing, as it does for classes of the boot loader;
    // FindClass then stays in use.
    if (!clearException(env, "JniHelpers: the app's class loader cannot be had") && loader && loadClass) {
        // A local reference is valid only on this thread and until the native call returns; the
        // loader is needed later and from other threads, so it is held by a global one.
        classLoader = env->NewGlobalRef(loader);
        loadClassMethod = loadClass;
    }
    if (loader) env->DeleteLocalRef(loader);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(loaderClass);
}

// Afterwards findClass goes back to FindClass, until setClassLoaderFrom is called again.
void JniHelpers::clearClassLoader(JNIEnv* env) {
    if (env && classLoader) env->DeleteGlobalRef(classLoader);
    classLoader = nullptr;
    loadClassMethod = nullptr;
}

// Returns true when an exception was pending, so callers use it as their failure test as well as
// for the clean-up. The caller's pending exception is gone afterwards and is not passed on to
// Java.
bool JniHelpers::clearException(JNIEnv* env, const char* what) {
    if (!env || !env->ExceptionCheck()) return false;
    // Fetched before ExceptionClear, which would lose it; cleared before the lookups below, which
    // may not run while an exception is pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "an exception";
    if (thrown) {
        jclass objectClass = env->FindClass("java/lang/Object");
        jmethodID toString =
            objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
        // The method id comes from Object, but the call is virtual, so the exception's own
        // toString runs and gives its class and message.
        jobject described = toString ? env->CallObjectMethod(thrown, toString) : nullptr;
        if (env->ExceptionCheck()) {
            env->ExceptionClear();  // toString itself threw: say less
        } else if (described) {
            // jstringToString calls clearException in its turn; that does not go round in circles,
            // because nothing is pending at this point.
            text = jstringToString(env, static_cast<jstring>(described));
        }
        if (described) env->DeleteLocalRef(described);
        if (objectClass) env->DeleteLocalRef(objectClass);
        env->DeleteLocalRef(thrown);
    }
    eng::logWarning("JniHelpers: %s: %s", what, text.c_str());
    return true;
}

std::string JniHelpers::jstringToString(JNIEnv* env, jstring text, bool* isNull) {
    // Written before the early return, so a caller can tell a Java null from an empty string
    // though both give empty text.
    if (isNull) *isNull = (text == nullptr);
    if (!env || !text) return std::string();
    const jsize length = env->GetStringLength(text);
    // GetStringRegion copies into this buffer, so there are no pinned characters to release. The
    // length counts UTF-16 units, not characters: U+1F600 counts as two.
    std::u16string units(static_cast<size_t>(length > 0 ? length : 0), u'\0');
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
    if (clearException(env, "JniHelpers: a Java string could not be read")) return std::string();
    return utf16ToUtf8(reinterpret_cast<const jchar*>(units.data()), units.size());
}

// NewString takes counted UTF-16, so a zero character or one beyond U+FFFF arrives whole;
// NewStringUTF would expect modified UTF-8. The result is a local reference that the caller must
// delete, or null on failure.
jstring JniHelpers::newJavaString(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    const std::u16string units = utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

void JniHelpers::jniCommonVoidCall(const char* method, const char* classPath, const std::string& text) {
    StaticMethod m(classPath, method, "(Ljava/lang/String;)V");
    if (!m.find()) return;
    jstring s = argument(m, text);
    if (!s) return;
    m.env->CallStaticVoidMethod(m.cls, m.id, s);
    // Allowed even if the method threw, and done before returned() so that the string is released
    // on both outcomes.
    m.env->DeleteLocalRef(s);
    // The answer is not needed, but the call is: an exception left pending would upset the next
    // JNI call on this thread.
    m.returned();
}

void JniHelpers::jniCommonVoidCall(const char* method, const char* classPath, const std::string& text, int value) {
    StaticMethod m(classPath, method, "(Ljava/lang/String;I)V");
    if (!m.find()) return;
    jstring s = argument(m, text);
    if (!s) return;
    m.env->CallStaticVoidMethod(m.cls, m.id, s, static_cast<jint>(value));
    m.env->DeleteLocalRef(s);
    m.returned();
}

void JniHelpers::jniCommonVoidCall(const char* method, const char* classPath) {
    StaticMethod m(classPath, method, "()V");
    if (!m.find()) return;
    m.env->CallStaticVoidMethod(m.cls, m.id);
    m.returned();
}

int JniHelpers::jniCommonIntCall(const char* method, const char* classPath, int defaultValue) {
    StaticMethod m(classPath, method, "()I");
    if (!m.find()) return defaultValue;
    const jint result = m.env->CallStaticIntMethod(m.cls, m.id);
    // After an exception the result has no meaning, so returned() decides first whether it is
    // used.
    return m.returned() ? static_cast<int>(result) : defaultValue;
}

int JniHelpers::jniCommonIntCall(const char* method, const char* classPath, const std::string& text,
                                 int defaultValue) {
    StaticMethod m(classPath, method, "(Ljava/lang/String;)I");
    if (!m.find()) return defaultValue;
    jstring s = argument(m, text);
    if (!s) return defaultValue;
    const jint result = m.env->CallStaticIntMethod(m.cls, m.id, s);
    m.env->DeleteLocalRef(s);
    return m.returned() ? static_cast<int>(result) : defaultValue;
}

bool JniHelpers::jniCommonBoolCall(const char* method, const char* classPath, bool defaultValue) {
    StaticMethod m(classPath, method, "()Z");
    if (!m.find()) return defaultValue;
    const jboolean result = m.env->CallStaticBooleanMethod(m.cls, m.id);
    // Comparing with JNI_TRUE turns the eight-bit jboolean into a C++ bool; defaultValue is for a
    // failed call, not for a Java false.
    return m.returned() ? result == JNI_TRUE : defaultValue;
}

float JniHelpers::jniCommonFloatCall(const char* method, const char* classPath, float defaultValue) {
    StaticMethod m(classPath, method, "()F");
    if (!m.find()) return defaultValue;
    const jfloat result = m.env->CallStaticFloatMethod(m.cls, m.id);
    return m.returned() ? static_cast<float>(result) : defaultValue;
}

std::string JniHelpers::jniCommonStringCall(const char* method, const char* classPath,
                                            const std::string& defaultValue) {
    StaticMethod m(classPath, method, "()Ljava/lang/String;");
    if (!m.find()) return defaultValue;
    // The signature promises a String, which is what lets stringResult cast this jobject to
    // jstring.
    jobject result = m.env->CallStaticObjectMethod(m.cls, m.id);
    return stringResult(m, result, defaultValue);
}

std::string JniHelpers::jniCommonStringCall(const char* method, const char* classPath, const std::string& text,
                                            const std::string& defaultValue) {
    StaticMethod m(classPath, method, "(Ljava/lang/String;)Ljava/lang/String;");
    if (!m.find()) return defaultValue;
    jstring s = argument(m, text);
    // argument() has already logged the reason, and the destructor of m releases the class on this
    // early return too.
    if (!s) return defaultValue;
    jobject result = m.env->CallStaticObjectMethod(m.cls, m.id, s);
    m.env->DeleteLocalRef(s);
    return stringResult(m, result, defaultValue);
}
