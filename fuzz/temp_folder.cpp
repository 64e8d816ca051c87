/*
 * Gives a fuzz harness a folder named after the harness and its process id, under /dev/shm if that
 * exists and in the system's temporary folder otherwise. The constructor first sweeps out what
 * dead processes left, then makes its own folder empty. Write and Clear work only below it, and
 * the destructor removes it.
 */
#include "temp_folder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tidy::fuzz {

namespace fs = std::filesystem;

namespace {

// The folders of fuzzer processes that are gone: a finding ends a process before it can clean up.
void RemoveStale(const fs::path& base, const std::string& prefix) {
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        if (!leaf.starts_with(prefix)) continue;
        // The rest of the name is the process id: "neatnest-fuzz-room-file-1234" gives 1234. Text
        // that is no number gives 0 and is left alone.
        const long pid = std::strtol(leaf.c_str() + prefix.size(), nullptr, 10);
        std::error_code remove_ec;
        // Signal 0 only tests whether the process exists. ESRCH alone means it is gone; a process
        // of another user fails with EPERM and keeps its folder.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(it->path(), remove_ec);
    }
}

}  // namespace

TempFolder::TempFolder(const std::string& name) {
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const std::string prefix = "neatnest-fuzz-" + name + "-";
    RemoveStale(base, prefix);
    path_ = base / (prefix + std::to_string(::getpid()));
    fs::remove_all(path_, ec);
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void TempFolder::Clear() const {
    for (const auto& entry : fs::directory_iterator(path_)) fs::remove_all(entry.path());
}

void TempFolder::Write(const std::string& rel, const uint8_t* data, size_t size) const {
    const fs::path file = path_ / rel;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A harness that cannot write its input would fuzz nothing while looking green.
    if (!out.flush()) throw std::runtime_error("fuzz harness: cannot write " + file.string());
}

fs::path ShippedContent() {
    // An empty variable counts as unset.
    if (const char* dir = std::getenv("NEATNEST_CONTENT"); dir && *dir) return dir;
    return NEATNEST_CONTENT_DIR;
}

}  // namespace tidy::fuzz
