// The desktop stand-in for the device's URL handler: the system's opener, started directly.
#include "platform/url_handler.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/log.h"

namespace tidy {

bool Url::Open(const std::string& url) {
    // Only web addresses, and never through a shell: the text is one argument of xdg-open.
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || url.find_first_of(" \t\r\n\"'`$\\") != std::string::npos) {
        Log::Info("Not opening address: " + url);
        return false;
    }
    Log::Info("Open URL " + url);
    if (std::getenv("NEATNEST_NO_URL_OPEN")) return true;
    pid_t pid = fork();
    if (pid == 0) {
        execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid > 0;
}

}  // namespace tidy
