// Render cost of a frame of 200 emoji sprites at 1280 x 720, vsync off: through our renderer
// (draw list in, textures from the cache) against a bare SDL loop drawing the same 200 textures
// at the same places. "Present" figures include showing the frame, "Submit" ones only hand the
// work to the renderer (SDL_RenderFlush), which is where our own overhead shows.
//
// Needs an X display; without one it runs itself again under xvfb-run.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "art/art_raster.h"
#include "backend/sdl/sdl_renderer.h"
#include "backend/sdl/sdl_window.h"
#include "backend/sdl/texture_cache.h"
#include "engine/engine.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "xvfb_reexec.h"

namespace {

constexpr int kSprites = 200;
const char* const kEmoji[] = {"🧦", "👕",    "👖", "🧸", "📚", "🧹", "🧽", "🧺", "🍎", "🍌",
                              "🍇",    "🍓",    "🍒", "🥕", "🌽", "🍞",    "🧀", "🍩",    "🍪", "🎈",
                              "🎁",    "🎀",    "⚽", "🏀",    "🎾", "🎲",    "🧩", "📦",    "📎", "🔑",
                              "💡",    "🧴", "🚀", "🌵",    "🌻", "🐱",    "🐶",    "🦆", "🐟", "🐢"};

struct Bench {
    std::filesystem::path dir;
    std::unique_ptr<tidy::sdl::SdlWindow> window;
    std::unique_ptr<tidy::Engine> engine;
    std::unique_ptr<tidy::art::Fonts> fonts;
    std::unique_ptr<tidy::sdl::TextureCache> cache;
    std::unique_ptr<tidy::sdl::SdlRenderer> renderer;
    std::vector<tidy::DrawCmd> cmds;
    // The bare loop's copy of the same frame.
    struct Bare {
        SDL_Texture* texture;
        SDL_FRect dst;
        double angle;
    };
    std::vector<Bare> bare;

    Bench() {
        dir = std::filesystem::temp_directory_path() /
              ("neatnest-bench-render-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "content" / "art");
        {
            std::ofstream art(dir / "content" / "art" / "bench.json");
            art << "{";
            for (int i = 0; i < kSprites; ++i)
                art << (i ? "," : "") << "\"bench/e" << i
                    << "\": {\"units\": [0.8, 0.8], \"layers\": [{\"emoji\": \""
                    << kEmoji[i % std::size(kEmoji)]
                    << "\", \"center\": [64, 64], \"size\": 120}]}";
            art << "}";
        }
        tidy::sdl::WindowOptions wo;
        wo.vsync = false;
        wo.title = "neatnest render benchmark";
        window = std::make_unique<tidy::sdl::SdlWindow>(wo);
        tidy::EngineOptions eo;
        eo.contentDir = dir / "content";
        eo.storeFile = dir / "settings.json";
        eo.seed = 1;
        engine = std::make_unique<tidy::Engine>(eo);
        engine->SetScreenSize(window->Width(), window->Height());
        fonts = std::make_unique<tidy::art::Fonts>();
        cache = std::make_unique<tidy::sdl::TextureCache>(window->Renderer(), *fonts,
                                                          engine->Content());
        renderer = std::make_unique<tidy::sdl::SdlRenderer>(window->Renderer(), *engine, *cache);

        // Sprites spread over the screen, a third of them turned, as a messy room would be.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-6, 6), y(-3.2f, 3.2f), turn(-40, 40);
        for (int i = 0; i < kSprites; ++i) {
            tidy::DrawCmd d;
            d.kind = tidy::DrawCmd::kSprite;
            d.art = "bench/e" + std::to_string(i);
            d.center = {x(rng), y(rng)};
            d.size = {0.8f, 0.8f};
            d.rotation = i % 3 == 0 ? turn(rng) : 0;
            cmds.push_back(d);
        }
        renderer->Render(cmds);  // rasterises every picture once
        const float ppu = engine->PixelsPerUnit();
        const float hw = window->Width() / 2.0f, hh = window->Height() / 2.0f;
        for (const tidy::DrawCmd& d : cmds) {
            const auto& e = cache->Art(d.art, d.size.x * ppu, d.size.y * ppu);
            float w = d.size.x * ppu, h = d.size.y * ppu;
            bare.push_back({e.texture,
                            {d.center.x * ppu + hw - w / 2, hh - d.center.y * ppu - h / 2, w, h},
                            -d.rotation});
        }
    }
    ~Bench() {
        renderer.reset();
        cache.reset();
        fonts.reset();
        engine.reset();
        window.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void BareFrame() {
        SDL_Renderer* r = window->Renderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Bare& b : bare) {
            if (b.angle == 0)
                SDL_RenderCopyF(r, b.texture, nullptr, &b.dst);
            else
                SDL_RenderCopyExF(r, b.texture, nullptr, &b.dst, b.angle, nullptr, SDL_FLIP_NONE);
        }
    }
    void Pump() {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
    }
};

Bench* g_bench = nullptr;

void BM_OurRenderer_Present(benchmark::State& state) {
    for (auto _ : state) {
        g_bench->renderer->Render(g_bench->cmds);
        g_bench->window->Present();
        g_bench->Pump();
    }
}

void BM_BareSdl_Present(benchmark::State& state) {
    for (auto _ : state) {
        g_bench->BareFrame();
        g_bench->window->Present();
        g_bench->Pump();
    }
}

void BM_OurRenderer_Submit(benchmark::State& state) {
    for (auto _ : state) {
        g_bench->renderer->Render(g_bench->cmds);
        SDL_RenderFlush(g_bench->window->Renderer());
    }
    g_bench->window->Present();
}

void BM_BareSdl_Submit(benchmark::State& state) {
    for (auto _ : state) {
        g_bench->BareFrame();
        SDL_RenderFlush(g_bench->window->Renderer());
    }
    g_bench->window->Present();
}

}  // namespace

BENCHMARK(BM_OurRenderer_Present)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareSdl_Present)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OurRenderer_Submit)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BareSdl_Submit)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv) {
    RunUnderXvfbIfNoDisplay(argc, argv, "bench_desktop_render");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        Bench bench;
        g_bench = &bench;
        std::cout << "renderer: " << bench.window->RendererName() << ", " << bench.window->Width()
                  << " x " << bench.window->Height() << ", " << kSprites
                  << " emoji sprites, vsync off" << std::endl;
        benchmark::RunSpecifiedBenchmarks();
        g_bench = nullptr;
    } catch (const std::exception& e) {
        std::cerr << "bench_desktop_render: " << e.what() << std::endl;
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
