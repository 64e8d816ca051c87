// cook: makes the cooked assets of a build (see src/backend/sdl/cooked_format.h), so the game
// starts without rasterising art or synthesising sound. Each picture is rasterised at the largest
// size the game draws it at on a 1280 x 720 screen and at each halving of that down to 8 px, and
// packed into PNG atlas pages, one set per picture group (its folder) and size step; every sound
// clip is written as a WAV file. The sizes come from playing every scene's first seconds
// headless and looking at what is drawn; a picture none of them shows is cooked from its size in
// world units. What is still up
// to date from an earlier run (same keys, files present) is kept, so a rebuild redoes only what
// changed.
//
//   cook --content DIR --out DIR [--jobs N]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/game_setup.h"
#include "art/art_raster.h"
#include "backend/sdl/cooked_format.h"
#include "backend/sdl/texture_cache.h"
#include "engine/content_library.h"
#include "engine/draw_cmd.h"
#include "engine/engine.h"
#include "sound/game_clips.h"
#include "sound/pcm.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tidy::sdl::TextureCache;
namespace cooked = tidy::sdl::cooked;

constexpr int kPad = 2;  // edge pixels repeated around each picture, against bleeding
// Pages grow downwards to at most kMaxPage: 2048 x 2048 is a texture nearly every GPU takes.
constexpr int kPageWidth = 2048;
constexpr int kMaxPage = 2048;
constexpr int kMaxSide = 4096;  // the largest texture the cache makes

struct Options {
    fs::path content, out;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
};

struct Picture {
    std::string id, group, key;
    float unitsW = 1, unitsH = 1;
    const json* recipe = nullptr;
    int top = 0;  // the long side of its largest raster, px
};

// Pixels per world unit: a 720-pixel-high screen shows the default view at 100. A picture the
// scenes showed is cooked at least that big; one they did not (pop-up art, mostly, which pop-ups
// often scale up) at twice that.
constexpr float kShownDensity = 100;
constexpr float kUnseenDensity = 200;

// One raster of one picture at one density.
struct Job {
    const Picture* picture = nullptr;
    int level = 0, bucket = 0, w = 0, h = 0;
    SDL_Surface* surface = nullptr;
    int page = -1, x = 0, y = 0;
};

// Pictures of a folder share pages, so a scene loads little it does not show; a picture as big
// as a room's background has pages of its own.
constexpr float kOwnPagesUnits = 6;
std::string Group(const std::string& id, float unitsW, float unitsH) {
    if (std::max(unitsW, unitsH) >= kOwnPagesUnits) return id;
    const size_t slash = id.rfind('/');
    return slash == std::string::npos ? std::string("misc") : id.substr(0, slash);
}

// A file name part made of the group's safe characters only.
std::string FileSafe(const std::string& group) {
    std::string s;
    for (char c : group) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return s;
}

json ReadIndex(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return json::object();
    try {
        return json::parse(in);
    } catch (const json::exception&) {
        return json::object();  // cooked again from scratch
    }
}

void WriteIndex(const fs::path& file, const json& index) {
    const fs::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp);
        out << index.dump(1) << "\n";
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, file);
}

// Copies `src` into `page` at (x, y) and repeats its edge pixels kPad times outwards.
void Place(SDL_Surface* page, const SDL_Surface* src, int x, int y) {
    auto px = [](const SDL_Surface* s, int cx, int cy) {
        cx = std::clamp(cx, 0, s->w - 1);
        cy = std::clamp(cy, 0, s->h - 1);
        return static_cast<const uint32_t*>(s->pixels)[cy * (s->pitch / 4) + cx];
    };
    auto* dst = static_cast<uint32_t*>(page->pixels);
    const int stride = page->pitch / 4;
    for (int j = -kPad; j < src->h + kPad; ++j)
        for (int i = -kPad; i < src->w + kPad; ++i) dst[(y + j) * stride + (x + i)] = px(src, i, j);
}

// Shelf packing, tallest first, into pages of kPageWidth; returns the page sizes.
std::vector<std::pair<int, int>> Pack(std::vector<Job*>& jobs, int firstPage) {
    std::sort(jobs.begin(), jobs.end(), [](const Job* a, const Job* b) {
        return a->h != b->h ? a->h > b->h : a->picture->id < b->picture->id;
    });
    std::vector<std::pair<int, int>> pages;
    int shelfY = 0, shelfH = 0, x = 0, width = 0;
    for (Job* j : jobs) {
        const int w = j->w + 2 * kPad, h = j->h + 2 * kPad;
        if (pages.empty() || x + w > kPageWidth) {  // a new shelf
            shelfY += shelfH;
            x = 0;
            shelfH = h;
            if (pages.empty() || shelfY + h > kMaxPage) {
                pages.push_back({0, 0});
                shelfY = 0;
            }
        }
        j->page = firstPage + static_cast<int>(pages.size()) - 1;
        j->x = x + kPad;
        j->y = shelfY + kPad;
        x += w;
        width = std::max(width, x);
        auto& [pw, ph] = pages.back();
        pw = std::max(pw, x);
        ph = std::max(ph, shelfY + h);
    }
    (void)width;
    return pages;
}

// What every scene draws in its first seconds (every room's included), played headless at
// 1280 x 720: the longest side each picture is drawn at (px), and the buckets of the
// start-up scene's first frame, whose pages the game reads while its window opens.
struct Survey {
    std::map<std::string, int> largest, firstFrame;
};
Survey SurveyDrawnSizes(tidy::Engine& engine) {
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kFrames = 240, kEvery = 4;
    Survey survey;
    std::map<std::string, int>& largest = survey.largest;
    tidy::ContentLibrary& content = engine.Content();
    bool first = true;
    auto play = [&] {
        for (int f = 0; f < kFrames; ++f) {
            engine.Step(kFrame);
            if (f % kEvery != 0) continue;
            const float ppu = engine.PixelsPerUnit();
            for (const tidy::DrawCmd& c : engine.BuildDrawList()) {
                if (c.kind == tidy::DrawCmd::kText || c.art.empty() || !content.HasArt(c.art))
                    continue;
                const tidy::Vec2 u = content.Art(c.art).units;
                const float uw = u.x > 0 ? u.x : 1, uh = u.y > 0 ? u.y : 1;
                // As the texture cache works out the raster it needs.
                const float perUnit = std::max(c.size.x * ppu / uw, c.size.y * ppu / uh);
                const float side = perUnit * std::max(uw, uh);
                const int bucket = TextureCache::Bucket(side);
                int& b = largest.try_emplace(c.art, 0).first->second;
                b = std::max(b, static_cast<int>(std::ceil(side)));
                if (first) survey.firstFrame[c.art] = std::max(survey.firstFrame[c.art], bucket);
            }
            first = false;
        }
    };
    auto load = [&](const std::string& scene) {
        engine.RequestLoad(scene, false);
        engine.ApplyPendingLoad();
        play();
    };
    load("Boot");  // on to the splash and Home by itself
    load("Home");
    load("Map");
    for (int room = 1; room <= 8; ++room) {
        tidy::SetDevelopmentRoom(room);
        load("Room");
    }
    return survey;
}

int Usage() {
    std::cerr << "usage: cook --content DIR --out DIR [--jobs N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content" && i + 1 < argc)
            o.content = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            o.out = argv[++i];
        else if (a == "--jobs" && i + 1 < argc)
            o.jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else
            return Usage();
    }
    if (o.content.empty() || o.out.empty()) return Usage();
    const auto start = std::chrono::steady_clock::now();
    try {
        fs::create_directories(o.out / "art");
        fs::create_directories(o.out / "sound");

        // The sound files first, on threads of their own while the art is drawn.
        const json oldSound = ReadIndex(o.out / cooked::kSoundIndex);
        json sound = {{"clips", json::object()}};
        std::vector<std::future<void>> synth;
        int clipsMade = 0;
        for (const std::string& name : tidy::audio::ClipNames()) {
            const std::string key = cooked::SoundKey(name), file = name + ".wav";
            sound["clips"][name] = {{"key", key}, {"file", file}};
            const json* was = oldSound.contains("clips") && oldSound["clips"].contains(name)
                                  ? &oldSound["clips"][name]
                                  : nullptr;
            if (was && was->value("key", "") == key && fs::exists(o.out / "sound" / file)) continue;
            ++clipsMade;
            synth.push_back(std::async(std::launch::async, [name, path = o.out / "sound" / file] {
                // Replaced whole, never rewritten in place: a running game may have the old
                // file mapped, and a mapping whose file shrinks under it crashes on reading.
                const fs::path tmp = path.string() + ".tmp";
                tidy::audio::WriteWav(tidy::audio::Synthesize(name), tmp);
                fs::rename(tmp, path);
            }));
        }

        // Every picture the game knows, its rooms' included.
        tidy::EngineOptions eo;
        eo.contentDir = o.content;
        eo.storeFile = o.out / "cook-settings.json";
        eo.seed = 1;
        tidy::Engine engine(eo);
        tidy::InstallGame(engine);
        tidy::ContentLibrary& content = engine.Content();
        const Survey survey = SurveyDrawnSizes(engine);
        const std::map<std::string, int>& drawn = survey.largest;
        std::vector<Picture> pictures;
        for (const std::string& id : content.ArtIds()) {
            const tidy::ArtEntry& a = content.Art(id);
            Picture p;
            p.id = id;
            p.unitsW = a.units.x > 0 ? a.units.x : 1;
            p.unitsH = a.units.y > 0 ? a.units.y : 1;
            p.group = Group(id, p.unitsW, p.unitsH);
            const float longSide = std::max(p.unitsW, p.unitsH);
            if (auto it = drawn.find(id); it != drawn.end())
                p.top = std::max(it->second, static_cast<int>(std::ceil(kShownDensity * longSide)));
            else
                p.top = static_cast<int>(std::ceil(kUnseenDensity * longSide));
            p.recipe = &a.recipe;
            p.key = cooked::ArtKey(a.recipe, a.units.x, a.units.y);
            pictures.push_back(std::move(p));
        }

        // A group is kept when it holds the same pictures with the same keys as last time.
        const json oldArt = ReadIndex(o.out / cooked::kArtIndex);
        std::map<std::string, std::vector<const Picture*>> groups;
        for (const Picture& p : pictures) groups[p.group].push_back(&p);
        std::map<std::string, std::set<std::string>> oldGroups;
        if (oldArt.contains("pictures"))
            for (const auto& [id, e] : oldArt["pictures"].items())
                oldGroups[e.value("group", "")].insert(id);
        std::vector<std::string> pages;
        json art = {{"pages", json::array()}, {"pictures", json::object()}};
        std::vector<Job> jobs;
        size_t kept = 0;
        for (const auto& [group, members] : groups) {
            bool same = oldGroups[group].size() == members.size();
            for (const Picture* p : members) {
                if (!same) break;
                const json& e = oldArt["pictures"].value(p->id, json());
                same =
                    e.is_object() && e.value("key", "") == p->key && e.value("top", -1) == p->top;
            }
            std::map<int, int> pageOf;  // old page index to new
            for (const Picture* p : members) {
                if (!same) break;
                for (const auto& l : oldArt["pictures"][p->id]["levels"]) {
                    const int old = l.at(1).get<int>();
                    if (pageOf.count(old)) continue;
                    const std::string file = oldArt["pages"].at(static_cast<size_t>(old));
                    same = fs::exists(o.out / file);
                    pageOf[old] = static_cast<int>(pages.size());
                    pages.push_back(file);
                }
            }
            if (same) {
                for (const Picture* p : members) {
                    json e = oldArt["pictures"][p->id];
                    for (auto& l : e["levels"]) l[1] = pageOf[l[1].get<int>()];
                    art["pictures"][p->id] = e;
                }
                kept += members.size();
                continue;
            }
            pages.resize(pages.size() - pageOf.size());
            for (const Picture* p : members) {
                for (int level = 0;; ++level) {
                    Job j;
                    j.picture = p;
                    j.level = level;
                    // Each step half the one before, no smaller than the cache's smallest raster.
                    const int side = std::max(p->top >> level,
                                              TextureCache::BucketSide(TextureCache::Bucket(0)));
                    j.bucket = TextureCache::Bucket(static_cast<float>(side));
                    // The smallest bucket is as small as the cache ever goes.
                    if (!jobs.empty() && jobs.back().picture == p && jobs.back().bucket == j.bucket)
                        break;
                    if (side > kMaxSide) continue;
                    std::tie(j.w, j.h) = cooked::PictureSize(p->unitsW, p->unitsH, side);
                    jobs.push_back(j);
                }
            }
        }

        // Rasterise in parallel. The fonts keep glyph caches, so each thread has its own; they
        // are opened and closed here, as the font library may do only that from one thread. The
        // font library is started here too, so that no one set of fonts shuts it down under the
        // others.
        if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
        std::atomic<size_t> next{0};
        const unsigned threads = std::max(1u, std::min<unsigned>(o.jobs, jobs.size()));
        std::vector<std::string> errors(threads);
        std::vector<std::unique_ptr<tidy::art::Fonts>> fonts;
        for (unsigned t = 0; t < threads && !jobs.empty(); ++t)
            fonts.push_back(std::make_unique<tidy::art::Fonts>());
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < fonts.size(); ++t)
            workers.emplace_back([&, t] {
                try {
                    for (size_t i; (i = next++) < jobs.size();)
                        jobs[i].surface = tidy::art::Rasterize(*jobs[i].picture->recipe, jobs[i].w,
                                                               jobs[i].h, *fonts[t]);
                } catch (const std::exception& e) {
                    errors[t] = e.what();
                    next = jobs.size();
                }
                SDL_TLSCleanup();
            });
        for (std::thread& w : workers) w.join();
        fonts.clear();
        TTF_Quit();
        for (const std::string& e : errors)
            if (!e.empty()) throw std::runtime_error(e);

        // Pack and write each group's pages, one set per density.
        std::map<std::pair<std::string, int>, std::vector<Job*>> sets;
        for (Job& j : jobs) sets[{j.picture->group, j.level}].push_back(&j);
        std::vector<std::future<void>> writes;
        std::vector<SDL_Surface*> pageSurfaces;
        for (auto& [which, set] : sets) {
            const int first = static_cast<int>(pages.size());
            const auto sizes = Pack(set, first);
            for (size_t k = 0; k < sizes.size(); ++k) {
                const std::string file = "art/" + FileSafe(which.first) + "-" +
                                         std::to_string(which.second) + "-" + std::to_string(k) +
                                         ".png";
                pages.push_back(file);
                SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(
                    0, sizes[k].first, sizes[k].second, 32, SDL_PIXELFORMAT_RGBA32);
                if (!page)
                    throw std::runtime_error(std::string("cannot make a page: ") + SDL_GetError());
                std::memset(page->pixels, 0, static_cast<size_t>(page->pitch) * page->h);
                pageSurfaces.push_back(page);
            }
            for (Job* j : set) {
                Place(pageSurfaces[static_cast<size_t>(j->page - first) + pageSurfaces.size() -
                                   sizes.size()],
                      j->surface, j->x, j->y);
                SDL_FreeSurface(j->surface);
                j->surface = nullptr;
                json& e = art["pictures"][j->picture->id];
                e["key"] = j->picture->key;
                e["group"] = j->picture->group;
                e["top"] = j->picture->top;
                e["levels"].push_back({j->bucket, j->page, j->x, j->y, j->w, j->h});
            }
            for (size_t k = 0; k < sizes.size(); ++k) {
                SDL_Surface* page = pageSurfaces[pageSurfaces.size() - sizes.size() + k];
                const fs::path path = o.out / pages[static_cast<size_t>(first) + k];
                writes.push_back(std::async(std::launch::async, [page, path] {
                    if (IMG_SavePNG(page, path.string().c_str()) != 0)
                        throw std::runtime_error("cannot write " + path.string() + ": " +
                                                 IMG_GetError());
                }));
            }
        }
        for (auto& w : writes) w.get();
        for (SDL_Surface* s : pageSurfaces) SDL_FreeSurface(s);
        for (auto& s : synth) s.get();
        art["pages"] = pages;
        // The pages of the start-up scene's first frame, as the game will pick them.
        std::set<int> startPages;
        for (const auto& [id, bucket] : survey.firstFrame) {
            const json* best = nullptr;
            for (const json& l : art["pictures"][id]["levels"])
                if (l[0].get<int>() >= bucket - 1 && (!best || l[0] < (*best)[0])) best = &l;
            if (best) startPages.insert((*best)[1].get<int>());
        }
        art["startPages"] = startPages;

        // Pages no index names any more go.
        std::set<fs::path> named;
        for (const std::string& p : pages) named.insert(o.out / p);
        for (const auto& f : fs::directory_iterator(o.out / "art"))
            if (f.path().extension() == ".png" && !named.count(f.path())) fs::remove(f.path());
        WriteIndex(o.out / cooked::kArtIndex, art);
        WriteIndex(o.out / cooked::kSoundIndex, sound);
        std::error_code ec;
        fs::remove(eo.storeFile, ec);

        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        std::printf(
            "cook: %zu pictures (%zu kept, %zu rasters drawn) on %zu pages, %zu clips "
            "(%d made) in %.0f ms\n",
            pictures.size(), kept, jobs.size(), pages.size(), tidy::audio::ClipNames().size(),
            clipsMade, ms);
    } catch (const std::exception& e) {
        std::cerr << "cook: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
