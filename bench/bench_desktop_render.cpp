// Render cost of a frame of a full room at 1280 x 720, vsync off: the game's "Room" scene (room 8,
// the fullest, every item in its messy place, the HUD over it) drawn through our renderer (draw
// list in, textures from the cache and the cooked atlases) against a bare SDL loop that draws
// the same textures, parts of textures, tints and turns at the same places. "Present" figures
// include showing the frame, "Submit" ones only hand the work to the renderer (SDL_RenderFlush),
// which is where our own overhead shows.
//
// Needs an X display; without one it runs itself again under xvfb-run.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "art/art_fonts.h"
#include "backend/sdl/cooked_art.h"
#include "backend/sdl/sdl_renderer.h"
#include "backend/sdl/sdl_window.h"
#include "backend/sdl/texture_cache.h"
#include "engine/engine.h"
#include "platform/ui.h"
#include "xvfb_reexec.h"

namespace {

constexpr int kRoom = 8;

// Holds one prepared frame in two forms, the engine's draw list and a flat list of SDL copies, so
// the timed loops replay fixed data and pay nothing for the engine's step or for building the
// list. The constructor makes the parts in order of dependence: the window's SDL renderer comes
// before the cooked art, the cache and the game's renderer, which are all given it.
struct Bench {
    std::filesystem::path dir;
    std::unique_ptr<tidy::sdl::SdlWindow> window;
    std::unique_ptr<tidy::Engine> engine;
    std::unique_ptr<tidy::art::Fonts> fonts;
    std::unique_ptr<tidy::sdl::CookedArt> cooked;
    std::unique_ptr<tidy::sdl::TextureCache> cache;
    std::unique_ptr<tidy::sdl::SdlRenderer> renderer;
    std::vector<tidy::DrawCmd> cmds;
    // The bare loop's copy of the same frame.
    struct Bare {
        // Borrowed from the texture cache, so an entry is valid just as long as the cache keeps
        // that texture; BareFrame draws through it without looking it up again.
        SDL_Texture* texture;
        SDL_Rect src;
        SDL_FRect dst;
        double angle;
        SDL_RendererFlip flip;
        Uint8 r, g, b, a;
    };
    std::vector<Bare> bare;
    SDL_Color background{0, 0, 0, 255};

    Bench() {
        dir = std::filesystem::temp_directory_path() /
              ("neatnest-bench-render-" + std::to_string(getpid()));
        tidy::sdl::WindowOptions wo;
        // With vsync on, the Present benchmarks would mostly time the wait for the display's
        // refresh.
        wo.vsync = false;
        wo.title = "neatnest render benchmark";
        window = std::make_unique<tidy::sdl::SdlWindow>(wo);
        tidy::EngineOptions eo;
        eo.contentDir = NEATNEST_CONTENT_DIR;
        eo.storeFile = dir / "settings.json";
        eo.seed = 1;
        engine = std::make_unique<tidy::Engine>(eo);
        // The draw list and the pixel geometry below must both be for the size of the window being
        // drawn into.
        engine->SetScreenSize(window->Width(), window->Height());
        tidy::InstallGame(*engine);
        fonts = std::make_unique<tidy::art::Fonts>();
        // Unset falls back to the built-in directory, while a variable set to an empty string
        // leaves `cooked` null, so the cache runs without the cooked atlases.
        const char* cookedDir = std::getenv("NEATNEST_COOKED");
        if (!cookedDir) cookedDir = NEATNEST_COOKED_DIR;
        if (*cookedDir)
            cooked = std::make_unique<tidy::sdl::CookedArt>(window->Renderer(), cookedDir);
        cache = std::make_unique<tidy::sdl::TextureCache>(window->Renderer(), *fonts,
                                                          engine->Content(), cooked.get());
        renderer = std::make_unique<tidy::sdl::SdlRenderer>(window->Renderer(), *engine, *cache);

        // The start-up scene first, for its process-wide objects, then the room, played until
        // its opening animations are over.
        engine->RequestLoad("Boot", false);
        engine->ApplyPendingLoad();
        engine->Step(1.0f / 60);
        tidy::SetDevelopmentRoom(kRoom);
        engine->RequestLoad("Room", false);
        engine->ApplyPendingLoad();
        // 240 steps of 1/60 s are 4 seconds of game time.
        for (int i = 0; i < 240; ++i) engine->Step(1.0f / 60);
        cmds = engine->BuildDrawList();
        renderer->Render(cmds);  // every texture made once
        MakeBareFrame();
    }
    // Users go before what they use, and the window last, because its SDL renderer is what the
    // textures were made with. The resets are explicit so that the engine, which was given a store
    // file in `dir`, is gone before the directory is removed; a failed removal is ignored through
    // `ec`.
    ~Bench() {
        renderer.reset();
        cache.reset();
        cooked.reset();
        fonts.reset();
        engine.reset();
        window.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Clamped before the cast, since a value above 1 would otherwise not fit in a Uint8: 1.2 gives
    // 255, and 0.5 gives 127.5, rounded to 128.
    static Uint8 Channel(float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }

    // The same geometry as the renderer works out, done once.
    void MakeBareFrame() {
        const float ppu = engine->PixelsPerUnit();
        const float hw = window->Width() / 2.0f, hh = window->Height() / 2.0f;
        const tidy::Color& bg = engine->Background();
        background = {Channel(bg.r), Channel(bg.g), Channel(bg.b), 255};
        for (const tidy::DrawCmd& c : cmds) {
            const Uint8 r = Channel(c.color.r), g = Channel(c.color.g), b = Channel(c.color.b),
                        a = Channel(c.color.a);
            // An alpha this low rounds to 0 in 8 bits, so the draw would change nothing.
            if (c.color.a <= 0.001f) continue;
            if (c.kind == tidy::DrawCmd::kText) {
                const int px = static_cast<int>(std::lround(c.fontSize * ppu / tidy::kPxPerUnit));
                if (px < 2) continue;
                const float rw = c.size.x * ppu, rh = c.size.y * ppu;
                const float left = c.center.x * ppu + hw - rw / 2;
                // Centres a line of `px` height in the text box, whose top is hh - center.y * ppu
                // - rh / 2: with rh 40 and px 24 the text starts 8 pixels below it. Whole-pixel
                // positions keep the glyphs from being resampled.
                float y = std::round(hh - c.center.y * ppu - rh / 2 + (rh - px) / 2);
                const auto& e = cache->Text(c.art, px, c.bold);
                float x = left + (rw - static_cast<float>(e.w)) / 2;
                bare.push_back({e.texture,
                                {0, 0, e.w, e.h},
                                {std::round(x), y, float(e.w), float(e.h)},
                                0,
                                SDL_FLIP_NONE,
                                r,
                                g,
                                b,
                                a});
                continue;
            }
            const float dw = c.size.x * ppu, dh = c.size.y * ppu;
            if (dw < 0.25f || dh < 0.25f) continue;
            // A command without art becomes a solid rectangle: one white pixel stretched over the
            // target and coloured by the tint.
            SDL_Texture* tex = cache->White();
            SDL_Rect src{0, 0, 1, 1};
            if (!c.art.empty()) {
                const auto& e = cache->Art(c.art, dw, dh);
                tex = e.texture;
                src = {e.x, e.y, e.w, e.h};
            }
            // Scene coordinates have their origin mid-window with y upwards, SDL's at the top left
            // with y downwards. At 1280 x 720 and 100 pixels per unit, a 2 x 1 sprite centred on
            // (1, 2) lands at x = 100 + 640 - 100 = 640, y = 360 - 200 - 50 = 110. The angle is
            // negated because SDL turns clockwise for positive values.
            bare.push_back(
                {tex,
                 src,
                 {c.center.x * ppu + hw - dw / 2, hh - c.center.y * ppu - dh / 2, dw, dh},
                 -static_cast<double>(c.rotation),
                 c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE,
                 r,
                 g,
                 b,
                 a});
        }
    }
    // Draws in list order, so later entries cover earlier ones. Tint and alpha are set for each
    // entry because SDL keeps them on the texture, and several entries can share one.
    void BareFrame() {
        SDL_Renderer* rr = window->Renderer();
        SDL_SetRenderDrawColor(rr, background.r, background.g, background.b, 255);
        SDL_RenderClear(rr);
        for (const Bare& b : bare) {
            SDL_SetTextureColorMod(b.texture, b.r, b.g, b.b);
            SDL_SetTextureAlphaMod(b.texture, b.a);
            if (b.angle == 0 && b.flip == SDL_FLIP_NONE)
                SDL_RenderCopyF(rr, b.texture, &b.src, &b.dst);
            else
                SDL_RenderCopyExF(rr, b.texture, &b.src, &b.dst, b.angle, nullptr, b.flip);
        }
    }
    // Empties the event queue and discards what it held, so events don't pile up over thousands of
    // frames. Both Present benchmarks include this cost.
    void Pump() {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
    }
};

// Benchmark functions receive just their State, so they reach the prepared frame through this
// pointer. It does not own the Bench; main sets it before running the benchmarks and clears it
// before the Bench is destroyed.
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
    // Shown once after the loop, when timing has stopped, so presenting stays out of the Submit
    // figure.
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

// Three times each; bench_table compares the medians.
BENCHMARK(BM_OurRenderer_Present)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_BareSdl_Present)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_OurRenderer_Submit)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(3);
BENCHMARK(BM_BareSdl_Submit)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(3);

int main(int argc, char** argv) {
    RunUnderXvfbIfNoDisplay(argc, argv, "bench_desktop_render");
    // The final 0 keeps an audio driver the caller has already chosen.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the library's own flags from argv, so whatever remains is a mistake.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        // Built inside the try so that an exception from the set-up is reported and gives exit
        // code 1.
        Bench bench;
        g_bench = &bench;
        // Goes to stderr, apart from the results on stdout. There can be fewer bare draws than
        // commands, as MakeBareFrame drops invisible and tiny ones.
        std::cerr << "renderer: " << bench.window->RendererName() << ", " << bench.window->Width()
                  << " x " << bench.window->Height() << ", room " << kRoom << ": "
                  << bench.cmds.size() << " draw commands, " << bench.bare.size()
                  << " bare draws, vsync off" << std::endl;
        benchmark::RunSpecifiedBenchmarks();
        g_bench = nullptr;
    } catch (const std::exception& e) {
        std::cerr << "bench_desktop_render: " << e.what() << std::endl;
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
