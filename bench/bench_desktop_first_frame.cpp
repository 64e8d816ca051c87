// Time from process start to the first frame shown: runs `neatnest --bench-first-frame` several
// times and reads the line it prints once the first frame is presented. Two figures per run: the
// time this tool saw from starting the process to reading the line (process creation and dynamic
// linking included), and the time the program measured itself from its start. Each run of the
// game is followed by one of a bare SDL2 program opening the same window (bare_sdl_window), so
// both see the same machine load; the peak memory (max RSS) of both is measured too. A third
// program in each turn is the bare one drawing textures of the sizes of the game's first-frame
// atlas pages (from the cooked index), which shows what the graphics driver alone costs for that
// frame. The last line, "RESULT name=value ...", is what bench_table reads.
//
// usage: bench_desktop_first_frame [--runs N] [--binary PATH] [--bare PATH] [--content DIR]
//                                  [-- extra options]
// Needs an X display; without one it runs itself again under xvfb-run.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "xvfb_reexec.h"

extern char** environ;

namespace {

struct Run {
    double outside = 0;  // ms, seen by this tool
    double inside = 0;   // ms, measured by the program
    double rssMb = 0;    // peak resident memory
    std::string line;
};

// The sizes of the cooked first-frame pages, as bare_sdl_window --draw arguments. A PNG's size
// is in its header: width and height, big-endian, at bytes 16 and 20.
std::vector<std::string> FirstFramePages(const std::filesystem::path& cooked) {
    std::vector<std::string> args;
    std::ifstream in(cooked / "art" / "index.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t start = text.find("\"startPages\"");
    const size_t pages = text.find("\"pages\"");
    if (start == std::string::npos || pages == std::string::npos) return args;
    // "pages": ["a.png", ...] and "startPages": [i, ...], read without a JSON library.
    std::vector<std::string> files;
    for (size_t at = text.find('[', pages), end = text.find(']', at); at < end;) {
        const size_t q = text.find('"', at + 1);
        if (q >= end) break;
        const size_t q2 = text.find('"', q + 1);
        files.push_back(text.substr(q + 1, q2 - q - 1));
        at = q2;
    }
    std::istringstream list(
        text.substr(text.find('[', start) + 1, text.find(']', start) - text.find('[', start) - 1));
    for (std::string item; std::getline(list, item, ',');) {
        const size_t i = static_cast<size_t>(std::atoi(item.c_str()));
        if (i >= files.size()) continue;
        std::ifstream png(cooked / files[i], std::ios::binary);
        unsigned char h[24] = {};
        if (!png.read(reinterpret_cast<char*>(h), sizeof h)) continue;
        auto be = [&](int at) {
            return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
        };
        args.insert(args.end(), {"--draw", std::to_string(be(16)), std::to_string(be(20))});
    }
    return args;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Starts the program, reads its output to the first-frame line, waits for it to end.
bool Once(const std::string& binary, const std::vector<std::string>& extra,
          const std::filesystem::path& store, Run& run) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    // Its log lines too, to show when something goes wrong.
    posix_spawn_file_actions_adddup2(&fa, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args{binary, "--bench-first-frame", "--store", store.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        std::cerr << "cannot start " << binary << ": " << std::strerror(rc) << "\n";
        return false;
    }
    std::string text;
    char buf[512];
    const std::string marker = "first frame shown ";
    bool seen = false;
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<size_t>(n));
        size_t at = text.find(marker);
        if (!seen && at != std::string::npos && text.find('\n', at) != std::string::npos) {
            run.outside =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            run.line = text.substr(at, text.find('\n', at) - at);
            run.inside = std::atof(run.line.c_str() + marker.size());
            seen = true;
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.rssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
    if (!seen || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << binary << " did not report its first frame (exit status " << status << ")\n"
                  << text;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    RunUnderXvfbIfNoDisplay(argc, argv, "bench_desktop_first_frame");
    int runs = 7;
    std::string binary = NEATNEST_BIN;
    std::string bare = BARE_BIN;
    std::string content = NEATNEST_CONTENT_DIR;
    std::vector<std::string> extra;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--binary" && i + 1 < argc) {
            binary = argv[++i];
        } else if (a == "--bare" && i + 1 < argc) {
            bare = argv[++i];
        } else if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (a == "--") {
            extra.assign(argv + i + 1, argv + argc);
            break;
        } else {
            std::cerr
                << "usage: bench_desktop_first_frame [--runs N] [--binary PATH] [--bare PATH] "
                   "[--content DIR] [-- extra options]\n";
            return 2;
        }
    }
    setenv("NEATNEST_CONTENT", content.c_str(), 1);
    setenv("SDL_AUDIODRIVER",
           std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
    std::filesystem::path store = std::filesystem::temp_directory_path() /
                                  ("neatnest-bench-first-frame-" + std::to_string(getpid()));

    std::vector<double> outside, inside, rss, bareOutside, bareInside, bareRss, drawOutside,
        drawRss;
    std::string last;
    Run warm;
    const std::vector<std::string> draw = FirstFramePages(NEATNEST_COOKED_DIR);
    // One run of each first so that the files are in the page cache, as for a player starting
    // it again.
    if (!Once(binary, extra, store, warm) || !Once(bare, {}, store, warm)) return 1;
    for (int i = 0; i < runs; ++i) {
        Run r, b, d;
        if (!Once(binary, extra, store, r) || !Once(bare, {}, store, b)) return 1;
        if (!draw.empty()) {
            if (!Once(bare, draw, store, d)) return 1;
            drawOutside.push_back(d.outside);
            drawRss.push_back(d.rssMb);
        }
        outside.push_back(r.outside);
        inside.push_back(r.inside);
        rss.push_back(r.rssMb);
        bareOutside.push_back(b.outside);
        bareInside.push_back(b.inside);
        bareRss.push_back(b.rssMb);
        last = r.line;
    }
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    std::printf(
        "first frame shown: median %.1f ms from process start (program's own clock %.1f ms), "
        "best %.1f ms, %d runs\n",
        Median(outside), Median(inside), *std::min_element(outside.begin(), outside.end()), runs);
    std::printf("bare SDL2 program: median %.1f ms (its own clock %.1f ms)\n", Median(bareOutside),
                Median(bareInside));
    std::printf("peak memory: %.1f MB, bare SDL2 program %.1f MB\n", Median(rss), Median(bareRss));
    if (!draw.empty())
        std::printf(
            "bare SDL2 program drawing the first frame's %zu atlas pages: median %.1f ms, "
            "peak memory %.1f MB\n",
            draw.size() / 3, Median(drawOutside), Median(drawRss));
    std::printf("last run said: %s\n", last.c_str());
    std::printf(
        "RESULT first_frame_ms=%.2f bare_first_frame_ms=%.2f rss_mb=%.2f bare_rss_mb=%.2f "
        "bare_draw_first_frame_ms=%.2f bare_draw_rss_mb=%.2f bare_draw_pages=%zu\n",
        Median(outside), Median(bareOutside), Median(rss), Median(bareRss), Median(drawOutside),
        Median(drawRss), draw.size() / 3);
    return 0;
}
