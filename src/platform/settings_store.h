#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace tidy {

// The player's persistent integers and texts, kept in one JSON file.
//
// Writes stay in memory until Save() or Commit(); the engine commits at the end of every
// frame, so a write reaches the disk in the frame that made it. Save() replaces the file
// atomically and keeps the previous good file as "<file>.bak", so a kill or power cut at any
// moment leaves either the old or the new version on disk, never a mix. A file that does not
// load (anything but a regular file of at most 4 MiB in the layout Save() writes) is moved
// aside as "<file>.damaged-<UTC time>", one line is logged, and the store falls back to the
// backup, or starts empty when there is none.
//
// Used from the main thread only; no locking. One store per file: two live stores on the
// same file would overwrite each other's saves.
class SettingsStore {
  public:
    using LogFn = std::function<void(const std::string&)>;

    // Loads at once. Never throws for a missing, unreadable or damaged file. Without a
    // log function, lines go to stderr.
    explicit SettingsStore(std::filesystem::path file, LogFn log = {});

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    SettingsStore(SettingsStore&&) = default;
    SettingsStore& operator=(SettingsStore&&) = default;

    bool HasKey(const std::string& key) const;
    // A key holding the other type reads as the fallback.
    int GetInt(const std::string& key, int fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;

    // A set replaces the key whatever type it held before. Text that is not valid UTF-8 is
    // stored with U+FFFD in place of the bad bytes (and logged), so it can always be saved.
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    // Writes only when something changed since the last load or save. On failure logs one
    // line, keeps the changes pending and returns false; the file on disk is untouched. Failures
    // that follow one another are logged once, until a save succeeds again.
    bool Save();
    // Save(), but only when something changed since the last save or attempt: a failed save is
    // not retried every frame, only at the next change or explicit Save().
    bool Commit();
    bool HasUnsavedChanges() const;
    const std::filesystem::path& File() const;

    // Every key with its value in key order, ints as numbers and texts as strings.
    nlohmann::json ToJson() const;

    // $XDG_DATA_HOME/neatnest, or ~/.local/share/neatnest.
    static std::filesystem::path DefaultDirectory();

    // Run before the store in DefaultDirectory() is opened. When that folder holds no store
    // named fileName (nor its backup) and the folder the game used under its former name does,
    // moves the store and its backup over and logs one line. A store already in the default
    // folder is never replaced. True when a store was moved.
    static bool MoveFormerDefaultStore(const std::string& fileName, const LogFn& log = {});

  private:
    // DefaultDirectory() for a data folder called `name`.
    static std::filesystem::path DataFolder(const std::string& name);

    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value>;

    void Load();
    void Put(const std::string& key, Value value);
    void WriteBackup();
    void Changed();
    bool Failed(const std::string& line);
    void Log(const std::string& line) const;

    std::filesystem::path file_;
    LogFn log_;
    Values values_;
    bool dirty_ = false;
    bool failing_ = false;       // the last save failed and said so
    unsigned long changes_ = 0;  // counts writes, so Commit() knows what it already tried
    unsigned long triedAt_ = 0;
};

}  // namespace tidy
