/*
 * Receives two calls from the Java side: one picks the backend for the VM, the other turns Java
 * strings into a message for the game.
 */
#include "native/jni/JniEntryPoints.h"

#include <exception>
#include <memory>
#include <string>

#include "native/NativeCtrl.h"
#include "native/jni/JniEnv.h"
#include "native/jni/JniNativeBackend.h"
#include "platform/util/Log.h"

extern "C" {

JNIEXPORT void gemfall_native_set_java_vm(JavaVM* vm) {
    // Null is sorted out here because the JniNativeBackend constructor throws on it.
    gemfall::NativeCtrl::UseBackend(vm ? std::make_shared<gemfall::JniNativeBackend>(vm) : nullptr);
}

JNIEXPORT void JNICALL Java_game_marblecove_gemfall_AppExport_nativeSendMessage(JNIEnv* env, jclass, jstring name,
                                                                                 jstring arg) {
    // No C++ exception may unwind into the Java frames that called us.
    try {
        // Both texts are copied into C++ strings first, so no Java reference outlives this call; a
        // null one becomes empty text.
        gemfall::NativeCtrl::PostNativeMessage(gemfall::jni::ToUtf8(*env, name), gemfall::jni::ToUtf8(*env, arg));
    } catch (const std::exception& e) {
        engine::log::Error(std::string("nativeSendMessage: the message was lost: ") + e.what());
    }
}

}  // extern "C"
