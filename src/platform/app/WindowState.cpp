/*
 * Stores the window state as a small JSON object and reads it back. Load checks each value and
 * rejects the whole file at the first bad one, so its caller gets either a complete state or none.
 * Save writes the fields as they are.
 */
#include "platform/app/WindowState.h"

#include <nlohmann/json.hpp>

#include "platform/storage/WholeFile.h"

namespace engine {

namespace {

// Reads a required side length; on false, out is left unchanged.
bool Side(const nlohmann::json& j, const char* key, int& out) {
    if (!j.contains(key) || !j.at(key).is_number_integer()) return false;
    // Read wide and range-checked before narrowing, so 5000000000 is refused instead of being cut
    // to fit an int.
    const auto v = j.at(key).get<long long>();
    if (v < WindowState::MIN_SIDE || v > WindowState::MAX_SIDE) return false;
    out = static_cast<int>(v);
    return true;
}

bool Coordinate(const nlohmann::json& j, const char* key, std::optional<int>& out) {
    // A missing coordinate is no error: out stays empty, which stands for a centred window.
    if (!j.contains(key)) return true;
    if (!j.at(key).is_number_integer()) return false;
    const auto v = j.at(key).get<long long>();
    if (v < -100000 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

std::optional<WindowState> WindowState::Load(const std::filesystem::path& file, std::string* warning) {
    const auto fail = [&](const std::string& why) -> std::optional<WindowState> {
        if (warning) *warning = file.string() + ": " + why + "; the window opens at its default size";
        return std::nullopt;
    };
    std::optional<std::string> text;
    try {
        text = ReadWholeFile(file);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // No file, as on a first run, is a normal case and gives no warning.
    if (!text) return std::nullopt;
    // The false turns parse exceptions off; bad text yields a discarded value, tested next.
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    WindowState s;
    if (!Side(j, "width", s.width) || !Side(j, "height", s.height))
        return fail("width and height must be whole numbers from " + std::to_string(MIN_SIDE) + " to " +
                    std::to_string(MAX_SIDE));
    if (!Coordinate(j, "x", s.x) || !Coordinate(j, "y", s.y)) return fail("x and y must be whole numbers");
    // A lone coordinate is refused, matching Save, which writes both or neither.
    if (s.x.has_value() != s.y.has_value()) return fail("x and y go together");
    if (j.contains("fullscreen")) {
        if (!j.at("fullscreen").is_boolean()) return fail("fullscreen must be true or false");
        s.fullscreen = j.at("fullscreen").get<bool>();
    }
    return s;
}

void WindowState::Save(const std::filesystem::path& file) const {
    nlohmann::json j{{"width", width}, {"height", height}, {"fullscreen", fullscreen}};
    if (x && y) {
        j["x"] = *x;
        j["y"] = *y;
    }
    WriteFileAtomically(file, j.dump(2) + "\n");
}

}  // namespace engine
