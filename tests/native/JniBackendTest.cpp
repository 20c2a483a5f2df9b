// The JNI backend against a JVM started in this process, on the Java test
// class AppExport (tests/native/java). The VM runs with -Xcheck:jni and its
// own output captured, so a leaked local reference or an exception left
// unchecked shows up as a JVM warning that fails the test.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "native/NativeCtrl.h"
#include "native/jni/JniEntryPoints.h"
#include "native/jni/JniEnv.h"
#include "native/jni/JniNativeBackend.h"
#include "services/GameUtils.h"

using namespace gemfall;
using engine::log::Level;
using native_test::LogLines;

// The VM is never destroyed (JNI allows no second one), so what it allocated
// is still there at exit; leaks of the game's code are still reported.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its name, hence the C linkage. Each line suppresses
    // leaks whose stack passes through a matching library.
    return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n";
}

namespace {

constexpr const char* kAppExport = "game/marblecove/gemfall/AppExport";

// What the JVM itself printed (its -Xcheck:jni warnings among it).
std::mutex g_vmOutputMutex;
// Guarded by the mutex above, as the VM may print from threads of its own. It only grows, so a
// reader remembers a length and later looks at what follows it.
std::string g_vmOutput;

// Stands in for the VM's vfprintf. The text is formatted once into the buffer, then passed on to
// the stream and appended to the capture. Output beyond 2047 characters is cut in both places, but
// the returned length is still the full one.
jint JNICALL CaptureVmOutput(FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char buffer[2048];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n > 0) {
        std::fputs(buffer, stream);
        const std::lock_guard lock(g_vmOutputMutex);
        g_vmOutput += buffer;
    }
    return n;
}

// Returns a copy, so that the lock is not held while a test searches the text.
std::string VmOutput() {
    const std::lock_guard lock(g_vmOutputMutex);
    return g_vmOutput;
}

// One VM per process is all JNI allows; it lives until exit.
JavaVM& TestVm() {
    // The static initializer runs once, so a failed start is remembered as null and every later
    // call throws instead of trying again.
    static JavaVM* const vm = [] {
        // The option below points into this string, so it must stay alive until the VM is created.
        std::string classPath = std::string("-Djava.class.path=") + GEMFALL_JNI_TEST_CLASSPATH;
        std::vector<JavaVMOption> options = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},  // leave the process's signals alone
            {const_cast<char*>("-XX:-UsePerfData"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&CaptureVmOutput)},
        };
        JavaVMInitArgs init{};
        init.version = JNI_VERSION_1_8;
        init.nOptions = static_cast<jint>(options.size());
        init.options = options.data();
        // An option the VM does not know makes the start fail, instead of being dropped and
        // leaving the checks off unnoticed.
        init.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        // The assignment gives the return its JavaVM* type; a bare nullptr would conflict with the
        // type deduced from the other returns.
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &init) != JNI_OK) return created = nullptr;
        const jclass cls = env->FindClass(kAppExport);
        if (cls == nullptr) return created = nullptr;
        // The entry point the app exports, registered as the app's library would be found.
        JNINativeMethod send{const_cast<char*>("nativeSendMessage"),
                             const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
                             reinterpret_cast<void*>(&Java_game_marblecove_gemfall_AppExport_nativeSendMessage)};
        // The function is linked into the test program and not loaded by Java as a library, so
        // Java must be told its address. The signature has to match the Java declaration: two
        // strings in, nothing out.
        if (env->RegisterNatives(cls, &send, 1) != JNI_OK) return created = nullptr;
        env->DeleteLocalRef(cls);
        return created;
    }();
    if (vm == nullptr) throw std::runtime_error("the test JVM did not start");
    return *vm;
}

// Calls of the test controls of AppExport, outside the backend under test.
class AppExportControl {
public:
    // A JNIEnv belongs to one thread, so the control may only be used on the thread whose env it
    // was given.
    explicit AppExportControl(JNIEnv& env) : env_(env) {}

    // Hands over the calls recorded since the last take and leaves the record empty, so a test can
    // compare the result with exactly the calls it has just made.
    std::vector<std::string> TakeCalls() const {
        std::vector<std::string> calls;
        WithClass([&](jclass cls) {
            const auto array = static_cast<jobjectArray>(env_.CallStaticObjectMethod(
                cls, Method(cls, "takeCalls", "()[Ljava/lang/String;")));
            Check("takeCalls");
            for (jsize i = 0; i < env_.GetArrayLength(array); ++i) {
                const auto text = static_cast<jstring>(env_.GetObjectArrayElement(array, i));
                calls.push_back(jni::ToUtf8(env_, text));  // recorded as printable ASCII
                // Freed inside the loop: no Java caller returns here to release local references,
                // so a long record would pile up one for each entry.
                env_.DeleteLocalRef(text);
            }
            env_.DeleteLocalRef(array);
        });
        return calls;
    }
    // Sets what Java gives back from now on: the banner height, the config text and the code sent
    // as the advert result. The texts go through NewStringUTF, which reads modified UTF-8 up to
    // the first NUL, so plain ASCII suits it.
    void Answer(int banner, const std::string& config, const std::string& advert) const {
        WithClass([&](jclass cls) {
            const jstring c = env_.NewStringUTF(config.c_str());
            const jstring a = env_.NewStringUTF(advert.c_str());
            env_.CallStaticVoidMethod(cls, Method(cls, "answer", "(ILjava/lang/String;Ljava/lang/String;)V"), banner, c,
                                      a);
            Check("answer");
            env_.DeleteLocalRef(c);
            env_.DeleteLocalRef(a);
        });
    }
    // Passes the config as numbers, so that a NUL or a character beyond the BMP reaches Java
    // without relying on the text conversion under test.
    void AnswerConfigCodePoints(const std::vector<jint>& codePoints) const {
        WithClass([&](jclass cls) {
            const jintArray array = env_.NewIntArray(static_cast<jsize>(codePoints.size()));
            env_.SetIntArrayRegion(array, 0, static_cast<jsize>(codePoints.size()), codePoints.data());
            env_.CallStaticVoidMethod(cls, Method(cls, "answerConfigCodePoints", "([I)V"), array);
            Check("answerConfigCodePoints");
            env_.DeleteLocalRef(array);
        });
    }
    // Arms a single failure: the next recorded call throws, and the one after it works as usual.
    void FailNextCall(const std::string& message) const { CallWithText("failNextCall", message); }
    // Has Java call the native entry point from a thread other than the test's own.
    void SendFromOtherThread(const std::string& name, const std::string& arg) const {
        WithClass([&](jclass cls) {
            const jstring n = env_.NewStringUTF(name.c_str());
            const jstring a = env_.NewStringUTF(arg.c_str());
            env_.CallStaticVoidMethod(
                cls, Method(cls, "sendFromOtherThread", "(Ljava/lang/String;Ljava/lang/String;)V"), n, a);
            Check("sendFromOtherThread");
            env_.DeleteLocalRef(n);
            env_.DeleteLocalRef(a);
        });
    }
    void Reset() const {
        WithClass([&](jclass cls) {
            env_.CallStaticVoidMethod(cls, Method(cls, "reset", "()V"));
            Check("reset");
        });
    }

private:
    // Looks the class up for each use and frees the reference afterwards, so the control holds
    // none between calls. The check comes before the body, which therefore never sees a null
    // class.
    void WithClass(const std::function<void(jclass)>& body) const {
        const jclass cls = env_.FindClass(kAppExport);
        Check("FindClass");
        body(cls);
        env_.DeleteLocalRef(cls);
    }
    // A method ID is not a reference and needs no release. The check also clears the error Java
    // raises for an unknown name or signature.
    jmethodID Method(jclass cls, const char* name, const char* signature) const {
        const jmethodID id = env_.GetStaticMethodID(cls, name, signature);
        Check(name);
        return id;
    }
    void CallWithText(const char* name, const std::string& text) const {
        WithClass([&](jclass cls) {
            const jstring t = env_.NewStringUTF(text.c_str());
            env_.CallStaticVoidMethod(cls, Method(cls, name, "(Ljava/lang/String;)V"), t);
            Check(name);
            env_.DeleteLocalRef(t);
        });
    }
    // Called straight after each Java call, because most JNI functions must not be used while an
    // exception is pending. A failure of the control itself becomes a C++ exception and ends the
    // test there, so it is not taken for a result of the backend.
    void Check(const char* what) const {
        if (jni::ClearPendingException(env_, what)) throw std::runtime_error(std::string("test control failed: ") + what);
    }

    JNIEnv& env_;
};

class JniBackendTest : public native_test::NativeFixture {
protected:
    void SetUp() override {
        NativeFixture::SetUp();
        // The VM and its class are shared by all tests of the process, so recordings and answers
        // of the test before are cleared first.
        java_.Reset();
        vmOutputBefore_ = VmOutput().size();
    }
    void TearDown() override {
        // ExceptionDescribe prints through the JVM too; its checks all start so.
        const std::string output = VmOutput().substr(vmOutputBefore_);
        // Looks only at what was printed since SetUp, so a warning is charged to the test that
        // caused it.
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << "the JVM reported a misuse of JNI:\n" << output;
        NativeFixture::TearDown();
    }

    // A NativeCtrl on the JNI backend, past the sign-in setup it makes at creation.
    engine::Ref<NativeCtrl> MakeJniCtrl() {
        // The setup call is taken out of the record here, so later takes hold only what the test
        // itself called.
        auto ctrl = MakeCtrl(backend_);
        EXPECT_EQ(java_.TakeCalls(), std::vector<std::string>{"googlePlayGamesSetup(false)"});
        return ctrl;
    }

    // The order of the members matters: java_ is built on env_, so env_ must come first. The first
    // fixture made also starts the VM through this line.
    JNIEnv& env_ = jni::CurrentThreadEnv(TestVm());
    AppExportControl java_{env_};
    // Hides the member of the same name in NativeFixture; the tests below therefore call the JNI
    // backend and not the recording one.
    std::shared_ptr<JniNativeBackend> backend_ = std::make_shared<JniNativeBackend>(&TestVm());
    std::size_t vmOutputBefore_ = 0;
};

// The size is given because a string built from the pointer alone would stop at an embedded NUL:
// Text("a\0b", 3) keeps all three bytes.
std::string Text(const char* bytes, std::size_t size) { return std::string(bytes, size); }

}  // namespace

TEST_F(JniBackendTest, EveryMethodOfTheTableResolvesAndReceivesItsArguments) {
    const auto ctrl = MakeJniCtrl();
    // The height and the config are the values that the last two rows expect back.
    java_.Answer(96, R"({"awardCount":5})", "1");
    struct Case {
        std::function<void(NativeCtrl&)> call;
        std::string recorded;
    };
    const std::vector<Case> cases = {
        {[](NativeCtrl& c) { c.HideSplashView(); }, "hideSplashView()"},
        {[](NativeCtrl& c) { c.GooglePlayGamesSetup(true); }, "googlePlayGamesSetup(true)"},
        {[](NativeCtrl& c) { c.LeaderboardsSubmitScore("CgkI0_board", 4250, nullptr); },
         R"(leaderboardsSubmitScore("CgkI0_board", 4250))"},
        {[](NativeCtrl& c) { c.LeaderboardsShow(nullptr); }, "leaderboardsShow()"},
        {[](NativeCtrl& c) { c.LeaderboardsShowSpecific("weekly", nullptr); }, R"(leaderboardsShowSpecific("weekly"))"},
        {[](NativeCtrl& c) { c.OpenRating(true); }, "openRating(true)"},
        {[](NativeCtrl& c) { c.OpenAppStore(); }, "openAppStore()"},
        {[](NativeCtrl& c) { c.RatingResult(-5); }, "ratingResult(-5)"},
        {[](NativeCtrl& c) { c.AdsShowAdvert("advert_event_back_home", nullptr); },
         R"(adsShowAdvert("advert_event_back_home"))"},
        {[](NativeCtrl& c) { EXPECT_EQ(c.AdsGetBannerHeight(), 96); }, "adsGetBannerHeight()"},
        {[](NativeCtrl& c) { EXPECT_EQ(c.GetGameConfig(), R"({"awardCount":5})"); }, "getGameConfig()"},
    };
    const LogLines log;
    for (const auto& c : cases) {
        c.call(*ctrl);
        // Comparing with a list of one also catches a call that reached Java twice or not at all.
        EXPECT_EQ(java_.TakeCalls(), std::vector<std::string>{c.recorded});
    }
    EXPECT_EQ(log.Warnings(), 0);
}

TEST_F(JniBackendTest, ArgumentsTravelInTheirSlotsAndAnythingElseArrivesAsZero) {
    struct Case {
        std::string label;
        std::function<std::string(JniNativeBackend&)> call;  // the result, as text
        std::string recorded;
        std::string result;
        int unsupportedLines;  // debug lines of the argument planning
        int warnings;          // arguments that do not fit the signature
    };
    // Makes an argument that carries nothing but the name of a type the backend cannot pass.
    const auto unsupported = [](const char* type) { return NativeArg(UnsupportedNativeArg{type}); };
    // The two scale results fit a product: 1.5 and 3.0 give 4.5, while 2.0 with the missing second
    // factor gives 0. A sum would give 2 in the second case, so the row does show that the gap was
    // filled with zero.
    const std::vector<Case> cases = {
        {"bool in, bool out",
         [](JniNativeBackend& b) { return std::to_string(b.InvokeBool("flip", "(Z)Z", {false})); }, "flip(false)", "1",
         0, 0},
        {"float and double in, float out",
         [](JniNativeBackend& b) { return std::to_string(b.InvokeFloat("scale", "(FD)F", {1.5f, 3.0})); },
         "scale(1.5, 3.0)", std::to_string(4.5f), 0, 0},
        {"unsupported types reach Java as null and 0",
         [&](JniNativeBackend& b) {
             // Both arguments are unsupported: a 64-bit 7 is not narrowed to the int slot although
             // it would fit. Each gives one debug line, and neither gives a warning.
             b.InvokeVoid("leaderboardsSubmitScore", "(Ljava/lang/String;I)V",
                          {unsupported("BoardKind"), ToNativeArg(std::int64_t{7})});
             return std::string();
         },
         "leaderboardsSubmitScore(null, 0)", "", 2, 0},
        {"an unsupported type reaches Java as false",
         [&](JniNativeBackend& b) { return std::to_string(b.InvokeBool("flip", "(Z)Z", {unsupported("Color")})); },
         "flip(false)", "1", 1, 0},
        {"a value in the wrong slot is passed as zero, not reinterpreted",
         [](JniNativeBackend& b) {
             // Both types are supported but stand in each other's slot, which makes two warnings.
             // JNI argument slots are a union, so 42 read as a string would be taken for a
             // reference.
             b.InvokeVoid("leaderboardsSubmitScore", "(Ljava/lang/String;I)V", {42, std::string("key")});
             return std::string();
         },
         "leaderboardsSubmitScore(null, 0)", "", 0, 2},
        {"missing arguments are zero",
         [](JniNativeBackend& b) { return std::to_string(b.InvokeFloat("scale", "(FD)F", {2.0f})); },
         "scale(2.0, 0.0)", std::to_string(0.0f), 0, 1},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that the counts below cover one call only.
        const LogLines log;
        EXPECT_EQ(c.call(*backend_), c.result) << c.label;
        EXPECT_EQ(java_.TakeCalls(), std::vector<std::string>{c.recorded}) << c.label;
        EXPECT_EQ(log.Count(Level::Debug, "[NativeCtrl AndroidTransArguments] 未处理的参数类型:"), c.unsupportedLines)
            << c.label;
        EXPECT_EQ(log.Warnings(), c.warnings) << c.label;
    }
}

TEST_F(JniBackendTest, TextsCrossInBothDirectionsIntact) {
    struct Case {
        std::string label;
        std::string text;  // UTF-8
        std::vector<jint> codePoints;
        std::string recorded;  // as AppExport writes it
    };
    // The sizes are counted in UTF-8 bytes: in the last row 2 for the accented letter, 1 for the
    // NUL, 4 for the emoji and 3 for the Chinese character make 10. The emoji is one code point
    // there but two UTF-16 units in a Java string.
    const std::vector<Case> cases = {
        {"empty", "", {}, R"("")"},
        {"embedded NUL", Text("a\0b", 3), {'a', 0, 'b'}, R"("a\x{0}b")"},
        {"beyond the BMP", "😀", {0x1F600}, R"("\x{1F600}")"},
        {"CJK", "中文", {0x4E2D, 0x6587}, R"("\x{4E2D}\x{6587}")"},
        {"all together", Text("é\0😀中", 10), {0xE9, 0, 0x1F600, 0x4E2D}, R"("\x{E9}\x{0}\x{1F600}\x{4E2D}")"},
    };
    const auto ctrl = MakeJniCtrl();
    for (const auto& c : cases) {
        // The way out: the text goes to Java as an argument and is compared in its escaped form.
        ctrl->LeaderboardsShowSpecific(c.text, nullptr);
        EXPECT_EQ(java_.TakeCalls(), std::vector<std::string>{"leaderboardsShowSpecific(" + c.recorded + ")"})
            << c.label;

        // The way back: Java builds the same text from code points and returns it as the config.
        java_.AnswerConfigCodePoints(c.codePoints);
        EXPECT_EQ(ctrl->GetGameConfig(), c.text) << c.label;
        // Drops the config call, or the next round would find two entries where it expects one.
        java_.TakeCalls();
    }
}

TEST_F(JniBackendTest, ResultMessagesFromJavaCompleteThePendingCallbackOnTheNextFrame) {
    struct Case {
        std::string label;
        std::function<void(NativeCtrl&, StdCallback)> request;
        int expected;
    };
    const std::vector<Case> cases = {
        {"advert", [](NativeCtrl& c, StdCallback cb) { c.AdsShowAdvert("advert_event_fail_revive", std::move(cb)); },
         3},
        {"submit score", [](NativeCtrl& c, StdCallback cb) { c.LeaderboardsSubmitScore("board", 10, std::move(cb)); },
         0},
        {"show leaderboards", [](NativeCtrl& c, StdCallback cb) { c.LeaderboardsShow(std::move(cb)); }, 0},
        {"show specific", [](NativeCtrl& c, StdCallback cb) { c.LeaderboardsShowSpecific("b", std::move(cb)); }, 0},
    };
    const auto ctrl = MakeJniCtrl();
    // The advert row expects this 3; the leaderboard rows expect 0 and do not depend on it.
    java_.Answer(0, "", "3");
    for (const auto& c : cases) {
        std::vector<int> results;
        // An error is stored as -1, so it cannot pass for the 0 that counts as success.
        c.request(*ctrl, [&results](const engine::Error& err, int res) { results.push_back(err ? -1 : res); });
        // Java may already have answered during the request, but the message has to wait in the
        // queue, so a caller never gets its callback before the request returns.
        EXPECT_TRUE(results.empty()) << c.label << ": delivered inside the call";
        scene_.RunFrame();
        EXPECT_EQ(results, std::vector<int>{c.expected}) << c.label;
        java_.TakeCalls();
    }
}

TEST_F(JniBackendTest, MessagesSentFromAnotherJavaThreadArriveOnTheMainThread) {
    const auto ctrl = MakeJniCtrl();
    std::vector<int> results;
    // Set by hand and without a request, so only the message from the other thread can trigger it.
    ctrl->advertShowCallback = [&results](const engine::Error& err, int res) { results.push_back(err ? -1 : res); };
    // Only one frame follows, so the test relies on the message being queued by the time this
    // returns.
    java_.SendFromOtherThread("AppAdvertShowResult", "1");
    // The callback writes to a plain vector without a lock, which is sound only because it runs in
    // the frame on this thread.
    EXPECT_TRUE(results.empty());
    scene_.RunFrame();
    EXPECT_EQ(results, std::vector<int>{1});
}

TEST_F(JniBackendTest, AJavaExceptionOrAMissingMethodIsLoggedAndGivesTheZeroResult) {
    struct Case {
        std::string label;
        // Chooses between two ways to fail: an exception thrown by a method that was reached, and
        // a lookup that finds no method of that name and signature.
        bool throws;  // false: the method does not exist
        std::function<std::string(JniNativeBackend&)> call;
        std::string result;
        std::string named;  // in the warning
    };
    const std::vector<Case> cases = {
        {"void", true, [](JniNativeBackend& b) { b.InvokeVoid("hideSplashView", "()V", {}); return std::string(); },
         "", "hideSplashView"},
        {"bool", true, [](JniNativeBackend& b) { return std::to_string(b.InvokeBool("flip", "(Z)Z", {false})); }, "0",
         "flip"},
        {"int", true,
         [](JniNativeBackend& b) { return std::to_string(b.InvokeInt("adsGetBannerHeight", "()I", {})); }, "0",
         "adsGetBannerHeight"},
        {"float", true,
         [](JniNativeBackend& b) { return std::to_string(b.InvokeFloat("scale", "(FD)F", {1.0f, 2.0})); },
         std::to_string(0.0f), "scale"},
        {"string", true,
         [](JniNativeBackend& b) { return b.InvokeString("getGameConfig", "()Ljava/lang/String;", {}); }, "",
         "getGameConfig"},
        {"no such method", false,
         [](JniNativeBackend& b) { return std::to_string(b.InvokeInt("noSuchMethod", "(I)I", {1})); }, "0",
         "noSuchMethod"},
        {"wrong signature", false,
         [](JniNativeBackend& b) { return std::to_string(b.InvokeInt("adsGetBannerHeight", "(Z)I", {true})); }, "0",
         "adsGetBannerHeight"},
    };
    java_.Answer(77, "{}", "1");
    for (const auto& c : cases) {
        const LogLines log;
        // Armed only for the rows that throw; in the others no Java method runs to use it up, and
        // the call after them would fail instead.
        if (c.throws) java_.FailNextCall("refused by the test");
        EXPECT_EQ(c.call(*backend_), c.result) << c.label;
        // Exactly one warning, so the failure is neither silent nor logged twice, and it says
        // which method failed.
        EXPECT_EQ(log.Count(Level::Warning, c.named), 1) << c.label;
        // A call that throws is still recorded, as it did reach Java; one whose lookup failed
        // leaves no record.
        EXPECT_EQ(java_.TakeCalls().size(), c.throws ? 1u : 0u) << c.label;
        // An exception left pending would break the next JNI call, wherever that happens to be
        // made.
        EXPECT_FALSE(env_.ExceptionCheck()) << c.label;
        // The next call goes through as usual.
        EXPECT_EQ(backend_->InvokeInt("adsGetBannerHeight", "()I", {}), 77) << c.label;
        // Takes the record of the extra call away, so the next case counts from zero.
        java_.TakeCalls();
    }
}

TEST_F(JniBackendTest, CallsLeaveNoLocalReferenceBehind) {
    // Inside a frame planned for a few references, -Xcheck:jni reports any
    // growth past them; each call below makes a class reference, and most a
    // string too, so a single one left behind per call overflows at once.
    const auto ctrl = MakeJniCtrl();
    java_.Answer(10, "{\"enableGuide\":false}", "1");
    constexpr jint kCapacity = 4;
    // Pushed after the control is made, so the frame covers only the calls of the loop. Zero means
    // the frame was granted.
    ASSERT_EQ(env_.PushLocalFrame(kCapacity), 0);
    // With room for 4 references, even one kept in each round would pass the limit within the
    // first few of the 100 rounds.
    for (int i = 0; i < 100; ++i) {
        ctrl->HideSplashView();
        ctrl->LeaderboardsSubmitScore("board", i, nullptr);
        ctrl->AdsShowAdvert("advert_event_mission_end", nullptr);
        EXPECT_EQ(ctrl->GetGameConfig(), "{\"enableGuide\":false}");
        EXPECT_EQ(ctrl->AdsGetBannerHeight(), 10);
        // A Java exception takes its own path through the call.
        java_.FailNextCall("refused");
        // The empty result shows that the failure path was really taken; the same call returned
        // the config a few lines above.
        EXPECT_EQ(backend_->InvokeString("getGameConfig", "()Ljava/lang/String;", {}), "");
    }
    // Frees whatever the frame still holds, so a leak can no longer be seen in the references
    // themselves, only in what the VM printed.
    env_.PopLocalFrame(nullptr);
    // Each round leaves six records, 600 in all. They are read after the frame is closed, so
    // reading them does not count against its capacity.
    java_.TakeCalls();
    // Searches for the VM's message about local references by its own words, separately from the
    // general search for warnings in TearDown.
    EXPECT_EQ(VmOutput().substr(vmOutputBefore_).find("JNI local refs"), std::string::npos);
}
