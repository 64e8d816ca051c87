#include "platform/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <system_error>
#include <utility>

namespace tidy {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr int kFormat = 1;

// Far above any real store (a few hundred bytes); a bound on what a load reads into memory.
constexpr off_t kMaxFileBytes = 4 * 1024 * 1024;
const std::string kMaxFileText = std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB";

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

std::string Quoted(const fs::path& p) {
    // Appended in place: GCC 12 at -O3 warns (-Wrestrict) on "'" + string + "'".
    std::string out = "'";
    out += p.native();
    out += '\'';
    return out;
}

fs::path FolderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

fs::path Sibling(const fs::path& file, const std::string& suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

fs::path BackupOf(const fs::path& file) {
    return Sibling(file, ".bak");
}

// Every temporary file of a store starts with this, so leftovers of a killed save can be
// recognised and removed on the next load.
std::string TempPrefix(const fs::path& file) {
    return file.filename().string() + ".tmp-";
}

fs::path NewTempName(const fs::path& file, const char* kind) {
    static std::atomic<unsigned long> counter{0};
    return FolderOf(file) / (TempPrefix(file) + kind + "-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1)));
}

// Well-formed UTF-8 as JSON needs it: no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool IsValidUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (end - p <= extra) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int i = 2; i <= extra; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        }
        p += extra + 1;
    }
    return true;
}

// Bad bytes become U+FFFD; the JSON writer already knows how.
std::string RepairUtf8(const std::string& s) {
    std::string quoted = json(s).dump(-1, ' ', false, json::error_handler_t::replace);
    return json::parse(quoted).get<std::string>();
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Creates a new file that holds `data` on stable storage before it is ever renamed into
// place. Returns an error text, or nothing on success; never leaves the file behind on
// failure.
std::optional<std::string> WriteDurable(const fs::path& path, const std::string& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + Quoted(path) + ": " + ErrnoText(errno);
    std::string failed;
    if (!WriteAll(fd, data)) {
        failed = "cannot write ";
    } else if (::fsync(fd) != 0) {
        failed = "cannot flush ";
    }
    int err = errno;
    if (::close(fd) != 0 && failed.empty()) {
        failed = "cannot close ";
        err = errno;
    }
    if (failed.empty()) return std::nullopt;
    ::unlink(path.c_str());
    return failed + Quoted(path) + ": " + ErrnoText(err);
}

std::optional<std::string> SyncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "cannot open folder " + Quoted(dir) + ": " + ErrnoText(errno);
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; the rename itself has still happened.
    if (rc != 0 && err != EINVAL)
        return "cannot flush folder " + Quoted(dir) + ": " + ErrnoText(err);
    return std::nullopt;
}

struct ReadResult {
    enum class Status { kMissing, kOk, kBad };
    Status status = Status::kMissing;
    std::string text;  // the raw bytes, when the file could be read
    std::string why;   // what is wrong, for kBad
};

// What is wrong with a file that is not a regular file of a store's size, or nothing.
std::optional<std::string> NotAStoreFile(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return "a folder, not a file";
        if (S_ISFIFO(st.st_mode)) return "a pipe, not a regular file";
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a regular file";
        return "not a regular file";
    }
    if (st.st_size > kMaxFileBytes) {
        return "larger than " + kMaxFileText + " (" + std::to_string(st.st_size) + " bytes)";
    }
    return std::nullopt;
}

// Reads only a regular file of at most kMaxFileBytes: a pipe would block start-up and a link
// to a device could be endless. Anything else is reported as bad.
ReadResult ReadFile(const fs::path& path) {
    ReadResult r;
    auto bad = [&r](std::string why) {
        r.status = ReadResult::Status::kBad;
        r.why = std::move(why);
        return r;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // No file, or a path that cannot hold one: either way there is nothing to load. A link
        // to nowhere is the same.
        if (errno == ENOENT || errno == ENOTDIR) return r;
        return bad("cannot look at it: " + ErrnoText(errno));
    }
    if (auto why = NotAStoreFile(st)) return bad(*why);
    // Non-blocking, and checked again once open: the path may have been swapped meanwhile.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return r;
        return bad("cannot open: " + ErrnoText(errno));
    }
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return bad("cannot look at it: " + ErrnoText(err));
    }
    if (auto why = NotAStoreFile(st)) {
        ::close(fd);
        return bad(*why);
    }
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return bad("cannot read: " + ErrnoText(err));
        }
        if (n == 0) break;
        r.text.append(buf, static_cast<size_t>(n));
        // It grew while being read.
        if (r.text.size() > static_cast<size_t>(kMaxFileBytes)) {
            ::close(fd);
            r.text.clear();
            return bad("larger than " + kMaxFileText);
        }
    }
    ::close(fd);
    r.status = ReadResult::Status::kOk;
    return r;
}

// Parses a whole store file. Anything but exactly the layout Save() writes is rejected, with
// the reason in `why`.
std::optional<std::map<std::string, std::variant<int, std::string>>> ParseStore(
    const std::string& text, std::string& why) {
    if (text.empty()) {
        why = "the file is empty";
        return std::nullopt;
    }
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // Not only syntax: a number such as 1e400 that no double holds fails here too.
        why = "not valid JSON, " + std::string(e.what());
        return std::nullopt;
    }
    if (!doc.is_object()) {
        why = "the top level is not an object";
        return std::nullopt;
    }
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer() || format->get<int64_t>() != kFormat) {
        why = "\"format\" is missing or not " + std::to_string(kFormat);
        return std::nullopt;
    }
    auto ints = doc.find("ints");
    auto texts = doc.find("texts");
    if (ints == doc.end() || !ints->is_object()) {
        why = "\"ints\" is missing or not an object";
        return std::nullopt;
    }
    if (texts == doc.end() || !texts->is_object()) {
        why = "\"texts\" is missing or not an object";
        return std::nullopt;
    }
    std::map<std::string, std::variant<int, std::string>> values;
    for (const auto& [key, v] : ints->items()) {
        bool fits = false;
        if (v.is_number_unsigned()) {
            fits = v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
        } else if (v.is_number_integer()) {
            auto n = v.get<int64_t>();
            fits = n >= INT_MIN && n <= INT_MAX;
        }
        if (!fits) {
            why = "ints/" + json(key).dump() + " is not a whole number in int range";
            return std::nullopt;
        }
        values.emplace(key, v.get<int>());
    }
    for (const auto& [key, v] : texts->items()) {
        if (!v.is_string()) {
            why = "texts/" + json(key).dump() + " is not a string";
            return std::nullopt;
        }
        if (!values.emplace(key, v.get<std::string>()).second) {
            why = json(key).dump() + " is both an int and a text";
            return std::nullopt;
        }
    }
    return values;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Moves a damaged file out of the way without overwriting an earlier one, so the player's
// data can still be looked at. Returns a description of where it went.
std::string SetAside(const fs::path& file) {
    std::string base = ".damaged-" + UtcStamp();
    fs::path target = Sibling(file, base);
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) {
        target = Sibling(file, base + "-" + std::to_string(n));
    }
    fs::rename(file, target, ec);
    if (ec) return "could not be set aside (" + ec.message() + ")";
    return "set aside as " + Quoted(target);
}

void RemoveStaleTemps(const fs::path& file) {
    const std::string prefix = TempPrefix(file);
    std::error_code ec;
    std::error_code remove_ec;
    // The non-throwing forms throughout: a folder that cannot be listed is no reason to fail.
    for (fs::directory_iterator it(FolderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(prefix)) fs::remove(it->path(), remove_ec);
    }
}

const std::string& CleanText(const std::string& s, std::string& scratch) {
    if (IsValidUtf8(s)) return s;
    scratch = RepairUtf8(s);
    return scratch;
}

void LogLine(const SettingsStore::LogFn& log, const std::string& line) {
    if (log) {
        log(line);
    } else {
        std::cerr << line << std::endl;
    }
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Moves a file to a path known to be free: a rename on one file system; across two, a copy
// that is on stable storage before the original goes. Temporary files are named after `store`,
// so a load of that store clears away any a kill left behind.
std::optional<std::string> MoveFile(const fs::path& from, const fs::path& to,
                                    const fs::path& store) {
    if (::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
    if (errno != EXDEV) {
        return "cannot move " + Quoted(from) + " to " + Quoted(to) + ": " + ErrnoText(errno);
    }
    ReadResult read = ReadFile(from);
    if (read.status != ReadResult::Status::kOk)
        return "cannot read " + Quoted(from) + ": " + read.why;
    const fs::path temp = NewTempName(store, "move");
    if (auto err = WriteDurable(temp, read.text)) return err;
    if (::rename(temp.c_str(), to.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return "cannot rename " + Quoted(temp) + " to " + Quoted(to) + ": " + ErrnoText(err);
    }
    if (::unlink(from.c_str()) != 0) {
        return "copied, but cannot remove " + Quoted(from) + ": " + ErrnoText(errno);
    }
    return std::nullopt;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file, LogFn log)
    : file_(std::move(file)), log_(std::move(log)) {
    Load();
}

void SettingsStore::Load() {
    RemoveStaleTemps(file_);

    std::string problem;  // what was wrong with the main file, if anything
    ReadResult main = ReadFile(file_);
    if (main.status == ReadResult::Status::kOk) {
        if (auto values = ParseStore(main.text, main.why)) {
            values_ = std::move(*values);
            return;
        }
        main.status = ReadResult::Status::kBad;
    }
    if (main.status == ReadResult::Status::kBad) {
        problem =
            "settings file " + Quoted(file_) + " is damaged (" + main.why + "), " + SetAside(file_);
    }

    // The main file is gone or unusable: the backup is the last good save.
    const fs::path backup = BackupOf(file_);
    ReadResult bak = ReadFile(backup);
    if (bak.status == ReadResult::Status::kOk) {
        if (auto values = ParseStore(bak.text, bak.why)) {
            values_ = std::move(*values);
            // The main file must be written again even if the game changes nothing.
            Changed();
            Log((problem.empty() ? "settings file " + Quoted(file_) + " is missing" : problem) +
                "; using the backup " + Quoted(backup));
            return;
        }
        bak.status = ReadResult::Status::kBad;
    }
    if (bak.status == ReadResult::Status::kBad) {
        std::string bad_backup =
            "the backup " + Quoted(backup) + " is damaged (" + bak.why + "), " + SetAside(backup);
        problem = problem.empty() ? bad_backup : problem + "; " + bad_backup;
    }
    // Both missing is simply the first run.
    if (!problem.empty()) Log(problem + "; starting from defaults");
}

bool SettingsStore::HasKey(const std::string& key) const {
    std::string scratch;
    return values_.contains(CleanText(key, scratch));
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
    std::string scratch;
    auto it = values_.find(CleanText(key, scratch));
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
    std::string scratch;
    auto it = values_.find(CleanText(key, scratch));
    if (it == values_.end()) return fallback;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void SettingsStore::Put(const std::string& key, Value value) {
    std::string scratch;
    const std::string& clean_key = CleanText(key, scratch);
    if (&clean_key != &key) Log("settings key " + json(clean_key).dump() + " was not valid UTF-8");
    if (auto* text = std::get_if<std::string>(&value); text && !IsValidUtf8(*text)) {
        *text = RepairUtf8(*text);
        Log("settings text for " + json(clean_key).dump() + " was not valid UTF-8");
    }
    auto [it, inserted] = values_.try_emplace(clean_key, value);
    if (inserted) {
        Changed();
    } else if (it->second != value) {
        it->second = std::move(value);
        Changed();
    }
}

void SettingsStore::SetInt(const std::string& key, int value) {
    Put(key, value);
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Put(key, value);
}

void SettingsStore::DeleteKey(const std::string& key) {
    std::string scratch;
    if (values_.erase(CleanText(key, scratch)) > 0) Changed();
}

void SettingsStore::Changed() {
    dirty_ = true;
    ++changes_;
}

bool SettingsStore::Commit() {
    if (!dirty_ || triedAt_ == changes_) return true;
    return Save();
}

bool SettingsStore::Save() {
    if (!dirty_) return true;
    triedAt_ = changes_;
    const fs::path dir = FolderOf(file_);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        return Failed("settings not saved: cannot create folder " + Quoted(dir) + ": " +
                      ec.message());
    }

    json ints = json::object();
    json texts = json::object();
    for (const auto& [key, value] : values_) {
        if (const int* n = std::get_if<int>(&value)) {
            ints[key] = *n;
        } else {
            texts[key] = std::get<std::string>(value);
        }
    }
    json doc = {{"format", kFormat}, {"ints", std::move(ints)}, {"texts", std::move(texts)}};
    const std::string text = doc.dump(2) + "\n";
    // A file the next load would refuse must not replace a good one.
    if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
        return Failed("settings not saved: " + std::to_string(text.size()) +
                      " bytes is more than a settings file may hold (" + kMaxFileText + ")");
    }

    // The new version is complete on disk before anything else is touched.
    const fs::path temp = NewTempName(file_, "new");
    if (auto err = WriteDurable(temp, text)) return Failed("settings not saved: " + *err);
    // A failed backup costs only the older copy; the main file is still replaced atomically.
    WriteBackup();
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Failed("settings not saved: cannot rename " + Quoted(temp) + " to " + Quoted(file_) +
                      ": " + ErrnoText(err));
    }
    if (auto err = SyncFolder(dir)) {
        return Failed("settings saved but may not survive a power cut: " + *err);
    }
    dirty_ = false;
    failing_ = false;
    return true;
}

bool SettingsStore::Failed(const std::string& line) {
    // Once per run of failures: a folder that stays read-only would otherwise be reported at
    // every change the player makes.
    if (!failing_) Log(line);
    failing_ = true;
    return false;
}

// Copies the current main file to the backup, but only when it is a good store: a file
// damaged behind our back must not replace the last good copy.
void SettingsStore::WriteBackup() {
    ReadResult current = ReadFile(file_);
    if (current.status == ReadResult::Status::kMissing) return;
    if (current.status == ReadResult::Status::kOk && ParseStore(current.text, current.why)) {
        const fs::path backup = BackupOf(file_);
        const fs::path temp = NewTempName(file_, "bak");
        auto err = WriteDurable(temp, current.text);
        if (!err && ::rename(temp.c_str(), backup.c_str()) != 0) {
            err =
                "cannot rename " + Quoted(temp) + " to " + Quoted(backup) + ": " + ErrnoText(errno);
            ::unlink(temp.c_str());
        }
        if (err) Log("settings backup not updated: " + *err);
        return;
    }
    Log("settings backup not updated: " + Quoted(file_) + " is damaged (" + current.why + ")");
}

bool SettingsStore::HasUnsavedChanges() const {
    return dirty_;
}

const std::filesystem::path& SettingsStore::File() const {
    return file_;
}

nlohmann::json SettingsStore::ToJson() const {
    json out = json::object();
    for (const auto& [key, value] : values_) {
        out[key] = std::visit([](const auto& v) { return json(v); }, value);
    }
    return out;
}

std::filesystem::path SettingsStore::DefaultDirectory() {
    return DataFolder("neatnest");
}

bool SettingsStore::MoveFormerDefaultStore(const std::string& fileName, const LogFn& log) {
    const fs::path to = DefaultDirectory();
    // The folder the game kept its data in before it was called Neat Nest.
    const fs::path from = DataFolder("tidyup");
    const fs::path oldFile = from / fileName;
    const fs::path newFile = to / fileName;
    if (Exists(newFile) || Exists(BackupOf(newFile))) return false;
    if (!Exists(oldFile) && !Exists(BackupOf(oldFile))) return false;

    auto say = [&log](const std::string& line) { LogLine(log, line); };
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) {
        say("settings not moved from " + Quoted(from) + ": cannot create folder " + Quoted(to) +
            ": " + ec.message());
        return false;
    }
    // The main file first: a move cut short then leaves the newest save in the new folder, and
    // the old backup where it was.
    std::optional<std::string> err;
    for (const fs::path& file : {oldFile, BackupOf(oldFile)}) {
        if (Exists(file) && (err = MoveFile(file, to / file.filename(), newFile))) break;
    }
    if (!err) err = SyncFolder(to);
    if (err) {
        say("settings not fully moved from " + Quoted(from) + " to " + Quoted(to) + ": " + *err);
        return false;
    }
    ::rmdir(from.c_str());  // only when nothing else is left in it, and never through a link
    say("settings moved from the game's former folder " + Quoted(from) + " to " + Quoted(to));
    return true;
}

std::filesystem::path SettingsStore::DataFolder(const std::string& name) {
    // Relative values are to be ignored, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / name;
    }
    fs::path home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else {
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::string buf(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
        passwd pw{};
        passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
            found->pw_dir) {
            home = found->pw_dir;
        }
    }
    // With no home at all, keep the data next to where the game was started.
    if (home.empty()) return fs::path(name);
    return home / ".local" / "share" / name;
}

void SettingsStore::Log(const std::string& line) const {
    LogLine(log_, line);
}

}  // namespace tidy
