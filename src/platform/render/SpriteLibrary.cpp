#include "platform/render/SpriteLibrary.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/render/DisabledLook.h"
#include "platform/render/SdlHandles.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

struct Entry {
    SpritePtr sprite;
    // Kept so that `SetDevice` can load the texture again without resolving the asset path.
    fs::path png;
};

struct Atlas {
    fs::path png;
    Json doc;
};

// A texture's disabled picture, found once: the weak reference tells a later
// texture at the same address from the one it was found for.
struct DisabledEntry {
    std::weak_ptr<Texture> texture;
    std::shared_ptr<Texture> disabled;
};

struct State {
    RenderDevice* device = nullptr;
    std::unordered_map<std::string, Entry> sprites;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures;  // by PNG file: atlas sprites share one
    std::unordered_map<std::string, Atlas> atlases;
    std::unordered_set<std::string> warned;
    std::unordered_map<std::string, std::shared_ptr<Texture>> disabledTextures;  // by PNG file
    std::unordered_map<const Texture*, DisabledEntry> disabledOf;
};

State& S() {
    static State s;
    return s;
}

using SpriteLoadError = SpriteError;

// The root is part of the key, so one relative path under two roots gives two entries. Normalising
// makes "UI/./a" and "UI/a" one entry, and a "#name" suffix stays in the key, keeping the sprites
// of an atlas apart.
std::string KeyOf(std::string_view assetPath) {
    return (Resources::Root() / assetPath).lexically_normal().generic_string();
}

// Width and height from the IHDR chunk, which the format puts first.
SizeI PngSize(const fs::path& png) {
    std::ifstream in(png, std::ios::binary);
    // The 24 bytes are an 8-byte signature, the chunk's 4-byte length, its 4-byte type at 12, then
    // width at 16 and height at 20.
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
        throw SpriteLoadError(png.string() + " is too short to be a PNG");
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSignature.begin(), kSignature.end(), head.begin()) ||
        std::string_view(reinterpret_cast<const char*>(&head[12]), 4) != "IHDR")
        throw SpriteLoadError(png.string() + " is not a PNG");
    // PNG numbers are big-endian: bytes 00 00 01 00 give 256. Widening to 32 bits unsigned before
    // the shift keeps a high top byte out of an int's sign bit.
    const auto be32 = [&](size_t at) {
        return static_cast<int>((std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
                                (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]});
    };
    return {be32(16), be32(20)};
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SpriteLoadError("cannot open " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<Texture> TextureFor(const fs::path& png) {
    State& s = S();
    if (!s.device) return nullptr;
    // The slot is made before the load, so if `LoadTexture` throws, an empty slot remains and the
    // next call tries again.
    auto& slot = s.textures[png.string()];
    if (!slot) slot = s.device->LoadTexture(png);
    return slot;
}

// The disabled look of a PNG's pixels, as a texture of the device.
std::shared_ptr<Texture> DisabledTextureFor(const fs::path& png) {
    State& s = S();
    auto& slot = s.disabledTextures[png.string()];
    if (slot) return slot;
    const sdl::SurfacePtr loaded(IMG_Load(png.c_str()));
    if (!loaded) throw SpriteLoadError("cannot read " + png.string() + ": " + IMG_GetError());
    const sdl::SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) throw SpriteLoadError("cannot convert " + png.string() + ": " + SDL_GetError());
    const auto w = static_cast<size_t>(rgba->w), h = static_cast<size_t>(rgba->h);
    std::vector<std::uint8_t> out(w * h * 4);
    const auto channel = [](std::uint8_t c) { return static_cast<float>(c) / 255.0f; };
    for (size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * static_cast<size_t>(rgba->pitch);
        for (size_t x = 0; x < w; ++x) {
            const std::uint8_t* p = row + 4 * x;
            const float v = disabled_look::Shade(disabled_look::Luminance(channel(p[0]), channel(p[1]), channel(p[2])));
            const auto grey = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            std::uint8_t* q = &out[(y * w + x) * 4];
            q[0] = q[1] = q[2] = grey;
            q[3] = p[3];
        }
    }
    slot = s.device->CreateTexture({rgba->w, rgba->h}, out.data());
    slot->SetName(png.stem().string() + " (disabled)");
    return slot;
}

// Insists on the exact count, so callers can index the result without checking. `where` opens each
// message to tell which file or entry is at fault.
std::vector<float> Floats(const Json& j, size_t count, std::string_view what, const std::string& where) {
    if (!j.is_array() || j.size() != count)
        throw SpriteLoadError(where + ": \"" + std::string(what) + "\" must be an array of " + std::to_string(count) +
                              " numbers");
    std::vector<float> out;
    for (const auto& v : j) {
        if (!v.is_number()) throw SpriteLoadError(where + ": \"" + std::string(what) + "\" must hold numbers");
        out.push_back(v.get<float>());
    }
    return out;
}

// The optional pivot, pixelsPerUnit and border of a sidecar or an atlas entry.
void ApplySettings(const Json& j, Sprite& sprite, const std::string& where) {
    // Only keys that are present overwrite the sprite, so whatever the caller set beforehand
    // stands as the default.
    if (!j.is_object()) throw SpriteLoadError(where + ": expected an object");
    if (const auto it = j.find("pivot"); it != j.end()) {
        const auto p = Floats(*it, 2, "pivot", where);
        sprite.pivot = {p[0], p[1]};
    }
    if (const auto it = j.find("pixelsPerUnit"); it != j.end()) {
        // `Sprite::WorldSize` divides by this value, so zero must not get through.
        if (!it->is_number() || it->get<float>() <= 0)
            throw SpriteLoadError(where + ": \"pixelsPerUnit\" must be a positive number");
        sprite.pixelsPerUnit = it->get<float>();
    }
    if (const auto it = j.find("border"); it != j.end()) {
        const auto b = Floats(*it, 4, "border", where);
        // Filled by position: the order must match the declaration order of `SpriteBorder`.
        sprite.border = {b[0], b[1], b[2], b[3]};
    }
}

Entry LoadPlain(std::string_view path) {
    const auto png = Resources::ResolvePath(path, {".png"});
    if (!png) throw SpriteLoadError("no file " + (Resources::Root() / (std::string(path) + ".png")).string());
    auto sprite = std::make_shared<Sprite>();
    sprite->name = png->stem().string();
    sprite->texture = TextureFor(*png);
    // With no device there is no texture to ask, so the size comes from the file's header.
    const SizeI size = sprite->texture ? sprite->texture->Size() : PngSize(*png);
    sprite->rect = {0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};

    fs::path sidecar = *png;
    // Replaces just the last extension: btn_green.png becomes btn_green.sprite.json.
    sidecar.replace_extension(".sprite.json");
    // With an error code the check returns false instead of throwing, so a sidecar that cannot be
    // examined counts as absent.
    std::error_code ec;
    if (fs::is_regular_file(sidecar, ec)) {
        const std::string where = sidecar.string();
        ApplySettings(ParseJson(ReadFile(sidecar), where), *sprite, where);
    }
    return {std::move(sprite), *png};
}

// The reference points into the cache. Later insertions into an `unordered_map` do not move its
// elements, so it holds until `ClearCache`.
const Atlas& AtlasFor(std::string_view atlasPath) {
    State& s = S();
    const std::string key = KeyOf(atlasPath);
    if (const auto it = s.atlases.find(key); it != s.atlases.end()) return it->second;
    const auto json = Resources::ResolvePath(std::string(atlasPath) + ".atlas.json");
    if (!json)
        throw SpriteLoadError("no atlas file " +
                              (Resources::Root() / (std::string(atlasPath) + ".atlas.json")).string());
    const auto png = Resources::ResolvePath(atlasPath, {".png"});
    if (!png)
        throw SpriteLoadError("no atlas picture " + (Resources::Root() / (std::string(atlasPath) + ".png")).string());
    Atlas atlas{*png, ParseJson(ReadFile(*json), json->string())};
    // Checked before caching, so a malformed atlas is never stored and a corrected file is picked
    // up by the next call.
    if (!atlas.doc.is_object() || !atlas.doc.contains("sprites") || !atlas.doc["sprites"].is_object())
        throw SpriteLoadError(json->string() + ": expected an object with \"sprites\"");
    return s.atlases.emplace(key, std::move(atlas)).first->second;
}

Entry LoadFromAtlas(std::string_view atlasPath, std::string_view name) {
    const Atlas& atlas = AtlasFor(atlasPath);
    const std::string where = atlas.png.string() + " atlas, sprite \"" + std::string(name) + "\"";
    // `AtlasFor` has made sure "sprites" exists and is an object, which this lookup in a const
    // document relies on.
    const auto& list = atlas.doc["sprites"];
    const auto it = list.find(std::string(name));
    if (it == list.end()) throw SpriteLoadError(where + ": not listed");
    if (!it->is_object() || !it->contains("rect")) throw SpriteLoadError(where + ": needs a \"rect\"");

    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::string(name);
    sprite->texture = TextureFor(atlas.png);
    // The atlas-wide density goes in first; `ApplySettings` below may then replace it with the
    // entry's own.
    if (const auto ppu = atlas.doc.find("pixelsPerUnit"); ppu != atlas.doc.end()) {
        if (!ppu->is_number() || ppu->get<float>() <= 0)
            throw SpriteLoadError(atlas.png.string() + " atlas: \"pixelsPerUnit\" must be a positive number");
        sprite->pixelsPerUnit = ppu->get<float>();
    }
    const auto r = Floats((*it)["rect"], 4, "rect", where);
    sprite->rect = {r[0], r[1], r[2], r[3]};
    const SizeI size = sprite->texture ? sprite->texture->Size() : PngSize(atlas.png);
    // Touching the far edge is allowed: in a picture 64 wide, x 48 with width 16 passes (64 <= 64)
    // and width 17 fails. Empty rectangles are refused too.
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > static_cast<float>(size.w) ||
        r[1] + r[3] > static_cast<float>(size.h))
        throw SpriteLoadError(where + ": rect lies outside the " + std::to_string(size.w) + "x" +
                              std::to_string(size.h) + " picture");
    ApplySettings(*it, *sprite, where);
    return {std::move(sprite), atlas.png};
}
}  // namespace

SpritePtr SpriteLibrary::LoadOrThrow(std::string_view assetPath) {
    State& s = S();
    std::string key = KeyOf(assetPath);
    if (const auto it = s.sprites.find(key); it != s.sprites.end()) return it->second.sprite;
    // The first '#' splits the path: "Atlas/Pieces#blue" gives the atlas "Atlas/Pieces" and the
    // name "blue".
    const size_t hash = assetPath.find('#');
    try {
        Entry entry = hash == std::string_view::npos
                          ? LoadPlain(assetPath)
                          : LoadFromAtlas(assetPath.substr(0, hash), assetPath.substr(hash + 1));
        // Copied out before `entry` is moved into the cache. Only a finished sprite gets there, so
        // a failed path is tried afresh on each call.
        SpritePtr sprite = entry.sprite;
        s.sprites.emplace(std::move(key), std::move(entry));
        return sprite;
    } catch (const SpriteError&) {
        // Passed on unchanged, so that the handler below converts only other exceptions. Callers
        // such as the prefab codec catch `SpriteError` alone.
        throw;
    } catch (const std::exception& e) {
        // Resource, JSON and device errors alike.
        throw SpriteError(e.what());
    }
}

SpritePtr SpriteLibrary::Load(std::string_view assetPath) {
    try {
        return LoadOrThrow(assetPath);
    } catch (const std::exception& e) {
        // `insert` reports true only for a new key, which limits the log to one warning per path
        // until `ClearCache`, though the load itself is retried.
        if (S().warned.insert(KeyOf(assetPath)).second)
            log::Warning("sprite \"" + std::string(assetPath) + "\" not loaded: " + e.what());
        return nullptr;
    }
}

void SpriteLibrary::SetDevice(RenderDevice* device) {
    State& s = S();
    if (s.device == device) return;
    s.device = device;
    s.textures.clear();
    s.disabledTextures.clear();
    s.disabledOf.clear();
    for (auto& [path, entry] : s.sprites) {
        try {
            entry.sprite->texture = TextureFor(entry.png);
        } catch (const std::exception& e) {
            entry.sprite->texture.reset();
            log::Warning("sprite \"" + path + "\" has no texture: " + e.what());
        }
    }
}

std::shared_ptr<Texture> SpriteLibrary::DisabledTexture(const SpritePtr& sprite) {
    State& s = S();
    if (!sprite || !sprite->texture || !s.device) return nullptr;
    const auto& texture = sprite->texture;
    const auto known = s.disabledOf.find(texture.get());
    if (known != s.disabledOf.end() && known->second.texture.lock() == texture) return known->second.disabled;
    // By texture, not by sprite: copies of a sprite (a language's variant) share the texture.
    DisabledEntry entry{texture, nullptr};
    for (const auto& [png, loaded] : s.textures) {
        if (loaded != texture) continue;
        try {
            entry.disabled = DisabledTextureFor(png);
        } catch (const std::exception& e) {
            // Drawn in its own colours, tinted grey, instead; said once.
            log::Warning("picture " + png + " has no disabled look: " + e.what());
        }
        break;
    }
    s.disabledOf[texture.get()] = entry;
    return entry.disabled;
}

RenderDevice* SpriteLibrary::Device() noexcept {
    return S().device;
}

void SpriteLibrary::ClearCache() {
    State& s = S();
    s.sprites.clear();
    s.textures.clear();
    s.atlases.clear();
    s.warned.clear();
    s.disabledTextures.clear();
    s.disabledOf.clear();
}

}  // namespace engine
