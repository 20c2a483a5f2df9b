#pragma once
// The C entry points between the app's Java side and the game.
#include <jni.h>

extern "C" {

// Called once from the app's JNI_OnLoad: every NativeCtrl created from then on
// calls Java through `vm`. A null `vm` goes back to the desktop backend.
JNIEXPORT void gemfall_native_set_java_vm(JavaVM* vm);

// AppExport.nativeSendMessage(name, arg), from any Java thread: posts the
// message to NativeCtrl, delivered on the main thread before the next frame.
JNIEXPORT void JNICALL Java_game_marblecove_gemfall_AppExport_nativeSendMessage(JNIEnv* env, jclass, jstring name,
                                                                                 jstring arg);
}
