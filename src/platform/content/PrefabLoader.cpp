/*
 * Turns prefab JSON into detached template trees and caches them by normalised path. On a cache
 * miss the text is read and parsed, and LoadContext::Build creates the nodes depth first, loads
 * component fields and queues node references, which it resolves once the tree is complete. A
 * nested prefab goes back through the same cache with the current context as its parent, and that
 * chain of contexts is how cycles are found. Content errors are reported as PrefabError, naming
 * the file and usually the node.
 */
#include "platform/content/PrefabLoader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "platform/content/FieldCodec.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Registry.h"
#include "platform/content/Resources.h"
#include "platform/util/Json.h"

namespace engine {

using nlohmann::json;

namespace {

// The map holds shared ownership, so a cached template stays alive until ClearCache even when
// nobody else uses it.
std::unordered_map<std::string, std::shared_ptr<Prefab>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<Prefab>> cache;
    return cache;
}

// "UI/Panel", "UI/Panel.json" and "UI/./Panel" are one asset. Paths stay
// inside the assets root.
std::string AssetKey(std::string_view path) {
    const std::filesystem::path p(path);
    if (path.empty()) throw std::invalid_argument("an empty prefab path");
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        throw std::invalid_argument("prefab path '" + std::string(path) + "' must be relative to the assets root");
    // Checked on the raw parts, before normalising, so "UI/../Panel" is refused too although it
    // would end up inside the root.
    for (const auto& part : p)
        if (part == "..") throw std::invalid_argument("prefab path '" + std::string(path) + "' leaves the assets root");
    // "UI/./Panel.json" normalises to "UI/Panel.json" and loses five characters, leaving
    // "UI/Panel". The path ".json" becomes empty this way, which is why the empty test below comes
    // after the cut.
    std::string key = p.lexically_normal().generic_string();
    if (key.ends_with(".json")) key.resize(key.size() - 5);
    if (key.empty() || key == ".") throw std::invalid_argument("prefab path '" + std::string(path) + "' names no file");
    return key;
}

std::string FileName(const std::string& key) {
    return key + ".json";
}

// Cached per assets root, so a test or tool that moves the root reads afresh.
std::string CacheKey(const std::string& key) {
    // The line feed keeps root and key apart; plainly joined, root "a" with key "bc" would equal
    // root "ab" with key "c".
    return Resources::Root().generic_string() + "\n" + key;
}

const std::vector<std::string_view> kNodeKeys = {"name",     "active",     "position", "scale",
                                                 "rotation", "components", "children"};
// Components and children come from the referenced file, so those keys are not accepted beside
// "prefab"; the others override values of the copied root.
const std::vector<std::string_view> kNestedKeys = {"prefab", "name", "active", "position", "scale", "rotation"};

std::string KeyList(const std::vector<std::string_view>& keys) {
    std::string out;
    for (const auto k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

// The keys a node and a nested prefab share; throws FieldValueError naming the key.
void ApplyNodeKeys(const json& j, Node& node, LoadContext& ctx) {
    // Returns false for an absent key, and the caller then skips the setter. A nested prefab's
    // root thereby keeps the values copied from its template.
    auto read = [&]<class V>(const char* key, V& out) {
        const auto it = j.find(key);
        if (it == j.end()) return false;
        try {
            FieldCodec<V>::Load(*it, out, ctx);
        } catch (const std::exception& e) {
            throw FieldValueError(std::string("key '") + key + "': " + e.what());
        }
        return true;
    };
    bool active = true;
    if (read("active", active)) node.SetActive(active);
    Vec3 v;
    if (read("position", v)) node.SetLocalPosition(v);
    // The Vec3 codec fills a missing z with 0, so [2, 3] arrives as (2, 3, 0) and is set as (2, 3,
    // 1). Sharing v with the position is fine, since the codec assigns all three members.
    if (read("scale", v)) {
        // A flat scale [x, y] keeps depth unscaled.
        if (j["scale"].size() == 2) v.z = 1;
        node.SetLocalScale(v);
    }
    float rotation = 0;
    if (read("rotation", rotation)) node.SetLocalRotation(rotation);
}

}  // namespace

PrefabError::PrefabError(std::string file, const std::string& detail)
    : std::runtime_error(file + ": " + detail), file_(std::move(file)) {}

// --- LoadContext ---

void LoadContext::ResolveLater(std::string path, std::function<void(const Ref<Node>&)> resolve) {
    // The location and label are stored now because later fields overwrite where_ and label_
    // before ResolveAll needs them for its messages.
    pending_.push_back({where_, label_, std::move(path), std::move(resolve)});
}

std::shared_ptr<Prefab> LoadContext::LoadPrefab(std::string_view path) {
    const std::string key = AssetKey(path);
    // A prefab enters the cache only after it is fully built, so the cache cannot stop a file that
    // nests itself; this walk does. If A nests B and B nests A, the chain is gathered as B, A and
    // printed in reverse: "A.json -> B.json -> A.json".
    for (const LoadContext* c = this; c; c = c->parent_) {
        if (c->key_ != key) continue;
        std::vector<std::string> chain;
        for (const LoadContext* d = this; d; d = d->parent_) chain.push_back(d->source_);
        std::string text;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) text += *it + " -> ";
        throw std::runtime_error("cycle of nested prefabs: " + text + FileName(key));
    }
    return Prefab::LoadCached(key, this);
}

// Always throws. Callers depend on that: they go on to use the value they have just checked, with
// no return after the call.
void LoadContext::Fail(const std::string& where, const std::string& reason) const {
    throw PrefabError(source_, (where.empty() ? std::string() : "at '" + where + "': ") + reason);
}

// BuildNode sets root_ as soon as the root node exists, so a failure further down can still
// release the partial tree. If it fails before that, root_ is empty and ReleaseDetached does
// nothing.
Ref<Node> LoadContext::Build(const json& root) {
    try {
        BuildNode(root, nullptr, "", 0);
        ResolveAll();
    } catch (...) {
        detail::ReleaseDetached(root_);
        root_.Reset();
        throw;
    }
    return root_;
}

void LoadContext::BuildNode(const json& j, const Ref<Node>& parent, const std::string& parentPath, size_t index) {
    // Names the node in errors until its own name is known: the second child of "Panel" is
    // "Panel/[1]", and later "Panel/Title". An empty parentPath marks the root.
    const std::string slot = parentPath.empty() ? "(root)" : parentPath + "/[" + std::to_string(index) + "]";
    if (!j.is_object()) Fail(slot, detail::Expected("a node object", j));
    if (j.contains("prefab")) return BuildNested(j, parent, parentPath, slot);

    const auto name = j.find("name");
    if (name == j.end()) Fail(slot, "a node needs a \"name\"");
    if (!name->is_string()) Fail(slot, "key 'name': " + detail::Expected("a string", *name));
    const std::string where =
        parentPath.empty() ? name->get<std::string>() : parentPath + "/" + name->get<std::string>();
    for (const auto& [key, _] : j.items())
        if (std::find(kNodeKeys.begin(), kNodeKeys.end(), key) == kNodeKeys.end())
            Fail(where, "unknown key '" + key + "' (a node takes " + KeyList(kNodeKeys) + ")");

    const auto node = Node::Create(name->get<std::string>());
    // The node is linked under its parent, or becomes root_, before its keys are applied, so that
    // the cleanup in Build reaches it if one of them fails.
    if (parent)
        node->SetParent(parent);
    else
        root_ = node;
    try {
        ApplyNodeKeys(j, *node, *this);
    } catch (const std::exception& e) {
        Fail(where, e.what());
    }

    if (const auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) Fail(where, "key 'components': " + detail::Expected("an array", *it));
        for (size_t i = 0; i < it->size(); ++i) BuildComponent((*it)[i], node, where, i);
    }
    if (const auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) Fail(where, "key 'children': " + detail::Expected("an array", *it));
        for (size_t i = 0; i < it->size(); ++i) BuildNode((*it)[i], node, where, i);
    }
}

void LoadContext::BuildNested(const json& j, const Ref<Node>& parent, const std::string& parentPath,
                              const std::string& slot) {
    const json& path = j["prefab"];
    const auto name = j.find("name");
    const bool named = name != j.end() && name->is_string();
    const std::string prefix = parentPath.empty() ? "" : parentPath + "/";
    std::string where = named ? prefix + name->get<std::string>() : slot;
    if (!path.is_string()) Fail(where, "key 'prefab': " + detail::Expected("a prefab path (string)", path));
    if (name != j.end() && !named) Fail(where, "key 'name': " + detail::Expected("a string", *name));
    for (const auto& [key, _] : j.items())
        if (std::find(kNestedKeys.begin(), kNestedKeys.end(), key) == kNestedKeys.end())
            Fail(where, "unknown key '" + key + "' (a nested prefab takes only " + KeyList(kNestedKeys) + ")");

    std::shared_ptr<Prefab> inner;
    try {
        inner = LoadPrefab(path.get<std::string>());
    } catch (const std::exception& e) {
        // The inner error already names its own file, so the message reads from the outer file to
        // the innermost one.
        Fail(where, "nested prefab '" + path.get<std::string>() + "': " + e.what());
    }
    // A template holds a copy of the nested template, so later edits of that
    // file's cached template do not leak in, and references inside it are
    // remapped to the copy.
    const Ref<Node> node = Instantiate(inner->Root(), parent);
    // A file whose root is itself a nested prefab has no parent here, so the copy becomes the root
    // of this template.
    if (!parent) root_ = node;
    // Without a "name" the copy keeps the name of the nested root, so the path for later errors is
    // taken from the node itself.
    if (named) node->SetName(name->get<std::string>());
    where = prefix + node->Name();
    try {
        ApplyNodeKeys(j, *node, *this);
    } catch (const std::exception& e) {
        Fail(where, e.what());
    }
}

void LoadContext::BuildComponent(const json& j, const Ref<Node>& node, const std::string& where, size_t index) {
    const std::string label = "component [" + std::to_string(index) + "]";
    if (!j.is_object()) Fail(where, label + ": " + detail::Expected("an object", j));
    const auto typeName = j.find("type");
    if (typeName == j.end() || !typeName->is_string()) Fail(where, label + ": needs a \"type\" (string)");
    const std::string type = typeName->get<std::string>();
    const TypeInfo* info = Registry::Instance().Find(type);
    if (!info) Fail(where, "unknown component type '" + type + "'");
    if (!info->create)
        Fail(where, "component type '" + type + "' cannot be made (abstract or not default-constructible)");

    const auto component = info->create();
    ComponentTypeAccess::SetType(*component, info);
    // Attached before the fields load: the Ref codecs keep a C++ reference to the field until
    // ResolveAll, so the component has to outlive this call.
    node->Attach(component);

    // nlohmann::json iterates object keys in sorted order, not file order, so a field's codec
    // cannot count on another field having been loaded. Fields without a key keep the value the
    // factory gave them.
    for (const auto& [key, value] : j.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            if (!value.is_boolean())
                Fail(where, "component " + type + ", key 'enabled': " + detail::Expected("a boolean", value));
            component->SetEnabled(value.get<bool>());
            continue;
        }
        const FieldInfo* field = info->FindField(key);
        if (!field) {
            std::string known;
            for (const TypeInfo* t = info; t; t = t->base)
                for (const auto& f : t->fields) known += (known.empty() ? "" : ", ") + f.name;
            Fail(where, "component " + type + ": unknown field '" + key +
                            "' (fields: " + (known.empty() ? "none" : known) + ")");
        }
        const std::string fieldLabel = "component " + type + ", field '" + key + "'";
        // Set before load, because ResolveLater copies both into any reference the codec queues.
        where_ = where;
        label_ = fieldLabel;
        try {
            field->load(*component, value, *this);
        } catch (const std::exception& e) {
            Fail(where, fieldLabel + ": " + e.what());
        }
    }
}

// Paths start at this file's root, not at the node that holds the reference. References inside a
// nested prefab are not in this queue: its own context resolved them, and Instantiate remapped
// them to the copy.
void LoadContext::ResolveAll() {
    for (const auto& p : pending_) {
        const Ref<Node> target = root_->Find(p.path);
        if (!target)
            Fail(p.where, p.label + ": reference '" + p.path +
                              "' does not resolve (paths are relative to the root node '" + root_->Name() + "')");
        try {
            p.resolve(target);
        } catch (const std::exception& e) {
            Fail(p.where, p.label + ": reference '" + p.path + "': " + e.what());
        }
    }
    pending_.clear();
}

// --- Prefab ---

Prefab::Prefab(Key, std::string source, Ref<Node> root) : source_(std::move(source)), root_(std::move(root)) {}

// Resetting the fields also drops shared prefabs they hold, so destroying one template can destroy
// others in turn. Copies made by Instantiate are separate trees and remain.
Prefab::~Prefab() {
    detail::ReleaseDetached(root_);
}

std::shared_ptr<Prefab> Prefab::FromText(std::string_view text, std::string sourceName) {
    // The source name doubles as the key for the cycle check, so it is copied before being moved.
    // The text itself is not cached, but prefabs nested in it are.
    std::string key = sourceName;
    return Parse(text, std::move(sourceName), std::move(key), nullptr);
}

std::shared_ptr<Prefab> Prefab::Load(std::string_view path) {
    return LoadCached(path, nullptr);
}

std::shared_ptr<Prefab> Prefab::LoadCached(std::string_view path, const LoadContext* parent) {
    std::string key;
    try {
        key = AssetKey(path);
    } catch (const std::invalid_argument& e) {
        throw PrefabError(std::string(path), e.what());
    }
    if (const auto it = Cache().find(CacheKey(key)); it != Cache().end()) return it->second;
    // No iterator is held across Read, since nested prefabs insert into the same map meanwhile. If
    // Read throws, nothing is stored for this key and the next load tries again.
    auto prefab = Read(key, parent);
    Cache().emplace(CacheKey(key), prefab);
    return prefab;
}

// Bypasses the cache for this file only; prefabs nested in it still go through LoadCached.
std::shared_ptr<Prefab> Prefab::Read(std::string_view path, const LoadContext* parent) {
    std::string key;
    try {
        key = AssetKey(path);
    } catch (const std::invalid_argument& e) {
        throw PrefabError(std::string(path), e.what());
    }
    std::optional<std::string> text;
    try {
        text = Resources::LoadText(FileName(key));
    } catch (const ResourceError& e) {
        throw PrefabError(FileName(key), e.what());
    }
    if (!text) throw PrefabError(FileName(key), "file not found under the assets root " + Resources::Root().string());
    return Parse(*text, FileName(key), key, parent);
}

std::shared_ptr<Prefab> Prefab::Parse(std::string_view text, std::string source, std::string key,
                                      const LoadContext* parent) {
    json tree;
    try {
        tree = ParseJson(text, source);
    } catch (const JsonError& e) {
        std::string detail = e.what();
        // PrefabError puts the source in front itself, so a leading copy is cut, with 2 more
        // characters for the ": ".
        if (detail.starts_with(source + ": ")) detail.erase(0, source.size() + 2);
        throw PrefabError(source, detail);
    }
    LoadContext ctx(source, std::move(key), parent);
    auto root = ctx.Build(tree);
    return std::make_shared<Prefab>(Key{}, std::move(source), std::move(root));
}

void Prefab::ClearCache() {
    // Moved out first, so that a template's destructor never sees the map half cleared.
    auto cache = std::move(Cache());
    // A moved-from map is valid but its contents are unspecified, so it is cleared explicitly. The
    // templates go when the local map leaves scope, except those still held elsewhere.
    Cache().clear();
}

Ref<Node> LoadSceneInto(const Ref<Node>& parent, std::string_view path) {
    // Read anew on each call, and the template is dropped on return; the instantiated copy does
    // not depend on it.
    const auto scene = Prefab::Read(path, nullptr);
    return Instantiate(scene->Root(), parent);
}

}  // namespace engine
