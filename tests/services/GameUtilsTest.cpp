/*
 * Checks the helpers that turn callback-style component methods into awaitable tasks, report
 * errors and destroy nodes. GuClipPlayer stands at the centre: Taskify calls one of its methods by
 * name, the method stores the callback it is given, and the test completes or drops that callback
 * to see how the waiting flow ends. FlowLog and LiveProbe show how far a flow got and whether its
 * locals were destroyed. The fixture supplies a scene with one node that carries the player.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/LogCapture.h"
#include "platform/async/Task.h"
#include "platform/content/ArgCast.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/util/Log.h"
#include "services/Events.h"
#include "services/GameUtils.h"

using namespace gemfall;
using engine::Error;
using engine::Ref;
using engine::TypeOf;

namespace {

// A callback-style component: each call journals its arguments and stores
// its callback for the test to complete.
class GuClipPlayer : public engine::Component {
    GEMFALL_COMPONENT(GuClipPlayer, engine::Component)
public:
    std::vector<std::string> journal;
    // Holds one callback at a time. While it is kept, the flow waiting on it stays suspended.
    StdCallback stored;
    std::optional<int> answerAtOnce;  // completes inside the call when set

    // Completes the stored callback the way operations must: taken out first.
    void Finish(const Error& err, int res) { GameUtils::InvokeStdCallback(std::exchange(stored, nullptr), err, res); }

private:
    // The operations are private, so the tests reach them by name through Taskify. Each takes its
    // callback as the last parameter.
    void Play(std::string clip, StdCallback cb) { Accept("Play " + clip, std::move(cb)); }
    void PlayWithSpeed(std::string clip, float speed, StdCallback cb) {
        Accept("PlayWithSpeed " + clip + " " + std::to_string(speed), std::move(cb));
    }
    void Rewind(StdCallback cb) { Accept("Rewind", std::move(cb)); }
    // Throws before Accept, so nothing is journaled or stored.
    void Break(StdCallback) { throw std::runtime_error("cannot play"); }

    void Accept(std::string call, StdCallback cb) {
        // The callback is tested here, before the next line moves it away.
        journal.push_back(std::move(call) + (cb ? " +cb" : " -cb"));
        stored = std::move(cb);
        // Must come after the callback is stored, since Finish takes it from there.
        if (answerAtOnce) Finish({}, *answerAtOnce);
    }
};
void GuClipPlayer::Reflect(engine::TypeBuilder<GuClipPlayer>& t) {
    // These names are the ones Taskify looks up. A name that is not listed counts as an absent
    // funcName.
    t.Method("Play", &GuClipPlayer::Play)
        .Method("PlayWithSpeed", &GuClipPlayer::PlayWithSpeed)
        .Method("Rewind", &GuClipPlayer::Rewind)
        .Method("Break", &GuClipPlayer::Break);
}
GEMFALL_REGISTER_COMPONENT(GuClipPlayer)

class GuUnrelated : public engine::Component {
    GEMFALL_COMPONENT(GuUnrelated, engine::Component)
};
// Registers no methods, so looking up "Play" on this type fails even when the receiver has one.
void GuUnrelated::Reflect(engine::TypeBuilder<GuUnrelated>&) {}
GEMFALL_REGISTER_COMPONENT(GuUnrelated)

// Counts its own destruction, to tell an abandoned flow from a leaked one.
struct LiveProbe {
    int* destroyed;
    ~LiveProbe() { ++*destroyed; }
};

// Owned by the test and passed by pointer, so it can still be read after the flow's own locals are
// destroyed.
struct FlowLog {
    int destroyed = 0;
    std::vector<std::string> steps;
};

engine::Task<int> PlayOnce(Ref<GuClipPlayer> player, FlowLog* log) {
    // Lives as long as the flow's body: it is destroyed when the flow returns, fails or is
    // abandoned.
    LiveProbe probe{&log->destroyed};
    log->steps.push_back("start");
    // A separate statement: g++ 12 rejects a string literal inside a co_await expression.
    auto play = GameUtils::Taskify(TypeOf<GuClipPlayer>(), "Play", player, {std::string("idle")});
    const int res = co_await play;
    log->steps.push_back("resumed " + std::to_string(res));
    co_return res;
}

// Starts the next clip on the same component from inside the first callback.
engine::Task<int> PlayTwice(Ref<GuClipPlayer> player) {
    auto a = GameUtils::Taskify(TypeOf<GuClipPlayer>(), "Play", player, {std::string("a")});
    const int first = co_await a;
    // Runs while the first callback is still being invoked, so the player's stored slot must
    // already be free.
    auto b = GameUtils::Taskify(TypeOf<GuClipPlayer>(), "Play", player, {std::string("b")});
    const int second = co_await b;
    co_return first + second;
}

engine::Task<int> PlayMissing(Ref<GuClipPlayer> player) {
    // Taskify throws here, inside the coroutine, so the error ends up in the returned task and
    // does not reach the caller.
    auto missing = GameUtils::Taskify(TypeOf<GuClipPlayer>(), "Missing", player, {});
    co_return co_await missing;
}

class GameUtilsTest : public ::testing::Test {
protected:
    engine::Scene scene_{std::make_unique<engine::ManualClock>()};
    // Needs the scene above it, and the player below needs this node, so the order of these
    // members matters.
    Ref<engine::Node> node_ = engine::Node::Create("player", scene_.Root());
    Ref<GuClipPlayer> player_ = node_->AddComponent<GuClipPlayer>();
};


}  // namespace

TEST_F(GameUtilsTest, TaskifyChecksItsArgumentsInOrderBeforeInvokingAnything) {
    auto deadNode = engine::Node::Create("dead", scene_.Root());
    Ref<GuClipPlayer> dead = deadNode->AddComponent<GuClipPlayer>();
    // The reference to the component is still held, but the component now counts as absent.
    engine::Node::DestroyImmediate(deadNode);

    struct Case {
        const char* what;
        const engine::TypeInfo* classType;
        Ref<engine::Component> thisArg;
        std::string funcName;
        std::string missing;
    };
    // Cases with several faults fix the order of the checks: the type comes first, then the
    // receiver, then the name. With everything absent the error names classType, and with a type
    // but no receiver it names thisArg although the name is unknown too.
    const std::vector<Case> cases = {
        {"everything absent", nullptr, nullptr, "Missing", "classType"},
        {"only the type absent", nullptr, player_, "Play", "classType"},
        {"receiver absent, name unknown", TypeOf<GuClipPlayer>(), nullptr, "Missing", "thisArg"},
        {"receiver destroyed", TypeOf<GuClipPlayer>(), dead, "Play", "thisArg"},
        {"name unknown", TypeOf<GuClipPlayer>(), player_, "Missing", "funcName"},
        {"name of another type's method", TypeOf<GuUnrelated>(), player_, "Play", "funcName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            auto task = GameUtils::Taskify(c.classType, c.funcName, c.thisArg, {std::string("idle")});
            ADD_FAILURE() << "no error";
        } catch (const engine::MissingArgumentError& e) {
            EXPECT_EQ(e.ParamName(), c.missing);
        }
    }
    EXPECT_TRUE(player_->journal.empty());
    // The reference still gives access to the destroyed component's journal, which shows that it
    // was not called.
    EXPECT_TRUE(dead->journal.empty());
}

// The receiver is present and the name exists on the given type, so the mismatch between the two
// is what fails.
TEST_F(GameUtilsTest, TaskifyRejectsAReceiverOfAnotherType) {
    auto other = node_->AddComponent<GuUnrelated>();
    EXPECT_THROW((void)GameUtils::Taskify(TypeOf<GuClipPlayer>(), "Rewind", other, {}), engine::ArgumentTypeError);
}

TEST_F(GameUtilsTest, TaskifyPassesTheGivenArgumentsThenTheCallback) {
    struct Case {
        std::string funcName;
        engine::ArgList args;
        std::string call;
    };
    // The 2.0 is a double while the method takes a float, so the argument is converted on the way.
    // It is journaled as 2.000000 because std::to_string prints six decimals.
    const std::vector<Case> cases = {
        {"Rewind", {}, "Rewind +cb"},
        {"Play", {std::string("burst")}, "Play burst +cb"},
        {"PlayWithSpeed", {std::string("fall"), 2.0}, "PlayWithSpeed fall 2.000000 +cb"},
    };
    for (const auto& c : cases) {
        player_->journal.clear();
        auto task = GameUtils::Taskify(TypeOf<GuClipPlayer>(), c.funcName, player_, c.args);
        EXPECT_EQ(player_->journal, std::vector<std::string>{c.call}) << c.funcName;
        EXPECT_TRUE(task.IsPending()) << c.funcName;
    }
}

TEST_F(GameUtilsTest, AnErrorFromTheMethodLeavesTaskifyAndEndsTheCallingFlow) {
    // Called outside a coroutine, Taskify lets the method's exception through to the caller. The
    // second half makes a call that fails inside a flow, where the flow itself fails.
    EXPECT_THROW((void)GameUtils::Taskify(TypeOf<GuClipPlayer>(), "Break", player_, {}), std::runtime_error);

    auto flow = PlayMissing(player_);
    ASSERT_TRUE(flow.IsFailed());
    EXPECT_NE(flow.GetError().As<engine::MissingArgumentError>(), nullptr);
}

TEST_F(GameUtilsTest, CallbackResultDecidesHowTheAwaitingFlowEnds) {
    const Error failure = Error::From(std::runtime_error("clip missing"));
    struct Case {
        const char* what;
        Error err;
        int res;
    };
    const std::vector<Case> cases = {
        {"success", {}, 7},
        {"failure", failure, SYSTEM_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FlowLog log;
        auto flow = PlayOnce(player_, &log);
        ASSERT_TRUE(flow.IsPending());
        // The flow runs to its end inside this call, so no frame is needed before the checks.
        player_->Finish(c.err, c.res);
        ASSERT_TRUE(flow.IsDone());
        if (c.err) {
            EXPECT_EQ(flow.GetError(), c.err);  // the very same error object
            // The step after the await is missing, so the error was thrown at the await and
            // skipped the rest of the body.
            EXPECT_EQ(log.steps, std::vector<std::string>{"start"});
        } else {
            EXPECT_EQ(flow.Result(), c.res);
        }
        EXPECT_EQ(log.destroyed, 1);
    }
}

TEST_F(GameUtilsTest, FlowResumesInsideTheCallbackInvocation) {
    FlowLog log;
    auto flow = PlayOnce(player_, &log);
    // The callback is taken out by hand so that the test can write a step on either side of the
    // call.
    StdCallback cb = std::exchange(player_->stored, nullptr);
    log.steps.push_back("before");
    cb({}, 3);
    log.steps.push_back("after");
    EXPECT_EQ(log.steps, (std::vector<std::string>{"start", "before", "resumed 3", "after"}));
}

TEST_F(GameUtilsTest, FlowMayStartTheNextOperationOnTheSameComponentFromInsideTheCallback) {
    auto flow = PlayTwice(player_);
    // Finish empties the slot before it invokes the callback. Clearing it afterwards would erase
    // the callback that the second clip stores during the call, and the flow would never end.
    player_->Finish({}, 1);
    // The second call stored its callback while the first one was running.
    EXPECT_EQ(player_->journal, (std::vector<std::string>{"Play a +cb", "Play b +cb"}));
    ASSERT_TRUE(player_->stored);
    player_->Finish({}, 2);
    ASSERT_TRUE(flow.IsDone());
    EXPECT_EQ(flow.Result(), 3);
}

TEST_F(GameUtilsTest, MethodThatAnswersAtOnceGivesAFinishedTask) {
    // Zero is a set value, as the optional is tested for presence and not for its content.
    player_->answerAtOnce = 0;
    auto task = GameUtils::Taskify(TypeOf<GuClipPlayer>(), "Rewind", player_, {});
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 0);
}

TEST_F(GameUtilsTest, UninvokedCallbackSuspendsTheFlowAndDroppingItAbandonsTheFlow) {
    FlowLog log;
    auto flow = PlayOnce(player_, &log);
    // Frames alone do not end the wait; the flow depends on the callback and has no timeout within
    // these ten frames.
    scene_.RunFrames(10);
    EXPECT_TRUE(flow.IsPending());
    EXPECT_EQ(log.destroyed, 0);

    // Releases the callback without calling it. The flow's locals are destroyed, and no "resumed"
    // step is added.
    player_->stored = nullptr;
    EXPECT_TRUE(flow.IsAbandoned());
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(log.steps, std::vector<std::string>{"start"});
}

TEST_F(GameUtilsTest, InvokeStdCallbackCallsOnlyAPresentCallback) {
    // The result type is written out because it cannot be deduced from nullptr.
    EXPECT_NO_THROW(GameUtils::InvokeStdCallback<int>(nullptr, Error::From(std::runtime_error("x")), 1));

    const Error err = Error::From(std::runtime_error("y"));
    std::vector<std::pair<Error, int>> calls;
    GameUtils::InvokeStdCallback<int>([&](const Error& e, int r) { calls.emplace_back(e, r); }, err, SYSTEM_ERROR);
    EXPECT_EQ(calls, (std::vector<std::pair<Error, int>>{{err, SYSTEM_ERROR}}));
}

TEST_F(GameUtilsTest, ErrorHandleLogsAndAlertsWithTheSameError) {
    const Error err = Error::From(std::logic_error("fragment setup"));
    {
        testing_support::LogCapture capture;
        EXPECT_NO_THROW(GameUtils::ErrorHandle(err));  // however many listen
        EXPECT_EQ(capture.lines, std::vector<std::string>{"[Utils ErrorHandle] " + err.FullText()});
    }

    std::vector<Error> alerts;
    int key = 0;
    const auto handler = EventFunc::Keyed(&key, [&](EventArgs* args) {
        // Inside the lambda a failed assertion leaves only the handler, but it keeps the lines
        // below from using a null map.
        ASSERT_NE(args, nullptr);
        EXPECT_EQ(args->size(), 1u);
        alerts.push_back(std::any_cast<Error>(args->at("error")));
    });
    Events::On(Events::EVENT_ERROR_ALERT, handler);
    GameUtils::ErrorHandle(err);
    // The handler captures locals of this test, so it must be removed before they go out of scope.
    Events::Off(Events::EVENT_ERROR_ALERT, handler);
    EXPECT_EQ(alerts, std::vector<Error>{err});
}

TEST_F(GameUtilsTest, RemoveAllChildDestroysTheChildrenAtTheEndOfTheFrame) {
    std::vector<Ref<engine::Node>> children;
    for (const char* name : {"a", "b", "c"}) children.push_back(engine::Node::Create(name, node_));
    const auto grandchild = engine::Node::Create("g", children[0]);

    GameUtils::RemoveAllChild(node_);
    // The children are only marked at this point: they are still attached and their references
    // still test true until the frame has run.
    EXPECT_EQ(node_->ChildCount(), 3u);
    for (const auto& c : children) EXPECT_TRUE(c);

    scene_.RunFrame();
    EXPECT_EQ(node_->ChildCount(), 0u);
    for (const auto& c : children) EXPECT_FALSE(c);
    // It was never a direct child of the cleared node, so it goes along with its parent. The node
    // itself and its component stay.
    EXPECT_FALSE(grandchild);
    EXPECT_TRUE(node_);
    EXPECT_TRUE(player_);
}

TEST_F(GameUtilsTest, RemoveAllChildOfAChildlessNodeDoesNothing) {
    GameUtils::RemoveAllChild(node_);
    scene_.RunFrame();
    EXPECT_TRUE(node_);
    EXPECT_EQ(scene_.Root()->ChildCount(), 1u);
}

TEST_F(GameUtilsTest, DestroyObjectDestroysTheSubtreeWithinTheCall) {
    const auto child = engine::Node::Create("child", node_);
    GameUtils::DestroyObject(node_);
    // No frame is run in between, unlike with RemoveAllChild. The references to the node, its
    // child and its component test false as soon as the call returns.
    EXPECT_FALSE(node_);
    EXPECT_FALSE(child);
    EXPECT_FALSE(player_);
    EXPECT_EQ(scene_.Root()->ChildCount(), 0u);
}
