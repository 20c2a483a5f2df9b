/*
 * Forwards each native call to a static Java method. The Invoke methods fetch the environment of
 * the calling thread and go through CallStatic, which looks up class and method, converts the
 * arguments, calls, and gives back the raw result. A failure on the Java side is logged and turned
 * into a zero result, so callers see false, 0 or empty text; a thread that gets no environment
 * throws instead.
 */
#include "native/jni/JniNativeBackend.h"

#include <stdexcept>
#include <vector>

#include "native/NativeCtrl.h"
#include "native/jni/JniEnv.h"
#include "platform/util/Log.h"

namespace gemfall {

namespace {

jvalue Zero() {
    jvalue v;
    v.j = 0;  // the widest member: every other one reads as zero too
    return v;
}

// The JNI values of `args` for a method of `signature`. Every Java string made
// goes into `localRefs`, in the order made. An argument in the wrong slot
// would be read by Java as garbage (a number as an object: a crash), so it is
// passed as zero with a warning, like a missing one.
std::vector<jvalue> AndroidTransArguments(JNIEnv& env, std::vector<jobject>& localRefs, std::string_view name,
                                          std::string_view signature, const NativeArgs& args) {
    localRefs.clear();
    const std::vector<NativeSlotValue> planned = PlanNativeArguments(args);
    const std::vector<NativeSlot> parameters = ParameterSlots(signature);
    if (planned.size() != parameters.size())
        engine::log::Warning("JniNativeBackend: " + std::string(name) + " takes " + std::to_string(parameters.size()) +
                             " arguments, " + std::to_string(planned.size()) + " given");
    // Sized by the signature, since Java reads as many values as the method declares. With two
    // parameters, a third argument is ignored, and a missing second one stays zero.
    std::vector<jvalue> values(parameters.size(), Zero());
    for (std::size_t i = 0; i < values.size() && i < planned.size(); ++i) {
        const NativeSlotValue& arg = planned[i];
        if (arg.slot == NativeSlot::None) continue;  // already reported by the planning
        // Slots must match exactly, with no conversion: an Int 3 for a Float parameter is passed
        // as 0.
        if (arg.slot != parameters[i]) {
            engine::log::Warning("JniNativeBackend: argument " + std::to_string(i + 1) + " of " + std::string(name) +
                                 " does not fit " + std::string(signature) + "; passing zero");
            continue;
        }
        switch (arg.slot) {
            case NativeSlot::Boolean:
                values[i].z = arg.z ? JNI_TRUE : JNI_FALSE;
                break;
            case NativeSlot::Int:
                values[i].i = arg.i;
                break;
            case NativeSlot::Float:
                values[i].f = arg.f;
                break;
            case NativeSlot::Double:
                values[i].d = arg.d;
                break;
            case NativeSlot::Object: {
                // NewStringUTF expects modified UTF-8, in which an embedded NUL takes two bytes
                // and characters above U+FFFF are written as surrogate pairs.
                const jstring text = env.NewStringUTF(ToModifiedUtf8(arg.text).c_str());
                if (text == nullptr) {  // out of memory: an exception is pending
                    // Cleared at once, because the conversions and the call that follow must not
                    // run with an exception pending. The parameter stays null.
                    jni::ClearPendingException(env, "NewStringUTF for " + std::string(name));
                    break;
                }
                localRefs.push_back(text);
                values[i].l = text;
                break;
            }
            case NativeSlot::None:
                break;
        }
    }
    return values;
}

}  // namespace

// Rejecting null here lets the Invoke methods dereference vm_ unchecked. The VM is not owned.
JniNativeBackend::JniNativeBackend(JavaVM* vm) : vm_(vm) {
    if (vm_ == nullptr) throw std::invalid_argument("JniNativeBackend: no Java VM");
}

// `kind` has to agree with the return type in `signature`, as it alone picks the JNI call. For
// ResultKind::Object the caller receives a local reference and must delete it.
jvalue JniNativeBackend::CallStatic(JNIEnv& env, ResultKind kind, std::string_view name, std::string_view signature,
                                    const NativeArgs& args) const {
    const std::string className(NativeCtrl::PATH_APP_EXPORT);
    const jclass cls = env.FindClass(className.c_str());
    if (cls == nullptr) {
        jni::ClearPendingException(env, "FindClass(" + className + ")");
        return Zero();
    }
    // JNI wants NUL-terminated text, which a string_view does not promise.
    const std::string methodName(name);
    const std::string methodSignature(signature);
    const jmethodID method = env.GetStaticMethodID(cls, methodName.c_str(), methodSignature.c_str());
    if (method == nullptr) {
        jni::ClearPendingException(env, "GetStaticMethodID(" + methodName + methodSignature + ")");
        env.DeleteLocalRef(cls);
        return Zero();
    }

    std::vector<jobject> localRefs;
    const std::vector<jvalue> values = AndroidTransArguments(env, localRefs, name, signature, args);
    const jvalue* const argv = values.empty() ? nullptr : values.data();
    jvalue result = Zero();
    switch (kind) {
        case ResultKind::Void:
            env.CallStaticVoidMethodA(cls, method, argv);
            break;
        case ResultKind::Boolean:
            result.z = env.CallStaticBooleanMethodA(cls, method, argv);
            break;
        case ResultKind::Int:
            result.i = env.CallStaticIntMethodA(cls, method, argv);
            break;
        case ResultKind::Float:
            result.f = env.CallStaticFloatMethodA(cls, method, argv);
            break;
        case ResultKind::Object:
            result.l = env.CallStaticObjectMethodA(cls, method, argv);
            break;
    }
    // Checked straight after the call: the result is meaningless when Java threw, and the
    // exception must be gone before other JNI work.
    if (jni::ClearPendingException(env, className + "." + methodName)) {
        if (kind == ResultKind::Object && result.l != nullptr) env.DeleteLocalRef(result.l);
        result = Zero();
    }

    // Released by hand, since local references otherwise pile up until control returns to Java,
    // which may be much later on a thread that runs native code throughout. The result is not in
    // this list and survives.
    for (const jobject ref : localRefs) env.DeleteLocalRef(ref);
    env.DeleteLocalRef(cls);
    return result;
}

void JniNativeBackend::InvokeVoid(std::string_view name, std::string_view signature, const NativeArgs& args) {
    CallStatic(jni::CurrentThreadEnv(*vm_), ResultKind::Void, name, signature, args);
}

bool JniNativeBackend::InvokeBool(std::string_view name, std::string_view signature, const NativeArgs& args) {
    return CallStatic(jni::CurrentThreadEnv(*vm_), ResultKind::Boolean, name, signature, args).z == JNI_TRUE;
}

std::int32_t JniNativeBackend::InvokeInt(std::string_view name, std::string_view signature, const NativeArgs& args) {
    return CallStatic(jni::CurrentThreadEnv(*vm_), ResultKind::Int, name, signature, args).i;
}

float JniNativeBackend::InvokeFloat(std::string_view name, std::string_view signature, const NativeArgs& args) {
    return CallStatic(jni::CurrentThreadEnv(*vm_), ResultKind::Float, name, signature, args).f;
}

std::string JniNativeBackend::InvokeString(std::string_view name, std::string_view signature,
                                           const NativeArgs& args) {
    JNIEnv& env = jni::CurrentThreadEnv(*vm_);
    const jobject result = CallStatic(env, ResultKind::Object, name, signature, args).l;
    // A Java null and a failed call look the same here, and both give empty text.
    if (result == nullptr) return {};
    // The cast is unchecked, so the signature must return a String. The text is copied out before
    // the reference goes.
    std::string text = jni::ToUtf8(env, static_cast<jstring>(result));
    env.DeleteLocalRef(result);
    return text;
}

}  // namespace gemfall
