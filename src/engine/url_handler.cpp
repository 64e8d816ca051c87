// The desktop stand-in for the device's URL handler: the system's opener, started directly.
#include "platform/url_handler.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/log.h"

namespace tidy {

namespace {
std::string& Opener() {
    static std::string opener = "xdg-open";
    return opener;
}
}  // namespace

void Url::SetOpener(std::string program) {
    Opener() = std::move(program);
}

bool Url::Open(const std::string& url) {
    // Only web addresses, and never through a shell: the text is one argument of the opener.
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || url.find_first_of(" \t\r\n\"'`$\\") != std::string::npos) {
        Log::Info("Not opening address: " + url);
        return false;
    }
    Log::Info("Open URL " + url);
    if (std::getenv("NEATNEST_NO_URL_OPEN")) return true;
    const char* program = Opener().c_str();
    // Started twice removed: the child starts the opener and leaves at once, so the opener
    // belongs to init, which reaps it, and the game waits only for the child's moment.
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        pid_t opener = fork();
        if (opener == 0) {
            execlp(program, program, url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(opener > 0 ? 0 : 1);
    }
    int status = 0;
    pid_t r;
    while ((r = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    // ECHILD: the game ignores SIGCHLD, so the system reaped the child already.
    if (r < 0) return errno == ECHILD;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tidy
