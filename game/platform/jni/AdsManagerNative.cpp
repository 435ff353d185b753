// What the Java side calls in the library: the load hook and the native method
// of com.rubblerun.game.AdsManager.
#include <jni.h>

#include "base/Log.h"
#include "platform/AdsManager.h"
#include "platform/jni/JavaClasses.h"
#include "platform/jni/JniHelpers.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniHelpers::setJavaVM(vm);
    // The library is loaded by the app's classes: their loader finds them later
    // from any thread, where FindClass would only see the system's classes.
    if (JNIEnv* env = JniHelpers::getEnv()) {
        jclass ads = env->FindClass(java_classes::ADS_MANAGER);
        if (ads) {
            JniHelpers::setClassLoaderFrom(env, ads);
            env->DeleteLocalRef(ads);
        } else {
            JniHelpers::clearException(env, "JNI_OnLoad: the app's AdsManager class is not there");
        }
    }
    return JNI_VERSION_1_6;
}

// A rewarded video was watched to the end. Called on whatever thread the Java
// side chooses: the completion is only queued here and paid on the game thread
// at its next frame (AdsManager::update).
extern "C" JNIEXPORT void JNICALL Java_com_rubblerun_game_AdsManager_onVideoCompleted(JNIEnv*, jclass) {
    AdsManager::getInstance()->onVideoCompleted();
}
