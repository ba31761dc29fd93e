// Fuzz target: opening the preferences store on hostile files. The first byte chooses what
// stands at the prefs path (the rest of the input as a regular file, as a -wal beside an empty
// file, behind a symbolic link, a dangling link, a FIFO, a directory); the store is opened,
// changed, closed and opened again. Whatever it finds it must fall back cleanly; a link's
// target must keep its bytes and mode.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/log.hpp"
#include "fuzz_support.hpp"
#include "platform/storage/sqlite_prefs_store.hpp"

namespace {

namespace fs = std::filesystem;

enum class Layout { File, Wal, Link, Dangling, Fifo, Directory, Count };

void exercise(const std::string& path) {
    rf::Log log;
    bool saved = false;
    {
        rf::SqlitePrefsStore store(path, log);
        for (const auto& e : store.entries()) (void)store.find(e.key);
        store.setInt("Coins", 7);
        store.setString("Name", "fuzz");
        store.deleteKey("Name");
        // Acknowledged: still on disk after the writes, and the write took (a refused one, such as
        // on a database SQLite opens read-only, is logged and keeps the previous value).
        saved = store.persistent() && store.getInt("Coins", -1) == 7;
    }
    rf::SqlitePrefsStore again(path, log);
    if (saved && again.persistent() && again.getInt("Coins", -1) != 7) {
        std::fprintf(stderr, "prefs_fuzz: an acknowledged write was lost; the store's log:\n");
        for (const auto& line : log.lines()) std::fprintf(stderr, "  %s\n", line.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto layout = static_cast<Layout>(data[0] % static_cast<std::uint8_t>(Layout::Count));
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const fs::path dir = rf::fuzz::scratchDir() / "prefs";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path path = dir / "prefs.sqlite3";
    const fs::path target = dir / "target.bin";

    switch (layout) {
        case Layout::File: rf::fuzz::writeFile(path, bytes); break;
        case Layout::Wal:
            rf::fuzz::writeFile(path, "");
            rf::fuzz::writeFile(dir / "prefs.sqlite3-wal", bytes);
            break;
        case Layout::Link:
            rf::fuzz::writeFile(target, bytes);
            ::chmod(target.c_str(), 0644);
            fs::create_symlink(target, path);
            break;
        case Layout::Dangling: fs::create_symlink(dir / "elsewhere" / "made.sqlite3", path); break;
        case Layout::Fifo: ::mkfifo(path.c_str(), 0644); break;
        case Layout::Directory: fs::create_directories(path); break;
        case Layout::Count: break;
    }
    exercise(path.string());

    if (layout == Layout::Link) {
        struct stat st;
        // The link's target is never written through, nor has its mode changed.
        if (::stat(target.c_str(), &st) != 0 || (st.st_mode & 07777) != 0644 ||
            static_cast<std::size_t>(st.st_size) != bytes.size())
            std::abort();
    }
    if (layout == Layout::Dangling && fs::exists(dir / "elsewhere")) std::abort();
    return 0;
}
