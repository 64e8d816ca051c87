// The bare SDL2 program the game's start-up is measured against: it opens the window the game
// opens (same size, flags, hints and renderer), clears it, presents once and quits, printing the
// time from its start in the same words the game's --bench-first-frame does. With --draw it also
// makes a texture of each size given (as the game's first frame does with its atlas pages) and
// draws it over the window before presenting, which shows what the graphics driver alone costs
// for such a frame.
//
//   bare_sdl_window [--bench-first-frame] [--store DIR] [--draw W H]...   (the first two
//                                                                          are ignored)
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {
const auto g_start = std::chrono::steady_clock::now();
}

int main(int argc, char** argv) {
    std::vector<std::pair<int, int>> draw;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--draw") == 0 && i + 2 < argc) {
            draw.emplace_back(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
            i += 2;
        } else if (std::strcmp(argv[i], "--store") == 0 && i + 1 < argc) {
            ++i;  // the game's options, given to both programs alike
        } else if (std::strcmp(argv[i], "--bench-first-frame") != 0) {
            std::fprintf(stderr, "usage: bare_sdl_window [--draw W H]...\n");
            return 2;
        }
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare SDL2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 40, 40, 48, 255);
    SDL_RenderClear(renderer);
    std::vector<SDL_Texture*> textures;
    for (const auto& [w, h] : draw) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) continue;
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 160, 120, 200));
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        if (!t) continue;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer, t, nullptr, nullptr);
        textures.push_back(t);
    }
    SDL_RenderPresent(renderer);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start)
            .count();
    std::printf("first frame shown %g ms after start (renderer %s)\n", ms, info.name);
    std::fflush(stdout);
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
