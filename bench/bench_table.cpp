// The benchmark table: runs every benchmark with a goal, each against its reference in the same
// run, and prints one Markdown table (what `./neatnest bench` shows, and what the README holds).
//
//   start-up to the first frame and windowed peak memory  bench_desktop_first_frame (game and
//                                                          bare SDL2 program in turns)
//   render cost of a full room                             bench_desktop_render
//   peak memory of a full headless autoplay                neatnest --headless --autoplay
//   frame cost while the autoplay plays, room 8 set-up     bench_autoplay, when it is built
//
// usage: bench_table [--runs N]   (N start-ups of each program; 7)
// Needs an X display; without one it runs itself again under xvfb-run.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "xvfb_reexec.h"

// Passed to the programs started below, so the SDL_AUDIODRIVER that main sets reaches them too.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// ok is true only for a normal exit with code 0. text keeps whatever was printed before a failure,
// and rssMb is the peak resident memory of the finished process.
struct Output {
    std::string text;
    bool ok = false;
    double rssMb = 0;
};

// Runs a program (no shell) and collects its standard output; its errors go to ours.
Output Run(const std::vector<std::string>& args) {
    Output o;
    int out[2];
    if (pipe(out) != 0) return o;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child performs these actions in order: its standard output becomes the write end of the
    // pipe, then it drops the read end, which only this process uses.
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    // posix_spawn wants writable char pointers, so argv points into this copy, which has to
    // outlive the call. The list must end with a null pointer.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // argv[0] is taken as a path, with no search through PATH. The call returns its error number
    // directly, which is why the message below uses rc and not errno.
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // This process has to close its own write end, or the read loop would never see the end of the
    // output and would hang after the child exits.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        std::cerr << "bench_table: cannot start " << args[0] << ": " << std::strerror(rc) << "\n";
        return o;
    }
    char buf[4096];
    // The output is drained before waiting. In the other order, a child that fills the pipe would
    // block on its write while this process waits for it to exit.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) o.text.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    // wait4 also reports the resource use of this one child. On Linux ru_maxrss is in kilobytes,
    // so 40960 becomes 40.0 MB.
    wait4(pid, &status, 0, &usage);
    o.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    o.rssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!o.ok) std::cerr << "bench_table: " << args[0] << " failed (status " << status << ")\n";
    return o;
}

// "RESULT a=1 b=2" of a program's output.
std::map<std::string, double> Results(const std::string& text) {
    std::map<std::string, double> r;
    // The search runs from the end, so the last RESULT line counts when there are several. With
    // none the map is empty, and callers test for the keys they need.
    const size_t at = text.rfind("RESULT ");
    if (at == std::string::npos) return r;
    // Skips the 7 characters of "RESULT " and stops before the newline: in "RESULT a=1 b=2\n" the
    // newline is at 14, leaving 14 - 0 - 7 = 7 characters. If the text ends without a newline, the
    // length is huge and substr cuts it to what is there.
    std::istringstream in(text.substr(at + 7, text.find('\n', at) - at - 7));
    for (std::string kv; in >> kv;)
        if (size_t eq = kv.find('='); eq != std::string::npos)
            r[kv.substr(0, eq)] = std::atof(kv.c_str() + eq + 1);
    return r;
}

std::optional<json> BenchmarkJson(const std::string& text) {
    try {
        // Parsing starts at the first brace, so lines printed ahead of the JSON do no harm.
        // Without a brace, min gives the text's length and substr an empty string; the parser
        // rejects that with a json::exception, which is caught here, whereas npos would make
        // substr throw std::out_of_range.
        return json::parse(text.substr(std::min(text.find('{'), text.size())));
    } catch (const json::exception&) {
        std::cerr << "bench_table: cannot read a benchmark's JSON output\n";
        return std::nullopt;
    }
}

// The median (or only) real time of benchmark `name`, in its own unit.
std::optional<std::pair<double, std::string>> Median(const json& j, const std::string& name) {
    std::optional<std::pair<double, std::string>> single;
    for (const json& b : j.value("benchmarks", json::array())) {
        // A prefix test, since a run name can carry arguments after the benchmark's own name, as
        // in "BM_X/8".
        if (b.value("run_name", "").rfind(name, 0) != 0) continue;
        const std::pair<double, std::string> v{b.value("real_time", 0.0), b.value("time_unit", "")};
        // A median aggregate wins at once. Otherwise the last plain result is kept, and other
        // aggregates such as the mean are passed over.
        if (b.value("aggregate_name", "") == "median") return v;
        if (!b.contains("aggregate_name")) single = v;
    }
    return single;
}

// f must hold exactly one conversion for a double: "%.2f x" with 1.234 gives "1.23 x". Text beyond
// 63 characters is cut off.
std::string Fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// One line of the table, with its cells already formatted. met stays empty where there is no
// verdict, as for a failed run or a row given for reference.
struct Row {
    std::string what, measured, against, goal, met;
};

std::string Met(bool ok) {
    return ok ? "yes" : "**no**";
}

std::string Machine() {
    std::string cpu = "unknown CPU";
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);)
        if (line.rfind("model name", 0) == 0) {
            // Steps over the colon and the space after it: "model name : Some CPU" gives "Some
            // CPU".
            cpu = line.substr(line.find(':') + 2);
            break;
        }
    // Stays 0 if the system cannot report a load average.
    double load[1] = {0};
    getloadavg(load, 1);
    return cpu + ", " + std::to_string(std::thread::hardware_concurrency()) +
           " hardware threads, load average " + Fmt("%.1f", load[0]) + " at the start";
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before anything else because it may replace this process; the new one gets the same
    // arguments and starts over from here.
    RunUnderXvfbIfNoDisplay(argc, argv, "bench_table");
    // Kept as text because it is only handed on to bench_desktop_first_frame.
    std::string runs = "7";
    for (int i = 1; i < argc; ++i) {
        // A --runs with no value after it fails this test and ends in the usage message.
        if (std::string(argv[i]) == "--runs" && i + 1 < argc) {
            runs = argv[++i];
        } else {
            std::cerr << "usage: bench_table [--runs N]\n";
            return 2;
        }
    }
    // A driver already chosen in the environment is kept. Otherwise SDL's dummy driver lets the
    // programs run without a sound device.
    setenv("SDL_AUDIODRIVER",
           std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
    const fs::path benchDir = BENCH_DIR;
    // Taken before the first benchmark starts, so the load average does not include the load they
    // cause.
    const std::string machine = Machine();
    std::vector<Row> rows;

    std::cerr << "bench_table: start-up and windowed memory...\n";
    const Output first = Run({(benchDir / "bench_desktop_first_frame").string(), "--runs", runs});
    const auto ff = Results(first.text);
    std::string renderer = "unknown";
    // "(renderer " is 10 characters long, and the name runs up to the closing bracket: "(renderer
    // opengl)" gives "opengl".
    if (size_t at = first.text.find("(renderer "); at != std::string::npos)
        renderer = first.text.substr(at + 10, first.text.find(')', at) - at - 10);
    if (ff.count("first_frame_ms") && ff.at("bare_first_frame_ms") > 0) {
        // For example, 450 ms against a bare 300 ms is 1.50 x, which still meets the goal because
        // the limit is inclusive.
        const double ratio = ff.at("first_frame_ms") / ff.at("bare_first_frame_ms");
        rows.push_back(
            {"Cold start to the first frame shown, window", Fmt("%.0f ms", ff.at("first_frame_ms")),
             Fmt("bare SDL2 %.0f ms: ", ff.at("bare_first_frame_ms")) + Fmt("%.2f x", ratio),
             "at most 1.5 x", Met(ratio <= 1.5)});
        // Memory is compared by difference, not by ratio. The verdict uses the unrounded value, so
        // 30.4 MB more is printed as "+30 MB" and still misses the goal.
        const double more = ff.at("rss_mb") - ff.at("bare_rss_mb");
        rows.push_back({"Peak memory of a windowed run (to the first frame)",
                        Fmt("%.0f MB", ff.at("rss_mb")),
                        Fmt("bare SDL2 %.0f MB: ", ff.at("bare_rss_mb")) + Fmt("%+.0f MB", more),
                        "at most +30 MB", Met(more <= 30)});
        // What the driver alone costs to show the first frame's pictures: the part of the gap
        // that any program showing them pays.
        if (ff.count("bare_draw_pages") && ff.at("bare_draw_pages") > 0) {
            const double pages = ff.at("bare_draw_pages");
            rows.push_back(
                {"(for reference) bare SDL2 also drawing textures of the first frame's " +
                     Fmt("%.0f", pages) + " atlas pages",
                 Fmt("%.0f ms, ", ff.at("bare_draw_first_frame_ms")) +
                     Fmt("%.0f MB", ff.at("bare_draw_rss_mb")),
                 Fmt("the game: %.2f x, ",
                     ff.at("first_frame_ms") / ff.at("bare_draw_first_frame_ms")) +
                     Fmt("%+.0f MB", ff.at("rss_mb") - ff.at("bare_draw_rss_mb")),
                 "", ""});
        }
    } else {
        rows.push_back({"Cold start to the first frame shown, window", "failed", "", "", ""});
    }

    std::cerr << "bench_table: render cost of a full room...\n";
    const Output render = Run({(benchDir / "bench_desktop_render").string(),
                               "--benchmark_filter=Present", "--benchmark_format=json"});
    if (auto j = BenchmarkJson(render.text)) {
        // Both results are needed for a row; if either is missing, or the bare time is zero, the
        // table has no render row.
        auto ours = Median(*j, "BM_OurRenderer_Present"), bare = Median(*j, "BM_BareSdl_Present");
        if (ours && bare && bare->first > 0) {
            // Divides the raw numbers, so both benchmarks have to report in the same time unit.
            const double ratio = ours->first / bare->first;
            rows.push_back({"Render a frame of a full room (room 8) at 1280 x 720, presented",
                            Fmt("%.2f ", ours->first) + ours->second,
                            Fmt("bare SDL2 loop %.2f ", bare->first) + bare->second + ": " +
                                Fmt("%.2f x", ratio),
                            "at most 1.1 x", Met(ratio <= 1.1)});
        }
    }

    std::cerr << "bench_table: headless autoplay...\n";
    const fs::path game = NEATNEST_BIN;
    // Asks the game for its options first, so a build without the autoplay gets a row saying so
    // instead of a failed run.
    const Output help = Run({game.string(), "--help"});
    if (help.text.find("--autoplay") == std::string::npos) {
        rows.push_back(
            {"Peak memory of a full headless autoplay", "needs --autoplay", "", "under 40 MB", ""});
    } else {
        // The process id keeps runs going on at the same time apart, and the folder is deleted
        // afterwards.
        const fs::path store =
            fs::temp_directory_path() / ("neatnest-bench-autoplay-" + std::to_string(getpid()));
        const Output play = Run(
            {game.string(), "--headless", "--autoplay", "--store", store.string(), "--seed", "1"});
        std::error_code ec;
        // With an error code, a folder that cannot be removed does not throw and lose the table.
        fs::remove_all(store, ec);
        rows.push_back({"Peak memory of a full headless autoplay (all eight rooms)",
                        play.ok ? Fmt("%.1f MB", play.rssMb) : "failed", "", "under 40 MB",
                        play.ok ? Met(play.rssMb < 40) : ""});
    }

    const fs::path autoplayBench = benchDir / "bench_autoplay";
    if (fs::exists(autoplayBench)) {
        std::cerr << "bench_table: frame cost under the autoplay...\n";
        const Output ab = Run({autoplayBench.string(), "--benchmark_format=json"});
        if (auto j = BenchmarkJson(ab.text)) {
            for (const json& b : j->value("benchmarks", json::array())) {
                // With repetitions, the mean and the other aggregates would each add a row, so
                // only the median passes. Plain results have no aggregate_name and pass too.
                if (b.contains("aggregate_name") && b.value("aggregate_name", "") != "median")
                    continue;
                const std::string run = b.value("run_name", b.value("name", ""));
                std::string name = run;
                // The prefix is 21 characters long, so atoi starts at the room number and stops at
                // the first non-digit: "BM_AutoplayRoomFrame/3/x" gives 3.
                if (run.rfind("BM_AutoplayRoomFrame/", 0) == 0)
                    name = "Frame cost of a running level, headless, under the autoplay: room " +
                           std::to_string(std::atoi(run.c_str() + 21));
                else if (run.rfind("BM_Room8FirstLoadAndSetUp", 0) == 0)
                    name =
                        "\"Room\" load and set-up of room 8, headless, first of all (a new "
                        "engine reads the content)";
                else if (run.rfind("BM_Room8LoadAndSetUp", 0) == 0)
                    name = "\"Room\" load and set-up of room 8, headless (content read before)";
                // Lower case lets the search for "load" below match "Load" inside a benchmark
                // name.
                std::string lower = run;
                std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
                const std::string unit = b.value("time_unit", "");
                const double t = b.value("real_time", 0.0);
                // Brings the time to milliseconds for the load goal: 2500 us and 2500000 ns both
                // become 2.5.
                const double ms = unit == "us" ? t / 1e3 : unit == "ns" ? t / 1e6 : t;
                // A load is timed by its median counter when it has one; a frame cost by its
                // median frame ("median_us"), with the autoplay's own share beside it.
                if (lower.find("load") != std::string::npos) {
                    const double median = b.value("median_ms", ms);
                    rows.push_back(
                        {name, Fmt("%.2f ms", median), "", "under 5 ms", Met(median < 5)});
                    continue;
                }
                // Without its own median counter a frame benchmark gets no row, as its overall
                // time is not what the goal is about.
                if (!b.contains("median_us")) continue;
                const double median = b.value("median_us", 0.0);
                std::string measured = Fmt("median %.1f us", median);
                if (b.contains("p90_us")) measured += Fmt(", p90 %.1f us", b.value("p90_us", 0.0));
                std::string against;
                if (b.contains("autoplay_median_us"))
                    against = Fmt("the autoplay's own median %.1f us a frame",
                                  b.value("autoplay_median_us", 0.0));
                rows.push_back({name, measured, against, "median under 20 us", Met(median < 20)});
            }
        }
    } else {
        rows.push_back({"Frame cost while the autoplay plays, per room; room 8 set-up",
                        "needs bench_autoplay", "", "median under 20 us; under 5 ms", ""});
    }

    std::printf("Measured %s on %s, renderer %s.\n\n", "side by side in one run", machine.c_str(),
                renderer.c_str());
    std::printf("| What | Measured | Against | Goal | Met |\n|---|---|---|---|---|\n");
    for (const Row& r : rows)
        std::printf("| %s | %s | %s | %s | %s |\n", r.what.c_str(), r.measured.c_str(),
                    r.against.c_str(), r.goal.c_str(), r.met.c_str());
    // Missed goals and failed runs show up in the table, not in the exit code.
    return 0;
}
