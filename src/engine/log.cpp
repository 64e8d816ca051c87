#include "platform/log.h"

#include <map>

namespace tidy {

namespace {
// Log sinks outlive engines so tests can capture across set-up.
struct LogSinks {
    std::map<int, std::function<void(const std::string&)>> sinks;
    int next = 1;
};
LogSinks& Sinks() {
    static LogSinks s;
    return s;
}
}  // namespace

void Log::Info(const std::string& line) {
    for (auto& [id, fn] : Sinks().sinks) fn(line);
}
int Log::AddSink(std::function<void(const std::string&)> sink) {
    int id = Sinks().next++;
    Sinks().sinks[id] = std::move(sink);
    return id;
}
void Log::RemoveSink(int id) {
    Sinks().sinks.erase(id);
}

}  // namespace tidy
