#pragma once
// What answers the calls of NativeCtrl: the Java class through JNI on a phone,
// DesktopNative elsewhere. Each call names a static method of the class, with
// its JNI signature, and passes the arguments in order; a backend turns them
// into call values with PlanNativeArguments. Calls come from the main thread
// and return when the method has returned. Answers that come later are
// messages posted with NativeCtrl::PostNativeMessage, from any thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "native/NativeArg.h"

namespace gemfall {

class NativeBackend {
public:
    virtual ~NativeBackend() = default;

    virtual void InvokeVoid(std::string_view name, std::string_view signature, const NativeArgs& args) = 0;
    virtual bool InvokeBool(std::string_view name, std::string_view signature, const NativeArgs& args) = 0;
    virtual std::int32_t InvokeInt(std::string_view name, std::string_view signature, const NativeArgs& args) = 0;
    virtual float InvokeFloat(std::string_view name, std::string_view signature, const NativeArgs& args) = 0;
    virtual std::string InvokeString(std::string_view name, std::string_view signature, const NativeArgs& args) = 0;
};

}  // namespace gemfall
