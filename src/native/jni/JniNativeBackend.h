#pragma once
// The native side on a phone: each call is a static method of the Java class
// NativeCtrl::PATH_APP_EXPORT, called through JNI on the calling thread.
#include <jni.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "native/NativeBackend.h"

namespace gemfall {

class JniNativeBackend : public NativeBackend {
public:
    // `vm` must outlive the backend. A thread that calls it and is not yet
    // attached to the VM is attached (and stays attached).
    explicit JniNativeBackend(JavaVM* vm);

    // A class or method that cannot be found, or a Java exception thrown by
    // the call, is logged as a warning and gives the zero result (false, 0, "").
    // An argument that does not fit its parameter reaches Java as zero.
    void InvokeVoid(std::string_view name, std::string_view signature, const NativeArgs& args) override;
    bool InvokeBool(std::string_view name, std::string_view signature, const NativeArgs& args) override;
    std::int32_t InvokeInt(std::string_view name, std::string_view signature, const NativeArgs& args) override;
    float InvokeFloat(std::string_view name, std::string_view signature, const NativeArgs& args) override;
    std::string InvokeString(std::string_view name, std::string_view signature, const NativeArgs& args) override;

private:
    enum class ResultKind { Void, Boolean, Int, Float, Object };
    // The raw result; an Object result is a local reference the caller deletes.
    jvalue CallStatic(JNIEnv& env, ResultKind kind, std::string_view name, std::string_view signature,
                      const NativeArgs& args) const;

    JavaVM* vm_;  // the process's virtual machine, which outlives the backend; never owning
};

}  // namespace gemfall
