#include "core/content_library.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/content_parser.hpp"
#include "core/log.hpp"
#include "core/reflection.hpp"

namespace rf {

namespace fs = std::filesystem;

// ---- file helpers ----

bool ContentLibrary::readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

nlohmann::json ContentLibrary::parseJson(const std::string& text, const std::string& file,
                                         std::vector<std::string>& errors) {
    try {
        return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        errors.push_back(file + ": /: syntax error: " + e.what());
        return nlohmann::json();
    }
}

bool ContentLibrary::isSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const auto slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash == std::string_view::npos ? name.size() - start : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char ch : part) {
            const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                            ch == '_' || ch == '-' || ch == '.' || ch == ' ';
            if (!ok) return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string ContentLibrary::sceneFile(std::string_view name) { return "scenes/" + std::string(name) + ".scene.json"; }
std::string ContentLibrary::prefabFile(std::string_view path) {
    return "resources/" + std::string(path) + ".prefab.json";
}

ContentLibrary::ContentLibrary(std::string contentDir, const TypeRegistry& types, Log* log)
    : dir_(std::move(contentDir)), types_(types), log_(log) {}

void ContentLibrary::ensureManifest() {
    std::call_once(manifestOnce_, [this] {
        if (dir_.empty()) return;
        const std::string file = "assets.json";
        std::string text;
        if (!readFile(dir_ + "/" + file, text)) return;  // no assets: every asset name is unknown
        auto j = parseJson(text, file, manifestErrors_);
        if (j.is_null()) return;
        LoadContext ctx(file);
        assets_.loadManifest(j, ctx);
        manifestErrors_.insert(manifestErrors_.end(), ctx.errors().begin(), ctx.errors().end());
    });
}

// ---- public entry points ----

bool ContentLibrary::sceneExists(std::string_view name) const {
    return isSafeName(name) && !dir_.empty() && fs::is_regular_file(dir_ + "/" + sceneFile(name));
}

bool ContentLibrary::prefabExists(std::string_view path) const {
    return isSafeName(path) && !dir_.empty() && fs::is_regular_file(dir_ + "/" + prefabFile(path));
}

bool ContentLibrary::parseFileInto(const std::string& file, const char* kind, FileDesc& desc, bool prefab,
                                   std::vector<std::string> chain, std::vector<std::string>& errors,
                                   const std::function<void(float)>& progress) {
    ensureManifest();
    std::string text;
    if (dir_.empty() || !readFile(dir_ + "/" + file, text)) {
        errors.push_back(file + ": /: no such " + kind);
        return false;
    }
    const std::size_t before = errors.size();
    auto json = parseJson(text, file, errors);
    if (json.is_null()) {
        if (errors.size() == before) errors.push_back(file + ": /: a content file is a JSON object");
        return false;
    }
    ContentParser parser(*this, file, std::move(chain));
    if (!parser.parseFile(json, desc, prefab, progress)) {
        auto e = parser.errors();
        errors.insert(errors.end(), e.begin(), e.end());
        return false;
    }
    return true;
}

std::shared_ptr<const SceneDesc> ContentLibrary::parseScene(std::string_view name, std::vector<std::string>& errors,
                                                            const std::function<void(float)>& progress) {
    if (!isSafeName(name)) {
        errors.push_back("scene name \"" + std::string(name) + "\" is not a plain name");
        return nullptr;
    }
    auto desc = std::make_shared<SceneDesc>();
    desc->name = std::string(name);
    if (!parseFileInto(sceneFile(name), "scene", *desc, false, {}, errors, progress)) return nullptr;
    return desc;
}

std::shared_ptr<const PrefabDesc> ContentLibrary::loadPrefab(std::string_view path, std::vector<std::string>& errors,
                                                             std::vector<std::string> chain) {
    if (!isSafeName(path)) {
        errors.push_back("resource path \"" + std::string(path) + "\" leaves the content directory");
        return nullptr;
    }
    auto desc = std::make_shared<PrefabDesc>();
    desc->resourcePath = std::string(path);
    chain.emplace_back(path);
    if (!parseFileInto(prefabFile(path), "prefab", *desc, true, std::move(chain), errors, {})) return nullptr;
    return desc;
}

std::shared_ptr<const PrefabDesc> ContentLibrary::prefab(std::string_view path, std::vector<std::string>& errors) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = prefabs_.find(path); it != prefabs_.end()) return it->second;
    }
    auto desc = loadPrefab(path, errors);
    if (!desc) return nullptr;
    std::lock_guard lock(mutex_);
    auto [it, inserted] = prefabs_.emplace(std::string(path), desc);
    return it->second;
}

std::shared_ptr<const PrefabDesc> ContentLibrary::prefab(std::string_view path) {
    std::vector<std::string> errors;
    auto desc = prefab(path, errors);
    if (!desc && log_)
        for (auto& e : errors) log_->write("content: " + e);
    return desc;
}

std::vector<std::string> ContentLibrary::checkAll() {
    std::vector<std::string> errors;
    if (dir_.empty() || !fs::is_directory(dir_)) {
        errors.push_back(dir_ + ": not a content directory");
        return errors;
    }
    ensureManifest();
    errors.insert(errors.end(), manifestErrors_.begin(), manifestErrors_.end());
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(dir_))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    auto endsWith = [](const std::string& s, std::string_view suffix) {
        return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    for (const auto& p : files) {
        // Lexical: fs::relative follows links, and a linked file would be named after its target.
        const std::string rel = p.lexically_relative(dir_).generic_string();
        if (endsWith(rel, ".scene.json") && rel.rfind("scenes/", 0) == 0) {
            const std::string name = rel.substr(7, rel.size() - 7 - 11);
            parseScene(name, errors);
        } else if (endsWith(rel, ".prefab.json") && rel.rfind("resources/", 0) == 0) {
            const std::string path = rel.substr(10, rel.size() - 10 - 12);
            loadPrefab(path, errors);
        } else if (rel == "assets.json") {
            // checked above
        } else if (auto it = checkers_.find(rel); it != checkers_.end()) {
            std::string text;
            readFile(p.string(), text);
            auto j = parseJson(text, rel, errors);
            if (j.is_null()) continue;
            LoadContext ctx(rel);
            it->second(j, ctx);
            errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
        } else if (endsWith(rel, ".json")) {
            errors.push_back(rel + ": /: not a scene, prefab or known settings file");
        }
    }
    return errors;
}

void ContentLibrary::addChecker(std::string relativeFile, std::function<void(const nlohmann::json&, LoadContext&)> check) {
    checkers_[std::move(relativeFile)] = std::move(check);
}

}  // namespace rf
