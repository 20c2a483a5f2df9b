/*
 * Checks how the game chooses its language and how a change reaches the pictures on screen. The
 * locale variables give a system tag, the tag gives one of the codes en, cn or ft, and the
 * Language instance keeps that choice until it is reset. ChangeLanguage then emits an event with
 * the new code, and LanguageSprite components answer it by swapping their picture and showing or
 * hiding their node. The language instance, event handlers, resource root, sprite cache and audio
 * backend are shared by the process, so fixtures and tests put back what they set. Sprite tests
 * must choose the starting language before the first RunFrame, when the components first apply it.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScratchEnvironment.h"
#include "platform/app/SystemLanguage.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/content/Resources.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Clock.h"
#include "platform/ui/Image.h"
#include "platform/util/Log.h"
#include "services/Events.h"
#include "services/Language.h"
#include "services/LanguageSprite.h"
#include "services/SoundManager.h"

using namespace gemfall;
using testing_support::ScopedEnvVar;

namespace {

// The locale variables, restored after each test; the language instance is
// made afresh.
class SystemLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this the locale of the machine running the tests would decide the result.
        for (auto& v : vars_) v.Unset();
        Language::ResetInstance();
    }
    void TearDown() override { Language::ResetInstance(); }

    // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    ScopedEnvVar vars_[4] = {ScopedEnvVar("LANGUAGE"), ScopedEnvVar("LC_ALL"), ScopedEnvVar("LC_MESSAGES"),
                             ScopedEnvVar("LANG")};
};

// Every emission of eventLanguageChange, by its "language" argument.
class LanguageEvents {
public:
    LanguageEvents() { Events::On(Events::EVENT_LANGUAGE_CHANGE, Handler()); }
    ~LanguageEvents() { Events::Off(Events::EVENT_LANGUAGE_CHANGE, Handler()); }
    // The handler is registered under this object's address. A copy would have another address,
    // and its destructor would try to remove a handler that was never added.
    LanguageEvents(const LanguageEvents&) = delete;
    LanguageEvents& operator=(const LanguageEvents&) = delete;

    std::vector<std::string> seen;

private:
    // Called once to subscribe and again to unsubscribe, each time building a new lambda. Lambdas
    // cannot be compared, so the `this` key is what lets Off find the handler that On added.
    EventFunc Handler() {
        return EventFunc::Keyed(this, [this](EventArgs* args) {
            // The cast needs the argument to be exactly a std::string; a string literal in the
            // event would throw bad_any_cast.
            seen.push_back(args ? std::any_cast<std::string>(args->at("language")) : "<none>");
        });
    }
};

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
    }
    void TearDown() override {
        Language::ResetInstance();
    }

    testing_support::LogCapture log_;
};

}  // namespace

TEST_F(SystemLanguageTest, EnvironmentGivesTheTagAndTheGameLanguage) {
    using V = std::optional<std::string>;
    struct Case {
        // No value means that the variable is unset, which is a different case from one set to the
        // empty string.
        V language, lcAll, lcMessages, lang;
        std::string tag;
        // TW, HK, MO and Hant give "ft"; CN, SG and Hans give "cn"; the rest give "en", including
        // a bare "zh" and a region such as US.
        std::string code;
    };
    // The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and empty, C and POSIX values are passed
    // over. In the row with ":zh_TW", the first entry of LANGUAGE is empty, so the whole variable
    // is skipped; C.UTF-8 counts as C, and LC_MESSAGES wins with zh-HK. Encodings and modifiers
    // are cut off, and letter case is normalised, as ZH_tw shows. A script outranks a region:
    // zh_Hans_HK is "cn", although HK alone means "ft".
    const std::vector<Case> cases = {
        {{}, {}, {}, {}, "", "en"},
        {{}, {}, {}, V("de_DE.UTF-8"), "de-DE", "en"},
        {V("zh_TW.UTF-8:en"), V("de_DE"), {}, V("fr_FR"), "zh-TW", "ft"},
        {V(""), V("C"), V("POSIX"), V("zh_CN.UTF-8"), "zh-CN", "cn"},
        {V(":zh_TW"), V("C.UTF-8"), V("zh_HK.Big5"), V("en_US"), "zh-HK", "ft"},
        {{}, V("zh_SG.GB2312"), V("en_GB"), {}, "zh-SG", "cn"},
        {V("zh_MO"), {}, {}, {}, "zh-MO", "ft"},
        {V("zh_Hans"), {}, {}, {}, "zh-Hans", "cn"},
        {V("zh-Hant-TW"), {}, {}, {}, "zh-Hant-TW", "ft"},
        {V("zh_Hans_HK"), {}, {}, {}, "zh-Hans-HK", "cn"},
        {V("ZH_tw"), {}, {}, {}, "zh-TW", "ft"},
        {{}, {}, {}, V("zh"), "zh", "en"},
        {{}, {}, {}, V("zh_US.UTF-8"), "zh-US", "en"},
        {{}, {}, {}, V("en_US.UTF-8"), "en-US", "en"},
        {{}, {}, {}, V("sr_RS@latin"), "sr-RS", "en"},
        {{}, {}, {}, V("es_419"), "es-419", "en"},
        {{}, {}, {}, V("C"), "", "en"},
    };
    for (const Case& c : cases) {
        const V values[4] = {c.language, c.lcAll, c.lcMessages, c.lang};
        // Each variable is either set or unset on each pass, so nothing carries over from the case
        // before.
        for (int i = 0; i < 4; ++i) {
            if (values[i])
                vars_[i].Set(*values[i]);
            else
                vars_[i].Unset();
        }
        const std::string where = "LANGUAGE=" + c.language.value_or("-") + " LC_ALL=" + c.lcAll.value_or("-") +
                                  " LC_MESSAGES=" + c.lcMessages.value_or("-") + " LANG=" + c.lang.value_or("-");
        EXPECT_EQ(engine::SystemLanguage(), c.tag) << where;
        // The instance would otherwise keep the language of the previous case.
        Language::ResetInstance();
        EXPECT_EQ(Language::Instance().GetCurrentLanguage(), c.code) << where;
    }
}

TEST_F(SystemLanguageTest, TheLanguageIsTakenOnceUntilReset) {
    // Index 3 is LANG, the last variable in the order. It decides here because SetUp has unset the
    // other three.
    vars_[3].Set("zh_TW.UTF-8");
    EXPECT_EQ(Language::Instance().languageType, LANGUAGE_TYPE::FT);
    // The instance already exists, so the new value goes unnoticed until ResetInstance; de_DE then
    // falls back to English.
    vars_[3].Set("de_DE.UTF-8");
    EXPECT_EQ(Language::Instance().languageType, LANGUAGE_TYPE::FT);
    Language::ResetInstance();
    EXPECT_EQ(Language::Instance().languageType, LANGUAGE_TYPE::EN);
}

TEST_F(SystemLanguageTest, AChosenLanguageStandsAgainstTheSystemOne) {
    vars_[3].Set("zh_TW.UTF-8");
    // Comes before the first Instance call of the test. Left to itself, the instance would take FT
    // from LANG.
    Language::UseLanguage(LANGUAGE_TYPE::CN);
    EXPECT_EQ(Language::Instance().languageType, LANGUAGE_TYPE::CN);
    struct Case {
        const char* code;
        std::optional<LANGUAGE_TYPE> type;
    };
    // Codes must match exactly: upper case, the tag "zh" and an empty text all give no value,
    // rather than a default language.
    for (const Case& c : {Case{"en", LANGUAGE_TYPE::EN}, Case{"cn", LANGUAGE_TYPE::CN}, Case{"ft", LANGUAGE_TYPE::FT},
                          Case{"zh", std::nullopt}, Case{"EN", std::nullopt}, Case{"", std::nullopt}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Language::FromCode(c.code), c.type);
    }
}

TEST_F(LanguageTest, ChangeLanguageAnnouncesRealChangesOnly) {
    // A separate object, not the shared instance; its changes are still announced through the
    // common events.
    Language language(LANGUAGE_TYPE::EN);
    LanguageEvents events;
    language.ChangeLanguage(LANGUAGE_TYPE::EN);
    EXPECT_TRUE(events.seen.empty());

    // An unknown value is logged and dropped: the language stays EN and no event goes out.
    language.ChangeLanguage(static_cast<LANGUAGE_TYPE>(7));
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(language.languageType, LANGUAGE_TYPE::EN);
    // The whole log is compared, so this also shows that choosing the current language again
    // logged nothing.
    EXPECT_EQ(log_.Texts(), (std::vector<std::string>{"错误的语言类型 7"}));

    language.ChangeLanguage(LANGUAGE_TYPE::FT);
    EXPECT_EQ(language.GetCurrentLanguage(), "ft");
    EXPECT_EQ(events.seen, (std::vector<std::string>{"ft"}));
}

TEST_F(LanguageTest, ClickingThreeTimesGoesRoundWithAClickEachTime) {
    auto backend = std::make_shared<engine::NullAudioBackend>();
    engine::Audio::SetBackend(backend);
    testing_support::ScratchDir root;
    std::filesystem::create_directories(root.Path() / "Audio");
    // Plain text serves as the clip, since the test counts play requests on the null backend and
    // needs no sound.
    std::ofstream(root.Path() / "Audio" / "button.ogg") << "clip";
    engine::Resources::SetRoot(root.Path());

    struct Case {
        LANGUAGE_TYPE start;
        std::vector<std::string> emitted;
    };
    const std::vector<Case> cases = {
        {LANGUAGE_TYPE::CN, {"en", "ft", "cn"}},
        {LANGUAGE_TYPE::EN, {"ft", "cn", "en"}},
        {LANGUAGE_TYPE::FT, {"cn", "en", "ft"}},
    };
    // The first pass has no SoundManager in the scene: clicks must still change the language, only
    // without a play request.
    for (const bool withSound : {false, true}) {
        engine::Scene scene(std::make_unique<engine::ManualClock>());
        if (withSound) {
            auto node = engine::Node::Create("Sound");
            node->AddComponent<engine::AudioSource>();
            node->AddComponent<engine::AudioSource>();
            node->AddComponent<SoundManager>();
            node->SetParent(scene.Root());
        }
        for (const Case& c : cases) {
            // The backend lives through all cases, so its list is emptied to make the 3 requests
            // below belong to this one.
            backend->ClearRequests();
            Language language(c.start);
            LanguageEvents events;
            // The round is cn, en, ft and back to cn, so three clicks end where they began. From
            // EN the events are ft, cn, en.
            for (int i = 0; i < 3; ++i) language.OnClickChangeLanguage();
            EXPECT_EQ(language.languageType, c.start);
            EXPECT_EQ(events.seen, c.emitted);
            EXPECT_EQ(backend->RequestsOf(engine::NullAudioBackend::Op::PlayEffect).size(), withSound ? 3u : 0u);
        }
    }
    // The fixture's TearDown resets only the language, so the backend and resource root are put
    // back here. The checks above are EXPECTs, which do not leave the test early.
    engine::Audio::SetBackend(nullptr);
    engine::Resources::SetRoot({});
}

namespace {

// A scratch assets root with picture variants "Image/<lan>/<name>.png" whose
// widths tell them apart, and a scene whose first frame starts the sprites.
class LanguageSpriteTest : public ::testing::Test {
protected:
    static constexpr int kCnWidth = 4, kEnWidth = 6, kFtWidth = 8;

    void SetUp() override {
        engine::Resources::SetRoot(root_.Path());
        // The cache outlasts a test, while each test writes the same picture names into its own
        // directory, so old entries must go.
        engine::SpriteLibrary::ClearCache();
        WritePng("cn/title", kCnWidth);
        WritePng("en/title", kEnWidth);
        WritePng("ft/title", kFtWidth);
        WritePng("cn/only_cn", kCnWidth);
        // Despite its name, this picture exists only for ft. Both cn and en find no variant of it.
        WritePng("ft/only_cn_ft", kFtWidth);
        Language::ResetInstance();
    }
    void TearDown() override {
        nodes_.clear();
        engine::SpriteLibrary::ClearCache();
        engine::Resources::SetRoot({});
        Language::ResetInstance();
    }

    // Returns void because the ASSERT macros leave the function with a plain return.
    void WritePng(const std::string& path, int width) {
        const auto file = root_.Path() / "Image" / (path + ".png");
        std::filesystem::create_directories(file.parent_path());
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, 2, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        SDL_FillRect(surface, nullptr, 0xFF00FFFF);
        const int saved = IMG_SavePNG(surface, file.string().c_str());
        // Freed before the result is checked, since a failing ASSERT would return and leak the
        // surface.
        SDL_FreeSurface(surface);
        ASSERT_EQ(saved, 0) << IMG_GetError();
    }

    // Writes the field directly, so no event goes out: the sprites find the language already in
    // place, as at a normal start.
    static void SetDeviceLanguage(LANGUAGE_TYPE type) { Language::Instance().languageType = type; }

    // Stands for the picture set in the editor: a name for the variant lookup and a width of 1,
    // which none of the variants has.
    static engine::SpritePtr Authored(const std::string& name) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = name;
        s->rect = {0, 0, 1, 1};
        return s;
    }

    // A node under the scene root with a canvas image showing `picture`.
    std::pair<engine::Ref<engine::Image>, engine::Ref<LanguageSprite>> ImageNode(const std::string& picture,
                                                                                 bool enActive = true) {
        auto node = engine::Node::Create(picture, scene_.Root());
        nodes_.push_back(node);
        auto image = node->AddComponent<engine::Image>();
        image->sprite = Authored(picture);
        auto ls = node->AddComponent<LanguageSprite>();
        // Set after the component is added but before the first frame, which is when it is first
        // applied.
        ls->enActive = enActive;
        return {image, ls};
    }

    // Members are destroyed in reverse order, so the nodes and the scene go before the scratch
    // directory.
    testing_support::ScratchDir root_;
    engine::Scene scene_{std::make_unique<engine::ManualClock>()};
    std::vector<engine::Ref<engine::Node>> nodes_;
};

// A missing sprite gives -1, which matches none of the widths, so a check fails with a message
// instead of reading through a null pointer.
float Width(const engine::SpritePtr& s) {
    return s ? s->rect.w : -1;
}

}  // namespace

TEST_F(LanguageSpriteTest, FirstFrameShowsTheDeviceLanguagesVariantOverTheAuthoredPicture) {
    SetDeviceLanguage(LANGUAGE_TYPE::FT);
    auto [image, ls] = ImageNode("title");
    const auto authored = image->sprite;
    EXPECT_EQ(image->overrideSprite, nullptr);  // not before its first frame
    scene_.RunFrame();
    // The image's own sprite stays the same object; the variant goes into overrideSprite, which
    // leaves the authored name at hand for the next lookup.
    EXPECT_EQ(image->sprite, authored);
    ASSERT_NE(image->overrideSprite, nullptr);
    EXPECT_EQ(image->overrideSprite->name, "title");
    EXPECT_EQ(Width(image->overrideSprite), kFtWidth);

    // Later changes look the authored name up again.
    Language::Instance().ChangeLanguage(LANGUAGE_TYPE::CN);
    // No frame runs in between: the picture is swapped by the event before ChangeLanguage returns.
    EXPECT_EQ(Width(image->overrideSprite), kCnWidth);
    EXPECT_EQ(image->sprite, authored);
    EXPECT_EQ(Width(ls->GetLanguageSpr(authored)), kCnWidth);
    // An authored picture without a name, or with a name no file was written for, gives null and
    // not some other language's picture.
    EXPECT_EQ(ls->GetLanguageSpr(Authored("")), nullptr);
    EXPECT_EQ(ls->GetLanguageSpr(Authored("only_ft")), nullptr);
}

TEST_F(LanguageSpriteTest, SpriteRendererTakesTheVariantAsItsSprite) {
    SetDeviceLanguage(LANGUAGE_TYPE::EN);
    auto node = engine::Node::Create("Renderer", scene_.Root());
    nodes_.push_back(node);
    auto renderer = node->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = Authored("title");
    node->AddComponent<LanguageSprite>();
    scene_.RunFrame();
    ASSERT_NE(renderer->sprite, nullptr);
    EXPECT_EQ(renderer->sprite->name, "title");
    EXPECT_EQ(Width(renderer->sprite), kEnWidth);
    // The authored sprite is no longer in the renderer by now, yet this change must still find the
    // variants of "title".
    Language::Instance().ChangeLanguage(LANGUAGE_TYPE::FT);
    EXPECT_EQ(Width(renderer->sprite), kFtWidth);
}

TEST_F(LanguageSpriteTest, MissingVariantKeepsThePictureAndStillChecksVisibility) {
    struct Case {
        std::string picture;
        bool withImage;
    };
    SetDeviceLanguage(LANGUAGE_TYPE::EN);
    // Three ways to have no English variant: a picture that exists only in cn, a picture without a
    // name, and a node without an image.
    const std::vector<Case> cases = {{"only_cn", true}, {"", true}, {"none", false}};
    for (const Case& c : cases) {
        auto node = engine::Node::Create("n", scene_.Root());
        nodes_.push_back(node);
        engine::Ref<engine::Image> image;
        if (c.withImage) {
            image = node->AddComponent<engine::Image>();
            image->sprite = Authored(c.picture);
        }
        // The node must be hidden in all three cases, so visibility may not depend on whether a
        // picture was found.
        node->AddComponent<LanguageSprite>()->enActive = false;
        scene_.RunFrame();
        EXPECT_FALSE(node->ActiveSelf()) << c.picture;
        if (image) {
            EXPECT_EQ(image->overrideSprite, nullptr) << c.picture;
            EXPECT_EQ(image->sprite->name, c.picture);
        }
    }
}

TEST_F(LanguageSpriteTest, NodeHiddenInEnglishIsShownWhenTheLanguageTurnsChinese) {
    SetDeviceLanguage(LANGUAGE_TYPE::EN);
    auto [image, ls] = ImageNode("title", /*enActive=*/false);
    auto [keptImage, kept] = ImageNode("only_cn_ft");
    // This node is visible in English and Chinese and hides only in FT, the opposite course to the
    // first node.
    kept->ftActive = false;
    scene_.RunFrame();
    EXPECT_FALSE(ls->GetNode()->ActiveSelf());
    EXPECT_TRUE(kept->GetNode()->ActiveSelf());

    // The first node is inactive at this point and must still receive the event; if hiding it
    // ended its subscription, it could never come back.
    Language::Instance().ChangeLanguage(LANGUAGE_TYPE::CN);
    EXPECT_TRUE(ls->GetNode()->ActiveSelf());
    EXPECT_EQ(Width(image->overrideSprite), kCnWidth);
    EXPECT_EQ(keptImage->overrideSprite, nullptr);  // no cn variant

    Language::Instance().ChangeLanguage(LANGUAGE_TYPE::FT);
    EXPECT_FALSE(kept->GetNode()->ActiveSelf());
    // Hidden by the same event, the node still gets its 8-wide picture, so it is right whenever it
    // is shown again.
    EXPECT_EQ(Width(keptImage->overrideSprite), kFtWidth);

    // An unknown code leaves pictures and visibility alone.
    EventArgs args{{"language", std::string("de")}};
    // Emitted by hand, because ChangeLanguage refuses unknown languages. Everything stays as FT
    // left it, including the title's width of 8.
    Events::Emit(Events::EVENT_LANGUAGE_CHANGE, &args);
    EXPECT_TRUE(ls->GetNode()->ActiveSelf());
    EXPECT_FALSE(kept->GetNode()->ActiveSelf());
    EXPECT_EQ(Width(image->overrideSprite), kFtWidth);
}
