#pragma once
// Prefab and scene files: JSON node trees with components and their field
// values (docs/prefab-format.md), read into detached template trees.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Node.h"

namespace engine {

class Prefab;

// A prefab that cannot be loaded. The message names the file, the node path
// inside it, the component type and field where relevant, and the reason.
class PrefabError : public std::runtime_error {
public:
    PrefabError(std::string file, const std::string& detail);
    const std::string& File() const noexcept { return file_; }

private:
    std::string file_;
};

// The state of one file being read; field codecs reach it to defer references
// and to load prefab assets.
class LoadContext {
public:
    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;

    // Calls `resolve` with the node at `path` (relative to the prefab's root)
    // once the whole tree is built. A path that does not resolve, or a throw
    // from `resolve`, fails the load at the field that asked.
    void ResolveLater(std::string path, std::function<void(const Ref<Node>&)> resolve);
    // A prefab asset through the process-wide cache. A prefab that is still
    // being read further up (a cycle) is an error.
    std::shared_ptr<Prefab> LoadPrefab(std::string_view path);
    const std::string& SourceName() const noexcept { return source_; }

private:
    friend class Prefab;
    struct Pending {
        std::string where;
        std::string label;
        std::string path;
        std::function<void(const Ref<Node>&)> resolve;
    };

    LoadContext(std::string source, std::string key, const LoadContext* parent)
        : source_(std::move(source)), key_(std::move(key)), parent_(parent) {}
    Ref<Node> Build(const nlohmann::json& root);
    void BuildNode(const nlohmann::json& j, const Ref<Node>& parent, const std::string& parentPath, size_t index);
    void BuildNested(const nlohmann::json& j, const Ref<Node>& parent, const std::string& parentPath,
                     const std::string& slot);
    void BuildComponent(const nlohmann::json& j, const Ref<Node>& node, const std::string& where, size_t index);
    void ResolveAll();
    [[noreturn]] void Fail(const std::string& where, const std::string& reason) const;

    std::string source_;  // the file's name in messages
    std::string key_;     // its cache key, for cycle checks
    const LoadContext* parent_;  // the prefab that nests this one: a context further up the stack, or none
    Ref<Node> root_;
    // Where codecs are being called from (node path, component and field), for deferred errors.
    std::string where_;
    std::string label_;
    std::vector<Pending> pending_;
};

// A template tree read from a prefab file: detached nodes, never in a scene,
// so their components never Awake. Copy it with Instantiate.
class Prefab {
    struct Key {};

public:
    Prefab(Key, std::string source, Ref<Node> root);
    ~Prefab();
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    // Reads a prefab from text; `sourceName` names it in errors. Not cached.
    static std::shared_ptr<Prefab> FromText(std::string_view text, std::string sourceName);
    // `<Resources::Root()>/<path>.json`, read once per path (and root) for the
    // whole process. Throws PrefabError; a failed load caches nothing.
    static std::shared_ptr<Prefab> Load(std::string_view path);

    const Ref<Node>& Root() const noexcept { return root_; }
    const std::string& SourceName() const noexcept { return source_; }

    // Forgets every cached prefab (tests, asset reloads); live copies are unaffected.
    static void ClearCache();

private:
    friend class LoadContext;
    friend Ref<Node> LoadSceneInto(const Ref<Node>& parent, std::string_view path);
    static std::shared_ptr<Prefab> LoadCached(std::string_view path, const LoadContext* parent);
    static std::shared_ptr<Prefab> Read(std::string_view path, const LoadContext* parent);
    static std::shared_ptr<Prefab> Parse(std::string_view text, std::string source, std::string key,
                                         const LoadContext* parent);

    std::string source_;
    Ref<Node> root_;
};

// Reads the scene file `<Resources::Root()>/<path>.json` (the prefab format, not
// cached) and copies its tree under `parent`, as Instantiate does.
Ref<Node> LoadSceneInto(const Ref<Node>& parent, std::string_view path);

}  // namespace engine
