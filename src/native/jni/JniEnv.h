#pragma once
// Small JNI helpers shared by the backend and the entry points the Java side calls.
#include <jni.h>

#include <string>
#include <string_view>

namespace gemfall::jni {

// The JNIEnv of the calling thread, attaching the thread to `vm` when it is
// not yet (it then stays attached). Throws std::runtime_error when the VM refuses.
JNIEnv& CurrentThreadEnv(JavaVM& vm);

// A Java string as UTF-8 (supplementary characters and NUL included); a null
// reference gives empty text.
std::string ToUtf8(JNIEnv& env, jstring text);

// When a Java exception is pending: prints it, clears it and writes a warning
// naming `what`. Returns whether there was one.
bool ClearPendingException(JNIEnv& env, std::string_view what);

}  // namespace gemfall::jni
