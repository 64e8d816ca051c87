// Desktop stand-ins for the device services: URL handler, display sleep, local clock.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/url_handler.h"

namespace tidy {

bool Url::Open(const std::string& url) {
    // Only web addresses, and never through a shell: the text is one argument of xdg-open.
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    // Whitespace, quotes, backticks, dollar signs and backslashes are refused even in a web
    // address.
    if (!web || url.find_first_of(" \t\r\n\"'`$\\") != std::string::npos) {
        Log::Info("Not opening address: " + url);
        return false;
    }
    Log::Info("Open URL " + url);
    // With this variable set, the call reports success without starting a process.
    if (std::getenv("NEATNEST_NO_URL_OPEN")) return true;
    pid_t pid = fork();
    if (pid == 0) {
        execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
        // Reached only if execlp fails. _exit ends the child without running the parent's exit
        // handlers or flushing its copied buffers.
        _exit(127);
    }
    // True means the child process was started, not that the address opened.
    return pid > 0;
}

void Display::SetNeverSleep(bool on) {
    if (auto* e = Engine::CurrentOrNull()) e->neverSleep = on;
}
bool Display::NeverSleep() {
    auto* e = Engine::CurrentOrNull();
    return e && e->neverSleep;
}

Clock::LocalDateTime Clock::Now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The general form of the invariant culture: month/day/year hour:minute:second.
std::string Clock::Format(const LocalDateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour,
                  t.minute, t.second);
    return buf;
}

std::optional<Clock::LocalDateTime> Clock::Parse(const std::string& text) {
    LocalDateTime t;
    char tail = 0;
    // The extra %c detects trailing text: "1/2/2024 3:04:05" converts 6 items, while one more
    // character makes it 7 and is rejected.
    int n = std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &t.month, &t.day, &t.year, &t.hour,
                        &t.minute, &t.second, &tail);
    if (n != 6) return std::nullopt;
    // Day is checked against 31 for any month; second 60 allows for a leap second.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.year < 1 || t.hour < 0 ||
        t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60)
        return std::nullopt;
    return t;
}

}  // namespace tidy
