#include "platform/url_handler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tidy {
namespace {

namespace fs = std::filesystem;

// The processes whose parent is this one, as "PID STATE" (Z: a zombie nobody reaped).
std::vector<std::string> ChildrenOfThisProcess() {
    std::vector<std::string> found;
    const std::string self = std::to_string(getpid());
    for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;  // not a process, or gone already
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        // Skips past the name, so "12 (a b) S 7" leaves " S 7": state S, parent 7.
        std::istringstream rest(stat.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == self) found.push_back(e.path().filename().string() + " " + state);
    }
    return found;
}

class UrlOpenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Keeps the result independent of the environment the tests are run in.
        unsetenv("NEATNEST_NO_URL_OPEN");
        // The process id keeps test processes running side by side out of each other's folder.
        dir = fs::temp_directory_path() / ("url_open_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Url::SetOpener("xdg-open");
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(UrlOpenTest, LeavesNoChildProcessBehind) {
    // A program that ends at once, so an unreaped child would show up as a zombie.
    Url::SetOpener("true");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Url::Open("https://example.com/more-games"));
    EXPECT_EQ(ChildrenOfThisProcess(), std::vector<std::string>{});
}

TEST_F(UrlOpenTest, TheAddressIsOneArgumentOfTheOpenerAndOnlyWebAddressesGo) {
    // An opener that writes down the arguments it was given.
    const fs::path opener = dir / "opener.sh";
    // Writes the argument count and the first argument, then renames the file into place, so the
    // polling loop never finds a half-written one.
    std::ofstream(opener)
        << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" "
           "\"$0.args\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    Url::SetOpener(opener.string());

    EXPECT_FALSE(Url::Open("file:///etc/passwd"));
    // Refused for its space and shell syntax; if a shell ran it, the file "ran" would appear.
    EXPECT_FALSE(Url::Open("https://example.com/ $(touch " + (dir / "ran").string() + ")"));
    const std::string url = "https://example.com/a;b&c|d(e)>f";
    ASSERT_TRUE(Url::Open(url));

    const fs::path args = dir / "opener.sh.args";
    // Open may return before the script is done, so this waits up to 500 x 10 ms, or 5 s.
    for (int i = 0; i < 500 && !fs::exists(args); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(args);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The leading 1 shows that the shell characters in the address didn't split it.
    EXPECT_EQ(got, "1|" + url);
    EXPECT_FALSE(fs::exists(dir / "ran"));
    EXPECT_EQ(ChildrenOfThisProcess(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tidy
