// The engine log: information lines, with sinks that tests can capture.
#pragma once
#include <functional>
#include <string>

namespace tidy::Log {

void Info(const std::string& line);
// A sink receives every line; returns an id for RemoveSink.
int AddSink(std::function<void(const std::string&)> sink);
void RemoveSink(int id);

}  // namespace tidy::Log
