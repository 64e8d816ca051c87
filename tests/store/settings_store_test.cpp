/*
 * Checks, against real files, how a settings store loads, saves, recovers from damage and survives
 * being killed. Tests run in a fresh temporary folder; a store reads its file when opened, so
 * changing a file and then opening a second store on it is how a test sees what is really on disk.
 * Stores opened through the fixture append their messages to one shared log, which tests clear
 * before counting lines. Later fixtures add a redirected data folder or a table of bad files, and
 * the last test forks a saving child, kills it and compares the disk with the versions the child
 * reported.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tidy {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps the bytes as they are, so results can be compared exactly. A file that cannot
// be opened gives an empty string, not an error.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Goes around the store: the file is truncated and rewritten in place, with no backup and no
// temporary file. The folder has to exist already.
void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Bare file names, without the folder, in sorted order. Comparing the whole set also catches
// leftovers such as temporary files. A missing folder makes the iterator throw.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters inside this very string, so it needs a writable
        // buffer, and the folder name can be read from it only after the call.
        std::string templ = (fs::path(::testing::TempDir()) / "store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        file_ = dir_ / "settings.json";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The callback holds a pointer to the fixture, so a store must not outlive its test. Stores
    // opened side by side all write into the same log_.
    SettingsStore Open(const fs::path& file) {
        return SettingsStore(file, [this](const std::string& line) { log_.push_back(line); });
    }
    SettingsStore Open() { return Open(file_); }

    fs::path dir_;
    fs::path file_;
    std::vector<std::string> log_;
};

TEST_F(StoreTest, OddKeysAndValuesSurviveSaveAndLoad) {
    // These become both keys and values. The explicit length 10 keeps the text after the embedded
    // NUL, which a plain literal would cut to "nul".
    const std::vector<std::string> odd = {
        "",
        "LastLevel",
        "with \"quotes\" and 'single'",
        "two\nlines\r\n",
        "tab\there \\ back\\slash /slash",
        std::string("nul\0inside", 10),
        "\x01\x1f control",
        "ünïcødé 🧹 中文 \u2028",
        "../../not-a-path",
        "{\"format\":2}",
        std::string(5000, 'k'),
    };
    const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN, 42};

    // The folder does not exist yet: the first save creates it.
    const fs::path file = dir_ / "nested" / "deeper" / "settings.json";
    json expected = json::object();
    {
        SettingsStore store = Open(file);
        for (size_t i = 0; i < odd.size(); ++i) {
            // The "i:" prefix keeps number keys apart from text keys, since a key holds one type
            // at a time. Values are taken three places further on, wrapping round: key 1,
            // "LastLevel", gets text 4, and key 8 gets text 0, so an empty value is covered as
            // well.
            store.SetInt("i:" + odd[i], ints[i % ints.size()]);
            store.SetString(odd[i], odd[(i + 3) % odd.size()]);
            expected["i:" + odd[i]] = ints[i % ints.size()];
            expected[odd[i]] = odd[(i + 3) % odd.size()];
        }
        EXPECT_EQ(store.ToJson(), expected);
        ASSERT_TRUE(store.Save());
    }

    SettingsStore loaded = Open(file);
    // The text after << is evaluated only when the check fails, so front() is not reached on an
    // empty log.
    EXPECT_TRUE(log_.empty()) << log_.front();
    EXPECT_FALSE(loaded.HasUnsavedChanges());
    for (size_t i = 0; i < odd.size(); ++i) {
        SCOPED_TRACE(json(odd[i]).dump());
        EXPECT_TRUE(loaded.HasKey(odd[i]));
        EXPECT_EQ(loaded.GetInt("i:" + odd[i], 7), ints[i % ints.size()]);
        EXPECT_EQ(loaded.GetString(odd[i], "fallback"), odd[(i + 3) % odd.size()]);
    }
    // Key order, with ints as numbers and texts as strings.
    EXPECT_EQ(loaded.ToJson().dump(), expected.dump());

    // The file is plain UTF-8 JSON in the documented layout, and keys never became paths.
    json doc = json::parse(ReadText(file));
    EXPECT_EQ(doc["format"], 1);
    // "LastLevel" is entry 1, so its number is ints[1], which is 1, and its text is odd[1 + 3].
    EXPECT_EQ(doc["ints"]["i:LastLevel"], ints[1]);
    EXPECT_EQ(doc["texts"]["LastLevel"], odd[4]);
    // One save leaves one file: no temporary file remains, and no backup exists until there is an
    // earlier version to keep.
    EXPECT_EQ(Names(file.parent_path()), std::set<std::string>{"settings.json"});
    EXPECT_EQ(Names(dir_), std::set<std::string>{"nested"});
}

TEST_F(StoreTest, KeyOfTheOtherTypeReadsAsFallback) {
    {
        SettingsStore store = Open();
        store.SetString("VremeQuit", "5");
        store.SetInt("SoundOn", 1);
        store.SetInt("Switched", 3);
        // Setting a key with the other type replaces the old entry, so the number 3 is gone and
        // reading it as an int gives the fallback.
        store.SetString("Switched", "now text");
        store.SetInt("Gone", 9);
        // "Gone" is saved once before it is deleted, so the second save has to take it out of an
        // existing file.
        ASSERT_TRUE(store.Save());
        store.DeleteKey("Gone");
        ASSERT_TRUE(store.Save());
    }
    SettingsStore store = Open();
    EXPECT_EQ(store.GetInt("VremeQuit", -4), -4);
    EXPECT_EQ(store.GetString("SoundOn", "fb"), "fb");
    EXPECT_EQ(store.GetInt("Switched", 11), 11);
    EXPECT_EQ(store.GetString("Switched"), "now text");
    EXPECT_FALSE(store.HasKey("Gone"));
    EXPECT_EQ(store.GetInt("Gone", 2), 2);
    EXPECT_EQ(store.GetInt("Missing"), 0);
    EXPECT_EQ(store.GetString("Missing"), "");
    EXPECT_TRUE(store.HasKey("VremeQuit"));
}

TEST_F(StoreTest, WritesReachTheDiskOnlyOnSave) {
    SettingsStore store = Open();
    EXPECT_FALSE(store.HasUnsavedChanges());
    store.SetInt("TUTORIAL", 1);
    store.SetString("VremeQuit", "then");
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_FALSE(fs::exists(file_));
    // A second store on the same path sees only the disk, so the key still pending in the first
    // one is absent.
    EXPECT_FALSE(Open().HasKey("TUTORIAL"));

    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(Open().GetInt("TUTORIAL"), 1);

    store.SetInt("TUTORIAL", 0);
    store.DeleteKey("VremeQuit");
    // Until the save, the disk keeps both the old number and the deleted text. A delete is pending
    // in the same way as a write.
    EXPECT_EQ(Open().GetInt("TUTORIAL"), 1);
    EXPECT_EQ(Open().GetString("VremeQuit"), "then");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Open().GetInt("TUTORIAL", 5), 0);
    EXPECT_FALSE(Open().HasKey("VremeQuit"));

    // Nothing changed: the file is left alone (an outside edit survives a save).
    store.SetInt("TUTORIAL", 0);
    store.DeleteKey("NeverThere");
    EXPECT_FALSE(store.HasUnsavedChanges());
    const std::string marker = R"({"format":1,"ints":{"Marker":1},"texts":{}})";
    // The marker differs from what the store holds in memory, so any real write by the next save
    // would show. Save still returns true, as there was nothing to do.
    WriteText(file_, marker);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadText(file_), marker);
    EXPECT_TRUE(log_.empty());
}

TEST_F(StoreTest, FailedSaveIsReportedAndKeepsChangesPending) {
    // A regular file where the folder should be: nothing can be created under it.
    WriteText(dir_ / "blocker", "");
    SettingsStore store = Open(dir_ / "blocker" / "settings.json");
    store.SetInt("alreadyRated", 1);
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(log_.size(), 1u);
    // The message has to name the path, so that the player can tell which place refused the save.
    EXPECT_NE(log_[0].find("blocker"), std::string::npos) << log_[0];
    EXPECT_TRUE(store.HasUnsavedChanges());

    // The same store object recovers once the obstacle is gone: the pending value is kept in
    // memory, and the save creates "blocker" as a folder.
    fs::remove(dir_ / "blocker");
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(Open(dir_ / "blocker" / "settings.json").GetInt("alreadyRated"), 1);
}

TEST_F(StoreTest, TextThatIsNotUtf8IsRepairedAndStillSaves) {
    SettingsStore store = Open();
    // Neither 0xff nor 0xfe can occur in UTF-8, so each becomes its own U+FFFD. In the key below,
    // 0xc3 starts a two-byte character that has no second byte.
    store.SetString("VremeQuit", "ok \xff\xfe end");
    store.SetInt("bad key \xc3", 4);
    // One line for each repaired call: one for the value, one for the key.
    EXPECT_EQ(log_.size(), 2u);
    ASSERT_TRUE(store.Save());
    SettingsStore loaded = Open();
    EXPECT_EQ(loaded.GetString("VremeQuit"), "ok \uFFFD\uFFFD end");
    // The lookup uses the raw bytes, while the file holds the repaired key. It succeeds because
    // the key asked for is repaired in the same way as the key stored.
    EXPECT_EQ(loaded.GetInt("bad key \xc3"), 4);
}

TEST_F(StoreTest, DefaultDirectoryFollowsXdgRules) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    // An empty or relative XDG_DATA_HOME is treated as if it were unset, and the folder under HOME
    // is used.
    const std::vector<Case> cases = {
        {"/data/xdg", "/data/xdg/neatnest"},
        {std::nullopt, "/home/player/.local/share/neatnest"},
        {"", "/home/player/.local/share/neatnest"},
        {"relative/dir", "/home/player/.local/share/neatnest"},
    };
    // Copies the value at once, because the pointer from getenv may stop being valid when the
    // variable is changed. An unset variable stays distinct from an empty one, so it can be unset
    // again afterwards.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
    };
    const auto old_xdg = saved("XDG_DATA_HOME");
    const auto old_home = saved("HOME");
    ::setenv("HOME", "/home/player", 1);
    for (const auto& c : cases) {
        restore("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(SettingsStore::DefaultDirectory(), fs::path(c.expected))
            << c.xdg.value_or("unset");
    }
    // The environment belongs to the whole test program, so both variables go back to what they
    // were before other tests run.
    restore("XDG_DATA_HOME", old_xdg);
    restore("HOME", old_home);
}

// The data folder under the game's former name: its store is moved to the new folder once.
class FormerFolderTest : public StoreTest {
  protected:
    // Points the data folder into the temporary one, so the default directory and the move work on
    // test files and not on the player's own. Neither the old nor the new game folder is created
    // here.
    void SetUp() override {
        StoreTest::SetUp();
        if (const char* xdg = std::getenv("XDG_DATA_HOME")) savedXdg_ = xdg;
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        fs::create_directories(dir_ / "data");
    }
    // Restores the variable, or removes it if it was not set before the test, and then lets the
    // base class delete the folder.
    void TearDown() override {
        savedXdg_ ? ::setenv("XDG_DATA_HOME", savedXdg_->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
        StoreTest::TearDown();
    }

    // Two saves: "level" is `level` in the main file and level - 1 in the backup.
    void SaveTwice(const fs::path& file, int level) {
        SettingsStore store = Open(file);
        store.SetInt("level", level - 1);
        ASSERT_TRUE(store.Save());
        store.SetInt("level", level);
        ASSERT_TRUE(store.Save());
    }
    // True only when a store was really moved. Messages land in the same log_ that opened stores
    // use.
    bool Move() {
        return SettingsStore::MoveFormerDefaultStore(
            "settings.json", [this](const std::string& line) { log_.push_back(line); });
    }

    // Moves the store saved in the old folder and checks it arrived whole, once.
    void ExpectMovedOnce() {
        // Gives 7 in the main file and 6 in the backup, so the checks below can tell which file
        // ended up where.
        SaveTwice(OldDir() / "settings.json", 7);
        log_.clear();
        ASSERT_TRUE(Move());
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_NE(log_[0].find(OldDir().string()), std::string::npos) << log_[0];
        EXPECT_NE(log_[0].find(NewDir().string()), std::string::npos) << log_[0];
        EXPECT_EQ(Names(NewDir()), (std::set<std::string>{"settings.json", "settings.json.bak"}));
        EXPECT_FALSE(fs::exists(OldDir() / "settings.json"));
        EXPECT_FALSE(fs::exists(OldDir() / "settings.json.bak"));
        EXPECT_EQ(Open(SettingsStore::DefaultDirectory() / "settings.json").GetInt("level"), 7);
        // Opens the backup as if it were a main file, to read its content directly.
        EXPECT_EQ(Open(NewDir() / "settings.json.bak").GetInt("level"), 6);

        log_.clear();
        // With the old files gone and a store in the new folder, a second call finds nothing to do
        // and says nothing.
        EXPECT_FALSE(Move());
        EXPECT_TRUE(log_.empty());
    }

    fs::path OldDir() const { return dir_ / "data" / "tidyup"; }
    fs::path NewDir() const { return dir_ / "data" / "neatnest"; }

    std::optional<std::string> savedXdg_;
};

TEST_F(FormerFolderTest, OldStoreIsMovedOnceAndRead) {
    ExpectMovedOnce();
    EXPECT_FALSE(fs::exists(OldDir())) << "the emptied old folder is removed";
}

TEST_F(FormerFolderTest, OldStoreOnAnotherFileSystemIsCopiedThenRemoved) {
    // The old folder links to a folder in memory, so moving out of it crosses file systems.
    std::string templ = "/dev/shm/store-XXXXXX";
    // The order matters: the folder is made only if /dev/shm exists. mkdtemp fills in the name
    // inside templ, as in the fixture.
    if (!fs::is_directory("/dev/shm") || !::mkdtemp(templ.data()))
        GTEST_SKIP() << "no /dev/shm to hold a second file system";
    const fs::path elsewhere = templ;
    struct stat a {
    }, b{};
    // Equal device numbers mean a plain rename would work and the copying path would go untested,
    // so the case is skipped. The extra folder is removed first, because TearDown deletes only
    // dir_.
    if (::stat(elsewhere.c_str(), &a) != 0 || ::stat(dir_.c_str(), &b) != 0 ||
        a.st_dev == b.st_dev) {
        fs::remove_all(elsewhere);
        GTEST_SKIP() << "/dev/shm is on the same file system as " << dir_;
    }
    // The helper then saves through the link, so the old store's files really live on the other
    // file system.
    fs::create_directory_symlink(elsewhere, OldDir());
    ExpectMovedOnce();
    EXPECT_TRUE(fs::is_symlink(OldDir())) << "a link the player made is left alone";
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // Deleting dir_ removes the link but not the folder it leads to. This line is reached even if
    // an ASSERT fails inside the helper.
    fs::remove_all(elsewhere);
}

TEST_F(FormerFolderTest, StoreInTheNewFolderIsNeverReplaced) {
    struct Case {
        const char* what;
        std::vector<std::string> newFiles;  // left in the new folder before the move
    };
    const std::vector<Case> cases = {
        {"main file and backup", {"settings.json", "settings.json.bak"}},
        {"backup only", {"settings.json.bak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases start from an empty data folder; the saves below create the two game folders
        // again.
        fs::remove_all(dir_ / "data");
        SaveTwice(OldDir() / "settings.json", 7);
        // Levels 7 and 6 in the old folder against 3 and 2 in the new one, so a file that was
        // overwritten shows by its number.
        SaveTwice(NewDir() / "settings.json", 3);
        for (const char* name : {"settings.json", "settings.json.bak"}) {
            if (std::find(c.newFiles.begin(), c.newFiles.end(), name) == c.newFiles.end())
                fs::remove(NewDir() / name);
        }
        const std::string oldMain = ReadText(OldDir() / "settings.json");
        const std::string oldBackup = ReadText(OldDir() / "settings.json.bak");
        log_.clear();

        // A backup on its own is enough to count as a store in the new folder, so the move is
        // refused in both cases.
        EXPECT_FALSE(Move());
        EXPECT_TRUE(log_.empty());
        EXPECT_EQ(ReadText(OldDir() / "settings.json"), oldMain);
        EXPECT_EQ(ReadText(OldDir() / "settings.json.bak"), oldBackup);
        const std::set<std::string> left(c.newFiles.begin(), c.newFiles.end());
        // Comparing the exact names also shows that the missing main file was not filled in from
        // the old folder.
        EXPECT_EQ(Names(NewDir()), left);
        // The new folder's own store is what loads: 3 in the main file, 2 in its backup.
        EXPECT_EQ(Open(NewDir() / "settings.json").GetInt("level"), left.size() == 2 ? 3 : 2);
    }
}

TEST_F(FormerFolderTest, WithNeitherStoreTheGameStartsFresh) {
    EXPECT_FALSE(Move());
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(fs::exists(NewDir()));
    EXPECT_EQ(Open(NewDir() / "settings.json").ToJson(), json::object());
}

// Two good saves leave version A as the backup and version B as the main file.
void SaveTwoVersions(const fs::path& file) {
    // Messages are dropped here, so log_ still counts only what the test itself causes.
    SettingsStore store(file, [](const std::string&) {});
    store.SetInt("LastLevel", 3);
    store.SetString("VremeQuit", "version A");
    ASSERT_TRUE(store.Save());
    store.SetInt("LastLevel", 5);
    store.SetString("VremeQuit", "version B");
    ASSERT_TRUE(store.Save());
}

// The marker has to follow the prefix directly, so "settings.json" does not match
// "settings.json.bak.damaged-..." and main files and backups are counted apart.
std::vector<fs::path> SetAsideFiles(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& name : Names(dir)) {
        if (name.starts_with(prefix + ".damaged-")) found.push_back(dir / name);
    }
    return found;
}

struct DamageCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and
    // must differ from the others.
    const char* name;
    // Takes the text of a good main file and returns what replaces it. A plain function pointer is
    // enough, as the lambdas in the table capture nothing.
    std::string (*damage)(const std::string& good);
};

class DamagedFileTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsSetAsideLoggedAndTheBackupUsed) {
    SaveTwoVersions(file_);
    const std::string damaged = GetParam().damage(ReadText(file_));
    WriteText(file_, damaged);

    SettingsStore store = Open();
    // One line has to tell the whole story: what was wrong, which file, and that the backup took
    // over.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("damaged"), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(file_.string()), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find("backup"), std::string::npos) << log_[0];
    // Version A holds 3 and version B held 5, so a 3 can only have come from the backup.
    EXPECT_EQ(store.GetInt("LastLevel"), 3);
    EXPECT_EQ(store.GetString("VremeQuit"), "version A");

    // The damaged bytes are kept for a look, under a name that is not the main file.
    auto aside = SetAsideFiles(dir_, "settings.json");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), damaged);

    // The next save puts a good main file back even though the game changed nothing.
    EXPECT_TRUE(store.HasUnsavedChanges());
    ASSERT_TRUE(store.Save());
    log_.clear();
    EXPECT_EQ(Open().GetString("VremeQuit"), "version A");
    EXPECT_TRUE(log_.empty()) << log_.front();
}

// The cases go from broken text to valid JSON of the wrong shape or range. In "BinaryJunk" the
// length 4 keeps the leading NUL. "TooLarge" adds only spaces, which JSON allows at the end, so
// size is the one thing wrong with it.
INSTANTIATE_TEST_SUITE_P(
    Store, DamagedFileTest,
    ::testing::Values(
        DamageCase{"Truncated", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
        DamageCase{"CutBeforeLastBrace",
                   [](const std::string& s) { return s.substr(0, s.rfind('}')); }},
        DamageCase{"Empty", [](const std::string&) { return std::string(); }},
        DamageCase{"NotJson", [](const std::string&) { return std::string("LastLevel=5\n"); }},
        DamageCase{"BinaryJunk", [](const std::string&) { return std::string("\0\xff\x10{", 4); }},
        DamageCase{"TopLevelArray", [](const std::string&) { return std::string("[1,2]"); }},
        DamageCase{"IntHeldAsText",
                   [](const std::string&) {
                       return std::string(R"({"format":1,"ints":{"LastLevel":"5"},"texts":{}})");
                   }},
        DamageCase{"Fraction",
                   [](const std::string&) {
                       return std::string(R"({"format":1,"ints":{"LastLevel":5.5},"texts":{}})");
                   }},
        DamageCase{"BeyondIntRange",
                   [](const std::string&) {
                       // 4294967296 is 2 to the power 32; cut down to a 32-bit int it would become
                       // 0 and pass for a real setting.
                       return std::string(
                           R"({"format":1,"ints":{"LastLevel":4294967296},"texts":{}})");
                   }},
        // Numbers no double holds: the JSON reader itself refuses them.
        DamageCase{"HugeNumber",
                   [](const std::string&) {
                       return std::string(R"({"format":1,"ints":{"SoundOn":1e400},"texts":{}})");
                   }},
        DamageCase{"HugeFormat",
                   [](const std::string&) {
                       return std::string(R"({"format":-1e999,"ints":{},"texts":{}})");
                   }},
        DamageCase{"BelowIntRange",
                   [](const std::string&) {
                       // One below INT_MIN; cut down to 32 bits it would turn into 2147483647.
                       return std::string(
                           R"({"format":1,"ints":{"LastLevel":-2147483649},"texts":{}})");
                   }},
        DamageCase{"IntHeldAsObject",
                   [](const std::string&) {
                       return std::string(R"({"format":1,"ints":{"LastLevel":{}},"texts":{}})");
                   }},
        DamageCase{"IntsAsArray",
                   [](const std::string&) {
                       return std::string(R"({"format":1,"ints":[1],"texts":{}})");
                   }},
        // A good store padded past the 4 MiB a settings file may hold.
        DamageCase{"TooLarge",
                   [](const std::string& s) { return s + std::string(4 * 1024 * 1024, ' '); }},
        DamageCase{"TextHeldAsNumber",
                   [](const std::string&) {
                       return std::string(R"({"format":1,"ints":{},"texts":{"VremeQuit":7}})");
                   }},
        DamageCase{"KeyOfBothTypes",
                   [](const std::string&) {
                       // Each entry is valid alone, but a key may have one type only, so the file
                       // does not say which value counts.
                       return std::string(
                           R"({"format":1,"ints":{"LastLevel":5},"texts":{"LastLevel":"5"}})");
                   }},
        DamageCase{
            "UnknownFormat",
            [](const std::string&) { return std::string(R"({"format":2,"ints":{},"texts":{}})"); }},
        DamageCase{"NoTexts",
                   [](const std::string&) { return std::string(R"({"format":1,"ints":{}})"); }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// Only a regular file is read: a pipe would block the start, a device could be endless. The
// odd file is set aside as it is, and the backup used.
struct OddFileCase {
    const char* name;
    // Creates the odd object under the settings name, which has to be free: the test removes the
    // regular file first.
    void (*make)(const fs::path& file);
    // The word the log line must contain for this kind of object.
    const char* said;
};

class OddFileTest : public StoreTest, public ::testing::WithParamInterface<OddFileCase> {};

TEST_P(OddFileTest, IsNotReadButSetAsideAndTheBackupUsed) {
    SaveTwoVersions(file_);
    fs::remove(file_);
    GetParam().make(file_);
    // Looks at the entry itself without following links, so the case linking to /dev/zero is
    // recorded as a link, not as a device.
    const fs::file_type type = fs::symlink_status(file_).type();

    ::alarm(20);  // a read that blocks fails the test instead of hanging it
    SettingsStore store = Open();
    ::alarm(0);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(GetParam().said), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find("backup"), std::string::npos) << log_[0];
    EXPECT_EQ(store.GetString("VremeQuit"), "version A");
    auto aside = SetAsideFiles(dir_, "settings.json");
    ASSERT_EQ(aside.size(), 1u);
    // The same type under the new name shows that the object itself was renamed, with nothing read
    // from it or copied.
    EXPECT_EQ(fs::symlink_status(aside[0]).type(), type);
    ASSERT_TRUE(store.Save());
    // The save puts a new regular file in place and does not write through whatever stood there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
}

INSTANTIATE_TEST_SUITE_P(
    Store, OddFileTest,
    ::testing::Values(
        OddFileCase{"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
                    "pipe"},
        OddFileCase{"LinkToDevZero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
                    "device"},
        OddFileCase{"Folder", [](const fs::path& f) { fs::create_directory(f); }, "folder"}),
    [](const ::testing::TestParamInfo<OddFileCase>& info) { return info.param.name; });

// A store the next load would refuse is never written over a good file.
TEST_F(StoreTest, StoreTooLargeToLoadIsNotSaved) {
    SaveTwoVersions(file_);
    const std::string before = ReadText(file_);
    SettingsStore store = Open();
    // The text alone is 4194304 bytes, exactly 4 MiB, so the key and the JSON around it push the
    // file over the limit.
    store.SetString("VremeQuit", std::string(4 * 1024 * 1024, 'x'));
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("MiB"), std::string::npos) << log_[0];
    EXPECT_EQ(ReadText(file_), before);
    EXPECT_TRUE(store.HasUnsavedChanges());
    // The refusal is not final: once the content fits again, the same store saves normally.
    store.SetString("VremeQuit", "short again");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(Open().GetString("VremeQuit"), "short again");
}

// The end-of-frame commit: it saves what changed, and a failure is neither retried every frame
// nor repeated in the log until something changes or a save succeeds.
TEST_F(StoreTest, CommitSavesChangesAndReportsAFailureOnce) {
    SettingsStore store = Open();
    // With nothing changed, a commit succeeds without creating a file.
    EXPECT_TRUE(store.Commit());
    EXPECT_FALSE(fs::exists(file_));
    store.SetInt("SoundOn", 0);
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(Open().GetInt("SoundOn", -1), 0);

    // A folder where the file should be: every save fails.
    WriteText(dir_ / "blocker", "");
    SettingsStore blocked = Open(dir_ / "blocker" / "settings.json");
    blocked.SetInt("SoundOn", 1);
    EXPECT_FALSE(blocked.Commit());
    // True here means that no attempt failed in this call, not that the value is on disk.
    EXPECT_TRUE(blocked.Commit()) << "nothing new since the failed attempt";
    // A new change allows another attempt, which fails as well. An explicit Save tries again even
    // without a change.
    blocked.SetInt("SoundOn", 0);
    EXPECT_FALSE(blocked.Commit());
    EXPECT_FALSE(blocked.Save());
    // Three failed attempts, two commits and one save, leave a single line.
    EXPECT_EQ(log_.size(), 1u);
    fs::remove(dir_ / "blocker");
    EXPECT_TRUE(blocked.Save());
    EXPECT_FALSE(blocked.HasUnsavedChanges());
}

TEST_F(StoreTest, DamagedFileWithoutUsableBackupStartsEmpty) {
    // No backup at all.
    WriteText(file_, "{\"format\":1,");
    {
        SettingsStore store = Open();
        EXPECT_EQ(store.ToJson(), json::object());
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_NE(log_[0].find("defaults"), std::string::npos) << log_[0];
        // Nothing was recovered, so nothing waits to be saved, unlike a start from the backup,
        // which leaves changes pending.
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    EXPECT_EQ(SetAsideFiles(dir_, "settings.json").size(), 1u);

    // Backup damaged as well: both are set aside, in one line.
    log_.clear();
    WriteText(file_, "junk");
    WriteText(dir_ / "settings.json.bak", "more junk");
    SettingsStore store = Open();
    EXPECT_EQ(store.ToJson(), json::object());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("settings.json.bak"), std::string::npos) << log_[0];
    // One from the first half of the test and one from now; their names have to differ even when
    // both are set aside within a second.
    EXPECT_EQ(SetAsideFiles(dir_, "settings.json").size(), 2u);  // same second: no overwrite
    EXPECT_EQ(SetAsideFiles(dir_, "settings.json.bak").size(), 1u);
    // Setting aside is a rename, so both usual names are free again and nothing has been written
    // in their place.
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.bak"));
}

TEST_F(StoreTest, MissingMainFileFallsBackToTheBackup) {
    // What a crash between setting a damaged file aside and the next save leaves behind.
    SaveTwoVersions(file_);
    fs::remove(file_);
    SettingsStore store = Open();
    EXPECT_EQ(store.GetString("VremeQuit"), "version A");
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("backup"), std::string::npos) << log_[0];
    // Pending without any change by the game, so the next save brings the main file back.
    EXPECT_TRUE(store.HasUnsavedChanges());
}

// ---- Kill test: a child saves version after version until it is killed. ----

constexpr int kIntKeys = 4;

std::string Payload(int counter) {
    // Size varies by version, so a mix of two versions cannot pass for either.
    std::string s(500 + (counter * 7919) % 12000, '\0');
    // The first letter moves with the version: 1 starts at 'b', 2 at 'c'. Versions 26 apart share
    // their letters but differ in length.
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + (counter + i) % 26);
    return s;
}

// Appended in place: GCC 12 at -O3 warns (-Wrestrict) on "n" + std::to_string(k).
std::string IntKey(int k) {
    std::string key = "n";
    key += std::to_string(k);
    return key;
}

// Changes memory only; the six entries reach the disk together in the Save that follows. The
// quotes and line break in the last key make escaping part of each version.
void WriteVersion(SettingsStore& store, int counter) {
    for (int k = 0; k < kIntKeys; ++k) store.SetInt(IntKey(k), counter);
    store.SetString("label", "version " + std::to_string(counter));
    store.SetString("payload \"q\"\n", Payload(counter));
}

// The counter of the complete version the store holds, 0 for an empty store; fails the test
// on any mix of versions.
int ReadVersion(const SettingsStore& store) {
    if (store.ToJson().empty()) return 0;
    // A missing counter reads as -1 and fails the next check. These checks do not stop the
    // function, so the caller has to look for failures afterwards.
    const int counter = store.GetInt("n0", -1);
    EXPECT_GT(counter, 0);
    for (int k = 1; k < kIntKeys; ++k) EXPECT_EQ(store.GetInt(IntKey(k)), counter);
    EXPECT_EQ(store.GetString("label"), "version " + std::to_string(counter));
    EXPECT_EQ(store.GetString("payload \"q\"\n"), Payload(counter));
    // Four counters and two texts make 6 entries; more would mean leftovers from something else.
    EXPECT_EQ(store.ToJson().size(), static_cast<size_t>(kIntKeys + 2));
    return counter;
}

// Runs in the child until killed. The death signal set first makes it die with its parent, so an
// aborted test leaves no process saving in the background.
[[noreturn]] void RunSaver(const fs::path& file, int report_fd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Messages go to stderr because the child's copy of log_ is invisible to the parent.
    SettingsStore store(file, [](const std::string& line) { std::cerr << line << '\n'; });
    // Carries on from the version on disk, so counters keep rising from one child to the next.
    int counter = store.GetInt("n0", 0);
    for (;;) {
        WriteVersion(store, ++counter);
        // Leaves through _exit, so the child does not run the test program's exit handlers. The
        // distinct codes tell the parent whether the save or the report failed.
        if (!store.Save()) ::_exit(3);
        // Sent only after Save has returned true, so a number seen by the parent stands for a
        // finished save.
        if (::write(report_fd, &counter, sizeof counter) != sizeof counter) ::_exit(4);
    }
}

TEST_F(StoreTest, KillAtAnyMomentLeavesOneCompleteVersion) {
    constexpr int kKills = 200;
    // Differs on every run, to hit different moments; it is added to the trace so a failure shows
    // which seed produced it.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    int last_seen = 0;
    int kills_mid_save = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            RunSaver(file_, fds[1]);
        }
        ::close(fds[1]);

        // Let it finish 0 to 3 saves (0 kills it while loading), then strike at a random
        // point of the next ones.
        int reported = last_seen;
        const int wait_for = static_cast<int>(rng() % 4);
        bool child_alive = true;
        for (int i = 0; i < wait_for && child_alive; ++i) {
            // Blocks until the next report. If the child ends, the pipe closes and the read comes
            // back short; that works only because the parent has closed its own writing end.
            child_alive = ::read(fds[0], &reported, sizeof reported) == sizeof reported;
        }
        ASSERT_TRUE(child_alive) << "the saver stopped on its own";
        ::usleep(rng() % 2000);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The child must have died from the signal; a normal exit would mean that a save or a
        // report went wrong before the kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "saver exited with " << WEXITSTATUS(status);
        // Reports sent between the last read and the kill are still in the pipe. They are drained
        // so that the lower bound below is the newest finished save.
        int value = 0;
        while (::read(fds[0], &value, sizeof value) == sizeof value) reported = value;
        ::close(fds[0]);

        // Has to run before the store is opened again, because opening clears away the temporary
        // files that show a save was cut short. A round counts once at most.
        for (const auto& name : Names(dir_)) {
            if (name.starts_with("settings.json.tmp-")) {
                ++kills_mid_save;
                break;
            }
        }

        log_.clear();
        SettingsStore store = Open();
        // An interrupted save is not damage: the next start finds a whole main file and has
        // nothing to report.
        ASSERT_TRUE(log_.empty()) << log_.front();
        const int counter = ReadVersion(store);
        // Turns a failed check inside ReadVersion into a stop, so later rounds do not build on a
        // bad file.
        ASSERT_FALSE(HasFailure());
        // The last reported save is on disk; at most the one after it got renamed in too.
        ASSERT_GE(counter, reported);
        // If 12 was the last report, the disk may hold 12, or 13 when the kill fell between the
        // rename and the report of 13.
        ASSERT_LE(counter, reported + 1);
        ASSERT_GE(counter, last_seen);
        last_seen = counter;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << kKills << " kills, " << kills_mid_save << " during a save, " << last_seen
              << " versions saved, " << seconds << " s\n";

    // Without a hit inside a save, the rounds above would pass without testing what they are for.
    EXPECT_GT(kills_mid_save, 0) << "no kill landed inside a save";
    // Temporary files of killed saves do not pile up.
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"settings.json", "settings.json.bak"}));
}

}  // namespace
}  // namespace tidy
