// Writes every synthesised clip as <folder>/<name>.wav, for listening and level checks, and
// prints how long each took to make.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "sound/game_clips.h"
#include "sound/pcm.h"

// Makes one clip at a time, timing it and writing it to disk before the next begins. An exception
// ends the run with exit code 1, leaving the files already written in place; a wrong argument
// count gives 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        // Creates missing parent folders too, and accepts a folder that already exists, so runs
        // can be repeated.
        std::filesystem::create_directories(folder);
        double totalMs = 0;
        for (const std::string& name : tidy::audio::ClipNames()) {
            const auto start = std::chrono::steady_clock::now();
            const tidy::audio::Pcm pcm = tidy::audio::Synthesize(name);
            // Read before WriteWav, so neither this figure nor the total includes disk time.
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            totalMs += took.count();
            const std::filesystem::path file = folder / (name + ".wav");
            tidy::audio::WriteWav(pcm, file);
            std::printf("%-14s %6.3f s  %7.2f ms  %s\n", name.c_str(), pcm.Seconds(), took.count(),
                        file.string().c_str());
        }
        std::printf("all clips      %7.2f ms to synthesise\n", totalMs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "synth_wav: %s\n", e.what());
        return 1;
    }
    return 0;
}
