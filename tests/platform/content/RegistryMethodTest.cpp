/*
 * Registers a component with a private method, looks the method up by name and calls it with
 * loosely typed arguments, checking both the conversions and the errors.
 */
#include <gtest/gtest.h>

#include "platform/content/ArgCast.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"

using namespace engine;

namespace {
enum class Colour { Red = 0, Blue = 1 };

class Painter : public Component {
    GEMFALL_COMPONENT(Painter, Component)
public:
    std::string last;
    Colour colour = Colour::Red;
    float scale = 0;

private:
    void Paint(std::string what, Colour c, float s) {
        last = what;
        colour = c;
        scale = s;
    }
};

// Taking the address of a private method is allowed here because Reflect is itself a member of
// Painter.
void Painter::Reflect(TypeBuilder<Painter>& t) { t.Method("Paint", &Painter::Paint); }
GEMFALL_REGISTER_COMPONENT(Painter)
}  // namespace

TEST(RegistryMethods, PrivateMethodIsCalledWithConvertedArguments) {
    const TypeInfo* t = Registry::Instance().Find("Painter");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TypeOf<Painter>(), t);
    auto node = Node::Create("n");
    auto p = node->AddComponent<Painter>();
    EXPECT_EQ(p->Type(), t);
    const MethodInfo* m = t->FindMethod("Paint");
    ASSERT_NE(m, nullptr);
    // The integer 1 becomes Colour::Blue, and the double 2.5 becomes a float.
    ArgList args{"brush", 1, 2.5};
    m->invoke(*p, args);
    EXPECT_EQ(p->last, "brush");
    EXPECT_EQ(p->colour, Colour::Blue);
    EXPECT_FLOAT_EQ(p->scale, 2.5f);

    ArgList bad{std::string("x"), std::string("not a colour"), 1.0f};
    EXPECT_THROW(m->invoke(*p, bad), ArgumentTypeError);
    // One argument for three parameters raises the same error type as a failed conversion.
    ArgList shortList{std::string("x")};
    EXPECT_THROW(m->invoke(*p, shortList), ArgumentTypeError);
}
