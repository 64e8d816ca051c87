// Desktop benchmarks need an X server: without one, the program starts itself again under a
// virtual one (xvfb-run). Returns only when there is a display.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

inline void RunUnderXvfbIfNoDisplay(int argc, char** argv, const char* name) {
    if (std::getenv("DISPLAY")) return;
    std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), argv[0]};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::fprintf(stderr, "%s: cannot run xvfb-run\n", name);
    std::exit(1);
}
