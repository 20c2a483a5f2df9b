/*
 * Checks the process-wide event lists: how handlers compare, in what order they run, and what
 * happens when a handler throws, changes a list, emits again or belongs to a destroyed component.
 * Most tests subscribe Listener objects that write to one journal, emit an event and compare the
 * journal with the expected calls. The lists outlive a test, so the fixture derives event names
 * from the test's name. Handlers refer to their receiver by address, so a Listener has to stay in
 * place while events it is subscribed to are emitted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/Error.h"
#include "platform/core/Scene.h"
#include "services/Events.h"

using namespace gemfall;

namespace {

// Records every call in a shared journal as "<id>.<operation>", then runs an
// optional extra behaviour.
struct Listener {
    std::vector<std::string>* journal;
    std::string id;
    // May be empty. Tests set it after building the listener, even after subscribing it, because
    // Record looks it up at each call.
    std::function<void(EventArgs*)> extra;
    // Keeps the pointers for comparison, null ones included. The maps belong to the emitting test.
    std::vector<EventArgs*> seen;

    void OnA(EventArgs* args) { Record("a", args); }
    void OnB(EventArgs* args) { Record("b", args); }
    // Being const it cannot add to seen, so it writes to the journal directly.
    void OnConst(EventArgs*) const { journal->push_back(id + ".const"); }

private:
    // The call is noted before the extra behaviour runs, so a handler that throws or changes the
    // list still appears in the journal.
    void Record(const std::string& op, EventArgs* args) {
        journal->push_back(id + "." + op);
        seen.push_back(args);
        if (extra) extra(args);
    }
};

struct Base {
    virtual ~Base() = default;
    int calls = 0;
    void OnBase(EventArgs*) { ++calls; }
};
// The virtual destructor and the member give this type a size of its own, so the Base part that
// follows it in Derived cannot share its address.
struct Padding {
    virtual ~Padding() = default;
    long pad = 0;
};
// Base is not the first subobject, so its address differs from the derived one.
struct Derived : Padding, Base {};

struct ListeningComponent : engine::Component {
    // Points to a counter in the test, which can still be read once the component is gone.
    int* calls = nullptr;
    explicit ListeningComponent(int* c) : calls(c) {}
    void OnEvent(EventArgs*) { ++*calls; }
};

// Each test walks its own event name, so lists left by other tests never meet.
class EventsTest : public ::testing::Test {
protected:
    // Not const, because the test that walks several cases gives each case its own name.
    std::string name_ = std::string("test.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Built from name_, so it has to be declared after it.
    const std::string other_ = name_ + ".other";
    std::vector<std::string> journal_;

    Listener Make(std::string id) { return Listener{&journal_, std::move(id), {}, {}}; }
    // Returns the calls of this emission alone and leaves the journal empty. If Emit throws, the
    // exchange is not reached and journal_ keeps the calls made up to then, which the tests of
    // failing walks rely on.
    std::vector<std::string> EmitAndTake(EventArgs* args = nullptr) {
        journal_.clear();
        Events::Emit(name_, args);
        return std::exchange(journal_, {});
    }
};

using Journal = std::vector<std::string>;

}  // namespace

// Equality is what Off uses to find an entry, so a handler built afresh must equal the one that
// was subscribed.
TEST(EventFuncTest, EqualityIsSameReceiverAndSameOperation) {
    std::vector<std::string> journal;
    Listener x{&journal, "x", {}, {}};
    Listener y{&journal, "y", {}, {}};
    Derived d;
    int keyA = 0;
    int keyB = 0;
    struct Case {
        const char* what;
        EventFunc a;
        EventFunc b;
        bool equal;
    };
    // For keyed handlers the key alone decides, since the lambdas in the "same key" case are of
    // different types. The derived and base pointers hold different addresses yet must compare
    // equal. A key never matches a receiver, even at the same address.
    const std::vector<Case> cases = {
        {"separately made, same receiver and operation", EventFunc::Of(&x, &Listener::OnA),
         EventFunc::Of(&x, &Listener::OnA), true},
        {"same receiver, other operation", EventFunc::Of(&x, &Listener::OnA), EventFunc::Of(&x, &Listener::OnB),
         false},
        {"other receiver, same operation", EventFunc::Of(&x, &Listener::OnA), EventFunc::Of(&y, &Listener::OnA),
         false},
        {"const operation", EventFunc::Of(&x, &Listener::OnConst), EventFunc::Of(&x, &Listener::OnConst), true},
        {"derived and base pointer to one object", EventFunc::Of(&d, &Base::OnBase),
         EventFunc::Of(static_cast<Base*>(&d), &Base::OnBase), true},
        {"same key", EventFunc::Keyed(&keyA, [](EventArgs*) {}), EventFunc::Keyed(&keyA, [](EventArgs*) {}), true},
        {"other key", EventFunc::Keyed(&keyA, [](EventArgs*) {}), EventFunc::Keyed(&keyB, [](EventArgs*) {}), false},
        {"key equal to a receiver's address", EventFunc::Keyed(&x, [](EventArgs*) {}),
         EventFunc::Of(&x, &Listener::OnA), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // Compared both ways round, as equality must not depend on which side is the stored entry.
        EXPECT_EQ(c.b == c.a, c.equal) << c.what;
    }
    EXPECT_THROW(EventFunc::Of(static_cast<Listener*>(nullptr), &Listener::OnA), engine::MissingArgumentError);
}

// The list is not a set: two equal entries give two calls, and each Off takes away one of them.
TEST_F(EventsTest, HandlerAddedTwiceRunsTwiceAndEachOffRemovesOne) {
    auto a = Make("a");
    Events::On(name_, EventFunc::Of(&a, &Listener::OnA));
    Events::On(name_, EventFunc::Of(&a, &Listener::OnA));
    EXPECT_EQ(EmitAndTake(), (Journal{"a.a", "a.a"}));

    Events::Off(name_, EventFunc::Of(&a, &Listener::OnA));  // a fresh, equal handler
    EXPECT_EQ(EmitAndTake(), (Journal{"a.a"}));
    Events::Off(name_, EventFunc::Of(&a, &Listener::OnA));
    EXPECT_EQ(EmitAndTake(), Journal{});
}

TEST_F(EventsTest, OffRemovesOnlyTheFirstEqualEntry) {
    auto a = Make("a");
    auto b = Make("b");
    Events::On(name_, EventFunc::Of(&a, &Listener::OnA));
    Events::On(name_, EventFunc::Of(&b, &Listener::OnA));
    Events::On(name_, EventFunc::Of(&a, &Listener::OnA));
    Events::On(name_, EventFunc::Of(&a, &Listener::OnB));

    // The list is a.a, b.a, a.a, a.b. Removing the first a.a leaves b.a, a.a, a.b, while removing
    // the later one would have put a.a in front.
    Events::Off(name_, EventFunc::Of(&a, &Listener::OnA));
    EXPECT_EQ(EmitAndTake(), (Journal{"b.a", "a.a", "a.b"}));
}

// Receiver a is subscribed second and fourth with others in between, so grouping the calls by
// receiver would change the journal.
TEST_F(EventsTest, HandlersRunInSubscriptionOrderAcrossReceivers) {
    auto a = Make("a");
    auto b = Make("b");
    auto c = Make("c");
    Events::On(name_, EventFunc::Of(&b, &Listener::OnA));
    Events::On(name_, EventFunc::Of(&a, &Listener::OnB));
    Events::On(name_, EventFunc::Of(&c, &Listener::OnA));
    Events::On(name_, EventFunc::Of(&a, &Listener::OnA));
    EXPECT_EQ(EmitAndTake(), (Journal{"b.a", "a.b", "c.a", "a.a"}));
}

TEST_F(EventsTest, AbsentMapReachesEveryHandlerAsNull) {
    auto a = Make("a");
    auto b = Make("b");
    Events::On(name_, EventFunc::Of(&a, &Listener::OnA));
    Events::On(name_, EventFunc::Of(&b, &Listener::OnA));
    EventArgs present;
    Events::Emit(name_, &present);  // first with a map, so a stale pointer would show
    Events::Emit(name_);
    EXPECT_EQ(a.seen, (std::vector<EventArgs*>{&present, nullptr}));
    EXPECT_EQ(b.seen, (std::vector<EventArgs*>{&present, nullptr}));
}

TEST_F(EventsTest, AllHandlersShareOneMapSoChangesReachLaterHandlers) {
    auto first = Make("first");
    first.extra = [](EventArgs* args) { (*args)["num"] = 5; };
    int seenNum = 0;
    auto second = Make("second");
    // The cast needs the exact stored type, so the value has to be an int in both places.
    second.extra = [&](EventArgs* args) { seenNum = std::any_cast<int>(args->at("num")); };
    Events::On(name_, EventFunc::Of(&first, &Listener::OnA));
    Events::On(name_, EventFunc::Of(&second, &Listener::OnA));

    EventArgs args{{"num", 1}};
    Events::Emit(name_, &args);
    EXPECT_EQ(seenNum, 5);
    // The caller's own map carries the change too, because handlers get a pointer to it and not a
    // copy.
    EXPECT_EQ(std::any_cast<int>(args.at("num")), 5);
}

TEST_F(EventsTest, ThrowingHandlerStopsTheWalkAndTheNextEmitStartsFromTheFirst) {
    auto a = Make("a");
    auto b = Make("b");
    auto c = Make("c");
    bool fail = true;
    b.extra = [&](EventArgs*) {
        // The exchange clears the flag as it reads it, so b throws on the first emission and
        // behaves on the second.
        if (std::exchange(fail, false)) throw std::runtime_error("handler failed");
    };
    for (Listener* l : {&a, &b, &c}) Events::On(name_, EventFunc::Of(l, &Listener::OnA));

    EXPECT_THROW(Events::Emit(name_), std::runtime_error);
    // The handler's exception reaches the caller, and c was not called. The next emission begins
    // again at a, neither resuming at c nor dropping b.
    EXPECT_EQ(journal_, (Journal{"a.a", "b.a"}));
    EXPECT_EQ(EmitAndTake(), (Journal{"a.a", "b.a", "c.a"}));
}

// Changing a list while it is being walked lets the current handler finish, then makes Emit throw
// before the next one is called. The change itself stays in effect.
TEST_F(EventsTest, ChangingTheEmittedListIsDetectedAtTheNextStep) {
    using Change = std::function<void(const std::string& name, Listener (&)[3])>;
    struct Case {
        const char* what;
        size_t changer;  // which of the three handlers changes the list
        Change change;
        Journal called;  // before the walk stops
        Journal after;   // the next emission, with the change in effect
    };
    // In the last case all three handlers have run when the list changes, and Emit still throws,
    // so the check is also made on the step past the last entry.
    const std::vector<Case> cases = {
        {"subscribing another", 0,
         [](const std::string& n, Listener(&l)[3]) { Events::On(n, EventFunc::Of(&l[2], &Listener::OnB)); },
         {"0.a"}, {"0.a", "1.a", "2.a", "2.b"}},
        {"unsubscribing a later one", 0,
         [](const std::string& n, Listener(&l)[3]) { Events::Off(n, EventFunc::Of(&l[2], &Listener::OnA)); },
         {"0.a"}, {"0.a", "1.a"}},
        {"unsubscribing itself", 1,
         [](const std::string& n, Listener(&l)[3]) { Events::Off(n, EventFunc::Of(&l[1], &Listener::OnA)); },
         {"0.a", "1.a"}, {"0.a", "2.a"}},
        {"the last handler unsubscribing an earlier one", 2,
         [](const std::string& n, Listener(&l)[3]) { Events::Off(n, EventFunc::Of(&l[0], &Listener::OnA)); },
         {"0.a", "1.a", "2.a"}, {"1.a", "2.a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate name gives each case a list of its own.
        name_ = std::string("test.walked.") + c.what;
        Listener l[3] = {Make("0"), Make("1"), Make("2")};
        // Installed before subscribing but run only from inside the walk, when the changer is
        // called.
        l[c.changer].extra = [&](EventArgs*) { c.change(name_, l); };
        for (auto& each : l) Events::On(name_, EventFunc::Of(&each, &Listener::OnA));

        EXPECT_THROW(EmitAndTake(), engine::InvalidOperationError);
        // EmitAndTake threw before emptying the journal, so it still holds the calls of the broken
        // walk.
        EXPECT_EQ(journal_, c.called);

        // Without this the second emission would change the list again and throw as well.
        l[c.changer].extra = nullptr;
        EXPECT_EQ(EmitAndTake(), c.after);
        // The listeners end with this iteration, so their entries must go. Some are already gone
        // through the change under test, and Off ignores those.
        for (auto& each : l) {
            Events::Off(name_, EventFunc::Of(&each, &Listener::OnA));
            Events::Off(name_, EventFunc::Of(&each, &Listener::OnB));
        }
    }
}

// Only the list being walked is protected. Adding lists, shortening another one, or an Off that
// finds nothing in the current list must not break the walk.
TEST_F(EventsTest, ChangingOtherListsDuringAnEmissionIsAllowed) {
    auto a = Make("a");
    auto b = Make("b");
    auto late = Make("late");
    auto existing = Make("existing");
    Events::On(other_, EventFunc::Of(&existing, &Listener::OnA));
    a.extra = [&](EventArgs*) {
        // Many new names, so a table that moved its lists would show it.
        for (int i = 0; i < 64; ++i)
            Events::On(name_ + ".new" + std::to_string(i), EventFunc::Of(&late, &Listener::OnA));
        Events::Off(other_, EventFunc::Of(&existing, &Listener::OnA));
        Events::Off(name_, EventFunc::Of(&late, &Listener::OnB));  // not registered here: no change
    };
    Events::On(name_, EventFunc::Of(&a, &Listener::OnA));
    Events::On(name_, EventFunc::Of(&b, &Listener::OnA));

    EXPECT_EQ(EmitAndTake(), (Journal{"a.a", "b.a"}));
    a.extra = nullptr;
    // The only handler of this list was removed during the walk, so this adds nothing. The journal
    // was emptied above, so the single entry comes from the last of the 64 new names.
    Events::Emit(other_);
    Events::Emit(name_ + ".new63");
    EXPECT_EQ(journal_, (Journal{"late.a"}));
}

TEST_F(EventsTest, HandlerMayEmitTheSameEventAgain) {
    auto a = Make("a");
    int depth = 0;
    a.extra = [&](EventArgs*) {
        // The first and second calls emit again and the third stops, which gives three calls in
        // all. A nested walk does not count as a change to the list.
        if (++depth < 3) Events::Emit(name_);
    };
    Events::On(name_, EventFunc::Of(&a, &Listener::OnA));
    EXPECT_EQ(EmitAndTake(), (Journal{"a.a", "a.a", "a.a"}));
}

TEST_F(EventsTest, UnknownNamesAndUnregisteredHandlersAreSilent) {
    auto a = Make("a");
    EXPECT_NO_THROW(Events::Emit(name_));
    EXPECT_NO_THROW(Events::Off(name_, EventFunc::Of(&a, &Listener::OnA)));

    Events::On(name_, EventFunc::Of(&a, &Listener::OnA));
    Events::Off(name_, EventFunc::Of(&a, &Listener::OnB));
    EXPECT_EQ(EmitAndTake(), (Journal{"a.a"}));

    Events::Off(name_, EventFunc::Of(&a, &Listener::OnA));
    EXPECT_NO_THROW(Events::Emit(name_));  // the list stays, empty
    EXPECT_EQ(journal_, Journal{});
}

TEST_F(EventsTest, KeyedHandlerIsCalledAndRemovedByItsKey) {
    int key = 0;
    int calls = 0;
    Events::On(name_, EventFunc::Keyed(&key, [&](EventArgs*) { ++calls; }));
    Events::Emit(name_);
    // The lambda differs from the subscribed one; the key alone finds the entry.
    Events::Off(name_, EventFunc::Keyed(&key, [](EventArgs*) {}));
    Events::Emit(name_);
    EXPECT_EQ(calls, 1);
}

// Covers two kinds of dead receiver: one whose memory is held by a reference and one whose last
// reference in the test is dropped. Neither may be called.
TEST_F(EventsTest, DestroyedComponentReceiverIsSkippedEvenAfterItsMemoryIsGone) {
    engine::Scene scene(std::make_unique<engine::ManualClock>());
    int calls = 0;
    auto node = engine::Node::Create("listener", scene.Root());
    auto kept = node->AddComponent<ListeningComponent>(&calls);  // dead but still referenced
    auto freed = node->AddComponent<ListeningComponent>(&calls);
    Events::On(name_, EventFunc::Of(kept.Get(), &ListeningComponent::OnEvent));
    Events::On(name_, EventFunc::Of(freed.Get(), &ListeningComponent::OnEvent));
    Events::Emit(name_);
    EXPECT_EQ(calls, 2);

    engine::Node::DestroyImmediate(node);
    // The node and the second component give up their references here, so that component is not
    // kept alive by the test. The first one stays referenced through kept.
    node.Reset();
    freed.Reset();
    Events::Emit(name_);
    EXPECT_EQ(calls, 2);

    Events::Off(name_, EventFunc::Of(kept.Get(), &ListeningComponent::OnEvent));
}
