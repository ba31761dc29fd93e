/*
 * Reads scenes, prefabs and the asset manifest from one content directory and gives back checked
 * descriptions or error texts. A name passes isSafeName before it becomes a file name;
 * readContentFile then resolves the real path and readFile loads the bytes. Scenes and prefabs
 * meet in parseFileInto, whose ContentParser calls back into loadPrefab for the prefab instances
 * it finds. The chain of open prefabs and the PrefabMemo belong to one load, while prefabs_
 * outlives loads and is guarded by mutex_.
 */
#include "core/content_library.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/content_parser.hpp"
#include "core/json_reader.hpp"
#include "core/log.hpp"
#include "core/reflection.hpp"

namespace rf {

namespace fs = std::filesystem;

// ---- file helpers ----

bool ContentLibrary::readFile(const std::string& path, std::string& out, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why != nullptr) *why = std::move(reason);
        return false;
    };
    // O_NONBLOCK: a FIFO must not hold the open until a writer comes; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Callers compare the reason with the exact text "missing" to tell an absent file from an
    // unreadable one, so the word must stay the same here, in readContentFile and where it is
    // tested.
    if (fd < 0) return fail(errno == ENOENT ? "missing" : std::strerror(errno));
    struct stat st;
    // fstat looks at the file already opened, so kind and size are those of the file that is read,
    // even if the path changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        return fail("larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    }
    out.clear();
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may overwrite errno, so the reason is saved first.
            const int err = errno;
            ::close(fd);
            return fail(std::strerror(err));
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > kMaxFileBytes) {  // grew while being read
            ::close(fd);
            return fail("larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        }
    }
    ::close(fd);
    return true;
}

bool ContentLibrary::readContentFile(const std::string& relativeFile, std::string& out, std::string& why) const {
    if (dir_.empty()) {
        why = "missing";
        return false;
    }
    std::error_code ec;
    // canonical resolves links and needs the path to exist. The root is resolved too: a content
    // directory that is itself reached through a link would otherwise match none of its own files.
    const fs::path root = fs::canonical(dir_, ec);
    if (ec) {
        why = "missing";
        return false;
    }
    const fs::path real = fs::canonical(fs::path(dir_) / relativeFile, ec);
    if (ec) {
        why = "missing";  // absent, or a link to nothing
        return false;
    }
    // Inside means every part of the root's real path starts the file's real path.
    const auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    // Compared part by part, not as text: with the root /data/content, the file
    // /data/content-old/a.json is refused because "content-old" differs from "content", though its
    // string starts with the root's.
    if (r != root.end()) {
        why = "leads outside the content directory (to " + real.string() + ")";
        return false;
    }
    (void)f;
    return readFile(real.string(), out, &why);
}

nlohmann::json ContentLibrary::parseJson(const std::string& text, const std::string& file,
                                         std::vector<std::string>& errors) {
    return readJson(text, file, errors);
}

// Splits the name at each '/' and tests every part: none may be empty, "." or "..", and only ASCII
// letters, digits, '_', '-', '.' and space may appear. "PrefabUI/PausePanel" passes; "a//b",
// "../x" and anything with a backslash fail.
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

// Touches no file; the manifest waits for ensureManifest. The registry is kept by reference and
// must outlive the library.
ContentLibrary::ContentLibrary(std::string contentDir, const TypeRegistry& types, Log* log)
    : dir_(std::move(contentDir)), types_(types), log_(log) {}

// The first caller does the reading while others wait in call_once, so assets_ and manifestErrors_
// are settled before anyone goes on. Errors are only stored here: checkAll reports them, and
// parsing a scene goes ahead despite them.
void ContentLibrary::ensureManifest() {
    std::call_once(manifestOnce_, [this] {
        if (dir_.empty()) return;
        const std::string file = "assets.json";
        std::string text, why;
        if (!readContentFile(file, text, why)) {
            // No assets: every asset name is unknown.
            if (why != "missing") manifestErrors_.push_back(file + ": /: cannot be read: " + why);
            return;
        }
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
                                   const std::function<void(float)>& progress, PrefabMemo& memo) {
    ensureManifest();
    std::string text, why;
    if (!readContentFile(file, text, why)) {
        errors.push_back(file + ": /: " + (why == "missing" ? "no such " + std::string(kind) : "cannot be read: " + why));
        return false;
    }
    ++filesParsed_;
    // Remembers the error count, so a null result that brought no error of its own, such as a file
    // holding just null, still gets a message below.
    const std::size_t before = errors.size();
    // A scene's objects are parsed as they are read: its file never stands in memory whole.
    ContentParser::Streamed streamed;
    JsonStream stream;
    if (!prefab) {
        stream.key = "objects";
        // Starts from nothing, with a new parser and an empty part, so objects and errors of an
        // earlier start are dropped.
        stream.restart = [&] {
            streamed.parser = std::make_unique<ContentParser>(*this, file, chain, memo);
            streamed.part = FileDesc{};
        };
        stream.element = [&](const nlohmann::json& element, std::size_t index) {
            streamed.parser->parseSceneObject(element, index, streamed.part);
        };
    }
    auto json = readJson(text, file, errors, stream);
    if (json.is_null()) {
        if (errors.size() == before) errors.push_back(file + ": /: a content file is a JSON object");
        return false;
    }
    // chain is given away only here: the restart callback holds it by reference and copies it
    // while readJson runs.
    ContentParser parser(*this, file, std::move(chain), memo);
    if (!parser.parseFile(json, desc, prefab, progress, &streamed)) {
        auto e = parser.errors();
        errors.insert(errors.end(), e.begin(), e.end());
        return false;
    }
    return true;
}

// Each scene load begins with an empty chain and a fresh memo, so a prefab placed many times is
// parsed once and shared, but nothing is kept for the next load.
std::shared_ptr<const SceneDesc> ContentLibrary::parseScene(std::string_view name, std::vector<std::string>& errors,
                                                            const std::function<void(float)>& progress) {
    if (!isSafeName(name)) {
        errors.push_back("scene name \"" + std::string(name) + "\" is not a plain name");
        return nullptr;
    }
    auto desc = std::make_shared<SceneDesc>();
    desc->name = std::string(name);
    PrefabMemo memo;
    if (!parseFileInto(sceneFile(name), "scene", *desc, false, {}, errors, progress, memo)) return nullptr;
    return desc;
}

// Parses a prefab for the load that owns memo. The path joins the by-value chain, so instances
// inside see it as open while the caller's chain stays unchanged. Failures are remembered too, as
// an entry with a null desc, and their errors are repeated for each placement.
std::shared_ptr<const PrefabDesc> ContentLibrary::loadPrefab(std::string_view path, std::vector<std::string>& errors,
                                                             std::vector<std::string> chain, PrefabMemo& memo) {
    if (!isSafeName(path)) {
        errors.push_back("resource path \"" + std::string(path) + "\" leaves the content directory");
        return nullptr;
    }
    if (auto it = memo.entries.find(path); it != memo.entries.end()) {
        errors.insert(errors.end(), it->second.errors.begin(), it->second.errors.end());
        return it->second.desc;
    }
    auto desc = std::make_shared<PrefabDesc>();
    desc->resourcePath = std::string(path);
    chain.emplace_back(path);
    // Kept apart from the caller's list so that the memo entry holds this prefab's errors alone.
    std::vector<std::string> own;
    const bool ok = parseFileInto(prefabFile(path), "prefab", *desc, true, std::move(chain), own, {}, memo);
    PrefabMemo::Entry& entry = memo.entries[std::string(path)];
    if (ok) entry.desc = desc;
    entry.errors = own;
    errors.insert(errors.end(), own.begin(), own.end());
    return entry.desc;
}

// The lock is not held while parsing, so lookups of other prefabs need not wait. Only the prefab
// asked for enters prefabs_, not those nested in it, and a failure is not cached: the next call
// parses again.
std::shared_ptr<const PrefabDesc> ContentLibrary::prefab(std::string_view path, std::vector<std::string>& errors) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = prefabs_.find(path); it != prefabs_.end()) return it->second;
    }
    PrefabMemo memo;
    auto desc = loadPrefab(path, errors, {}, memo);
    if (!desc) return nullptr;
    std::lock_guard lock(mutex_);
    // Two threads may have parsed the same prefab; emplace keeps the first one in, and both
    // callers get that one.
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

// Collects messages instead of stopping at the first. Each scene and prefab is loaded with its own
// memo, so an error in a prefab shows up under its own file and again, prefixed, for scenes that
// place it.
std::vector<std::string> ContentLibrary::checkAll() {
    std::vector<std::string> errors;
    if (dir_.empty() || !fs::is_directory(dir_)) {
        errors.push_back(dir_ + ": not a content directory");
        return errors;
    }
    ensureManifest();
    errors.insert(errors.end(), manifestErrors_.begin(), manifestErrors_.end());
    // Links to files are listed under their own names (readContentFile refuses those leading
    // out); folders that cannot be read are skipped, and a walk that fails is one error.
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir_, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A separate code, so that a failed type query is not taken for a failed walk after the
        // loop.
        std::error_code typeEc;
        if (!it->is_directory(typeEc)) files.push_back(it->path());
    }
    if (ec) errors.push_back(dir_ + ": cannot be read: " + ec.message());
    std::sort(files.begin(), files.end());
    auto endsWith = [](const std::string& s, std::string_view suffix) {
        return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    for (const auto& p : files) {
        // Lexically: a link is named as itself, not as what it points at.
        const std::string rel = p.lexically_relative(dir_).generic_string();
        try {
            if (endsWith(rel, ".scene.json") && rel.rfind("scenes/", 0) == 0) {
                // Undoes sceneFile by fixed lengths, 7 for "scenes/" and 11 for ".scene.json":
                // "scenes/Demo.scene.json" has 22 characters, which leaves 4, "Demo". The prefab
                // branch does the same with 10 and 12, so a changed folder or suffix must be
                // changed here too.
                const std::string name = rel.substr(7, rel.size() - 7 - 11);
                parseScene(name, errors);
            } else if (endsWith(rel, ".prefab.json") && rel.rfind("resources/", 0) == 0) {
                const std::string path = rel.substr(10, rel.size() - 10 - 12);
                PrefabMemo memo;
                loadPrefab(path, errors, {}, memo);
            } else if (rel == "assets.json") {
                // checked above
            } else if (auto it = checkers_.find(rel); it != checkers_.end()) {
                std::string text, why;
                if (!readContentFile(rel, text, why)) {
                    errors.push_back(rel + ": /: cannot be read: " + why);
                    continue;
                }
                auto j = parseJson(text, rel, errors);
                if (j.is_null()) continue;
                LoadContext ctx(rel);
                it->second(j, ctx);
                errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
            } else if (endsWith(rel, ".json")) {
                errors.push_back(rel + ": /: not a scene, prefab or known settings file");
            }
        } catch (const std::exception& e) {
            // Whatever one file does, the rest of the folder is still checked.
            errors.push_back(rel + ": /: cannot be checked: " + e.what());
        }
    }
    return errors;
}

// A second check for the same file replaces the first. checkAll works from the files it finds, so
// a check whose file is absent is not run, and the scene, prefab and manifest names are matched
// before these.
void ContentLibrary::addChecker(std::string relativeFile, std::function<void(const nlohmann::json&, LoadContext&)> check) {
    checkers_[std::move(relativeFile)] = std::move(check);
}

}  // namespace rf
