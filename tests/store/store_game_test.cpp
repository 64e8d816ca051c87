// The game over a settings file that is damaged, odd or cannot be written: it still starts and
// plays, and says what happened once. Each case runs in a child process, so a store that
// hangs or crashes the game fails its case instead of the whole test program, and a file
// system mounted for a case goes away with the child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "game_harness.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "services/sound_manager.h"

namespace tidy::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kGood = R"({"format":1,"ints":{"SoundOn":0,"TUTORIAL":1},"texts":{}})";
constexpr int kNoMount = 77;  // the child could not mount the file system its case needs

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

void WriteAll(int fd, const std::string& s) {
    for (size_t done = 0; done < s.size();) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n <= 0) ::_exit(5);
        done += static_cast<size_t>(n);
    }
}

// Runs `body` in a forked child that never returns into the test program, whatever happens.
template <class Body>
pid_t Child(int fds[2], Body body) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::close(fds[0]);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    try {
        body(fds[1]);
    } catch (const std::exception& e) {
        std::cerr << "uncaught: " << e.what() << '\n';
    }
    ::_exit(6);
}

std::string ReadAll(int fd) {
    std::string s;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
    return s;
}

// A private tmpfs on `dir`, in a mount namespace of this process alone (a user namespace too
// when not root). False when the system allows neither.
bool MountPrivateTmpfs(const fs::path& dir, const std::string& options) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        auto put = [](const char* file, const std::string& text) {
            std::ofstream out(file);
            out << text;
            return static_cast<bool>(out.flush());
        };
        // Files made in the new namespace must map back to a real owner.
        if (!put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return false;
    }
    // Nothing mounted here may reach the rest of the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

struct BadStore {
    const char* name;
    // Puts the bad store in `dir` (the folder of settings.json); false when the case cannot
    // be set up here.
    bool (*make)(const fs::path& dir);
    int soundAtStart;      // what the game starts with: the backup's 0, or a first run's 1
    int linesSaid;         // lines about the store in the whole run
    const char* saidWhat;  // in the first of them
    bool savedAfterwards;  // the player's last change is on disk (else the file is untouched)
};

bool Text(const fs::path& dir, const std::string& text) {
    WriteText(dir / "settings.json", text);
    return true;
}

bool ReadOnly(const fs::path& dir) {
    if (!MountPrivateTmpfs(dir, "size=1m")) return false;
    WriteText(dir / "settings.json", kGood);
    return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool Full(const fs::path& dir) {
    if (!MountPrivateTmpfs(dir, "size=64k")) return false;
    WriteText(dir / "settings.json", kGood);
    // Every block left goes to a filler.
    int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'x');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    return true;
}

const BadStore kCases[] = {
    {"Truncated", [](const fs::path& d) { return Text(d, R"({"format":1,"ints":{"Sou)"); }, 1, 1,
     "damaged", true},
    {"Empty", [](const fs::path& d) { return Text(d, ""); }, 1, 1, "empty", true},
    {"Binary",
     [](const fs::path& d) {
         return Text(d, std::string("\x7f"
                                    "ELF\0\xff\xfe",
                                    7));
     },
     1, 1, "not valid JSON", true},
    {"WrongTypes",
     [](const fs::path& d) { return Text(d, R"({"format":1,"ints":{"SoundOn":"0"},"texts":{}})"); },
     1, 1, "int range", true},
    {"HugeNumber",
     [](const fs::path& d) {
         return Text(d, R"({"format":1,"ints":{"SoundOn":1e400},"texts":{}})");
     },
     1, 1, "damaged", true},
    {"Fifo", [](const fs::path& d) { return ::mkfifo((d / "settings.json").c_str(), 0644) == 0; },
     1, 1, "pipe", true},
    {"LinkToADevice",
     [](const fs::path& d) {
         fs::create_symlink("/dev/zero", d / "settings.json");
         return true;
     },
     1, 1, "device", true},
    // What a kill during the first save ever leaves: the incomplete save is cleared away.
    {"OnlyATempFile",
     [](const fs::path& d) {
         WriteText(d / "settings.json.tmp-new-99-0", kGood);
         return true;
     },
     1, 0, "", true},
    {"DamagedNextToAGoodBackup",
     [](const fs::path& d) {
         WriteText(d / "settings.json.bak", kGood);
         return Text(d, R"({"format":1,"ints":{"SoundOn":1e400},"texts":{}})");
     },
     0, 1, "using the backup", true},
    {"ReadOnlyFolder", ReadOnly, 0, 1, "Read-only file system", false},
    {"FullFolder", Full, 0, 1, "No space left on device", false},
};

class BadStoreGameTest : public GameHarness, public ::testing::WithParamInterface<BadStore> {
  protected:
    // In the child: the bad store, then a start on Home and three taps of the sound button.
    [[noreturn]] void Play(int out) {
        ::alarm(60);  // a store that blocks the start fails the case
        if (!GetParam().make(dir)) ::_exit(kNoMount);
        StartEngine({.tutorialDone = false});
        LoadNow("Boot");
        Scene::Load("Home");
        Seconds(0.1f);
        json report;
        report["scene"] = Scene::ActiveName();
        report["soundAtStart"] = SoundManager::soundOn;
        // Three changes, each one a save the store attempts.
        for (int i = 0; i < 3; ++i) {
            Tap("Canvas/BtnSound");
            Seconds(0.2f);
        }
        report["soundAtEnd"] = SoundManager::soundOn;
        engine->SendApplicationQuit();
        report["said"] = json::array();
        for (const std::string& line : logs) {
            if (line.find("settings") != std::string::npos) report["said"].push_back(line);
        }
        // The store as the next start reads it, from inside the mounted folder.
        report["onDisk"] =
            SettingsStore(dir / "settings.json", [](const std::string&) {}).GetInt("SoundOn", -1);
        WriteAll(out, report.dump());
        ::_exit(0);
    }
};

TEST_P(BadStoreGameTest, TheGameStillRunsAndSaysSoOnce) {
    const BadStore& c = GetParam();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = Child(fds, [this](int out) { Play(out); });
    ASSERT_GE(pid, 0);
    ::close(fds[1]);
    const std::string out = ReadAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoMount)
        GTEST_SKIP() << "no private file system can be mounted here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                : "exit " + std::to_string(WEXITSTATUS(status)));

    const json report = json::parse(out);
    SCOPED_TRACE(report.dump(2));
    EXPECT_EQ(report["scene"], "Home");
    EXPECT_EQ(report["soundAtStart"], c.soundAtStart);
    EXPECT_EQ(report["soundAtEnd"], 1 - c.soundAtStart);
    ASSERT_EQ(report["said"].size(), static_cast<size_t>(c.linesSaid));
    if (c.linesSaid > 0) {
        EXPECT_NE(report["said"][0].get<std::string>().find(c.saidWhat), std::string::npos);
    }
    // Saved where the folder takes it; elsewhere the file on disk is as it was.
    EXPECT_EQ(report["onDisk"], c.savedAfterwards ? 1 - c.soundAtStart : c.soundAtStart);
}

INSTANTIATE_TEST_SUITE_P(Store, BadStoreGameTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadStore>& info) {
                             return info.param.name;
                         });

// The sound switch reaches the disk in the frame of the tap: a kill a moment later, on Home or
// in a room, loses nothing.
class KillAfterSwitchTest : public GameHarness {
  protected:
    [[noreturn]] void SwitchAndPlayOn(bool inRoom, int out) {
        StartEngine();
        LoadNow("Boot");
        if (inRoom) {
            SetDevelopmentRoom(2);
            LoadNow("Room");
            Seconds(2.1f);
            Tap("Canvas/TopBar/btnMenu");
            Seconds(0.4f);
            Tap("Canvas/TopBar/MoreOptionsMenu/Panel/btnSound");
        } else {
            Scene::Load("Home");
            Seconds(0.1f);
            Tap("Canvas/BtnSound");
        }
        const int soundOn = SoundManager::soundOn;
        if (::write(out, &soundOn, sizeof soundOn) != sizeof soundOn) ::_exit(4);
        for (;;) engine->Step(frame);  // the game plays on until it is killed
    }
};

TEST_F(KillAfterSwitchTest, TheNewValueIsOnDisk) {
    for (bool inRoom : {false, true}) {
        SCOPED_TRACE(inRoom ? "in a room" : "on Home");
        ForgetStore();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = Child(fds, [&](int out) { SwitchAndPlayOn(inRoom, out); });
        ASSERT_GE(pid, 0);
        ::close(fds[1]);
        int soundOn = -1;
        const bool reported = ::read(fds[0], &soundOn, sizeof soundOn) == sizeof soundOn;
        ::usleep(20000);
        ::kill(pid, SIGKILL);
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(reported) << "the game stopped before the switch";
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(soundOn, 0);  // a first run has sound on; the switch turned it off
        EXPECT_EQ(SettingsStore(dir / "settings.json").GetInt("SoundOn", -1), 0);
    }
}

}  // namespace
}  // namespace tidy::test
