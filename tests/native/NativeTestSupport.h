#pragma once
// Shared pieces of the native bridge tests: a backend that records every call,
// a log capture that keeps warnings too, and a scene with a NativeCtrl on it
// whose data directory is a scratch one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScratchEnvironment.h"
#include "native/NativeBackend.h"
#include "native/NativeCtrl.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/storage/DataDir.h"
#include "platform/time/Clock.h"
#include "platform/util/Log.h"

namespace native_test {

struct NativeCall {
    std::string kind;  // "void", "bool", "int", "float", "string"
    std::string name;
    std::string signature;
    gemfall::NativeArgs args;
};

class RecordingBackend : public gemfall::NativeBackend {
public:
    std::vector<NativeCall> calls;
    std::function<void(const NativeCall&)> onCall;  // runs inside the call
    std::int32_t intAnswer = 0;
    std::string stringAnswer;

    void InvokeVoid(std::string_view n, std::string_view s, const gemfall::NativeArgs& a) override {
        Record("void", n, s, a);
    }
    bool InvokeBool(std::string_view n, std::string_view s, const gemfall::NativeArgs& a) override {
        Record("bool", n, s, a);
        return true;
    }
    std::int32_t InvokeInt(std::string_view n, std::string_view s, const gemfall::NativeArgs& a) override {
        Record("int", n, s, a);
        return intAnswer;
    }
    float InvokeFloat(std::string_view n, std::string_view s, const gemfall::NativeArgs& a) override {
        Record("float", n, s, a);
        return 0.5f;
    }
    std::string InvokeString(std::string_view n, std::string_view s, const gemfall::NativeArgs& a) override {
        Record("string", n, s, a);
        return stringAnswer;
    }

private:
    void Record(std::string kind, std::string_view n, std::string_view s, const gemfall::NativeArgs& a) {
        calls.push_back({std::move(kind), std::string(n), std::string(s), a});
        if (onCall) onCall(calls.back());
    }
};

// Every log line written while it exists, warnings and debug lines alike.
using LogLines = testing_support::LogCapture;

// A scratch data directory, an empty message queue, and a scene; MakeCtrl
// puts a NativeCtrl on it with the given backend (none: the desktop one).
class NativeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetDataDir(data_.Path());
        engine::MainThreadQueue::Clear();
    }
    void TearDown() override {
        if (node_) engine::Node::DestroyImmediate(node_);
        engine::MainThreadQueue::Clear();
        gemfall::NativeCtrl::UseBackend(nullptr);
        engine::SetDataDir({});
    }

    engine::Ref<gemfall::NativeCtrl> MakeCtrl(std::shared_ptr<gemfall::NativeBackend> backend) {
        gemfall::NativeCtrl::UseBackend(std::move(backend));
        node_ = engine::Node::Create("NativeCtrl", scene_.Root());
        return node_->AddComponent<gemfall::NativeCtrl>();
    }
    engine::Ref<gemfall::NativeCtrl> MakeRecordedCtrl() {
        auto ctrl = MakeCtrl(backend_);
        backend_->calls.clear();
        return ctrl;
    }

    testing_support::ScratchDir data_;
    engine::Scene scene_{std::make_unique<engine::ManualClock>()};
    std::shared_ptr<RecordingBackend> backend_ = std::make_shared<RecordingBackend>();
    engine::Ref<engine::Node> node_;
};

}  // namespace native_test
