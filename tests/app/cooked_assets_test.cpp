// The cooked assets: atlas regions found, refused when stale or unreadable, and drawn where they
// lie on their page; cooked sound files found or refused; and whole runs of the game that draw
// and play without rasterising or synthesising anything.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/ad_stand_in.h"
#include "app/app.h"
#include "app/game_setup.h"
#include "art/art_raster.h"
#include "backend/sdl/cooked_art.h"
#include "backend/sdl/cooked_format.h"
#include "backend/sdl/sdl_renderer.h"
#include "backend/sdl/texture_cache.h"
#include "engine/content_library.h"
#include "engine_fixture.h"
#include "platform/ui.h"
#include "sound/game_clips.h"

namespace tidy::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A plain red square as a recipe. The fixture's FreshKey is made from it, so changing it changes
// the key too.
const json kRed = json::parse(R"({"layers": [{"rect": [0, 0, 128, 128], "color": "#ff0000"}]})");

// The random suffix keeps test runs at the same time out of each other's folders. The caller has
// to remove the folder.
fs::path TempDir(const std::string& what) {
    std::random_device rd;
    fs::path d = fs::temp_directory_path() / ("neatnest-" + what + "-" + std::to_string(rd()));
    fs::create_directories(d);
    return d;
}

// A page of `w` x `h` px in flat colour blocks: {x, y, w, h, rgb}.
struct Block {
    SDL_Rect r;
    // Packed as 0xRRGGBB; WritePage takes it apart with shifts and adds full opacity.
    Uint32 rgb;
};
// Returns void because gtest's ASSERT macros need that. A failed ASSERT leaves only this helper,
// and the calling test goes on. Pixels outside the blocks stay fully transparent, since SDL
// creates the surface zero-filled.
void WritePage(const fs::path& file, int w, int h, const std::vector<Block>& blocks) {
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (const Block& b : blocks)
        SDL_FillRect(s, &b.r,
                     SDL_MapRGBA(s->format, b.rgb >> 16, (b.rgb >> 8) & 255, b.rgb & 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

void WriteJson(const fs::path& file, const json& j) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete for whoever reads it next.
    std::ofstream(file) << j.dump();
}

// Gives each test its own folder with one page and a software renderer, which needs no display. A
// test writes its index first and constructs CookedArt afterwards, so that the object sees that
// index.
class CookedArtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = TempDir("cooked");
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        // Only the top left 32 x 32 px are painted, just enough for the largest region that
        // WriteIndex lists.
        WritePage(dir / "art" / "p0.png", 64, 64, {{{0, 0, 32, 32}, 0xff0000}});
    }
    void TearDown() override {
        // The renderer draws into the surface, so it has to go first.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        // With an error_code, remove_all reports a failure through it and does not throw out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // "t/red" (1 x 1 units) cooked at buckets 27, 23 and 19, all on page `page`, which is read
    // ahead as a start page.
    void WriteIndex(const std::string& key, const std::string& page = "art/p0.png") {
        // A level is {bucket, page index, x, y, w, h}. The three differ in width (32, 16 and 8),
        // so a test can tell from the width of the result which level was chosen.
        WriteJson(dir / sdl::cooked::kArtIndex,
                  {{"pages", {page}},
                   {"startPages", {0}},
                   {"pictures",
                    {{"t/red",
                      {{"key", key},
                       {"levels",
                        {{27, 0, 0, 0, 32, 32}, {23, 0, 0, 0, 16, 16}, {19, 0, 0, 0, 8, 8}}}}}}}});
    }
    ArtEntry red{kRed, {1, 1}};
    // Uses the recipe and the 1 x 1 size that the tests also hand to Find through red, so the
    // entry counts as up to date. A test of stale entries passes some other key.
    std::string FreshKey() const { return sdl::cooked::ArtKey(red.recipe, 1, 1); }
    fs::path dir;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// The choice is the lowest cooked bucket that is at least the asked one minus 1. Asking for 24
// accepts 23 (16 px); 25 needs 24 or more and gets 27 (32 px); 29 needs 28 and finds none. With a
// side limit of 16, bucket 25 gives none: the 32 px level is too large, and there is no falling
// back to a smaller one.
TEST_F(CookedArtTest, GivesTheSmallestCookedSizeAtLeastOneBucketBelowTheOneAskedFor) {
    WriteIndex(FreshKey());
    // Declared inside the test so that it is destroyed before TearDown destroys the renderer it
    // was given.
    sdl::CookedArt cooked(renderer, dir);
    struct Case {
        int bucket, maxSide, expectedW;  // 0: none
    } cases[] = {
        {23, 4096, 16},  // exactly cooked
        {22, 4096, 16},  // smaller: scaled down from the next size up
        {24, 4096, 16},  // one bucket bigger: stretched a little
        {25, 4096, 32}, {27, 4096, 32},
        {28, 4096, 32}, {29, 4096, 0},  // beyond the largest: drawn from the recipe
        {5, 4096, 8},                   // tiny: the smallest
        {25, 16, 0},                    // the renderer cannot take the size
    };
    for (const Case& c : cases) {
        auto r = cooked.Find("t/red", red, c.bucket, c.maxSide);
        // Width 0 stands for an empty result, so one comparison covers both outcomes.
        EXPECT_EQ(r ? r->rect.w : 0, c.expectedW) << "bucket " << c.bucket;
    }
    EXPECT_FALSE(cooked.Find("t/unknown", red, 23, 4096));
    // The levels share one page, so the many lookups above must have loaded it a single time.
    EXPECT_EQ(cooked.PagesLoaded(), 1u);
}

TEST_F(CookedArtTest, StartPagesAreDecodedOnceAndLetGoOnceTheyAreTextures) {
    WritePage(dir / "art" / "p1.png", 64, 64, {{{0, 0, 32, 32}, 0x0000ff}});
    const json level = {{23, 0, 0, 0, 16, 16}};
    // "t/blue" carries the key of red as well, because the test passes red to Find for both
    // pictures. The key describes the recipe and not the page's pixels, so the blue page does not
    // make it stale.
    WriteJson(dir / sdl::cooked::kArtIndex,
              {{"pages", {"art/p0.png", "art/p1.png"}},
               {"startPages", {0, 1}},
               {"pictures",
                {{"t/red", {{"key", FreshKey()}, {"levels", level}}},
                 {"t/blue", {{"key", FreshKey()}, {"levels", {{23, 1, 0, 0, 16, 16}}}}}}}});
    sdl::CookedArt cooked(renderer, dir);
    // Both start pages are already decoded before anything is asked for. Each first Find then
    // turns one page into a texture and drops its decoded copy, so the count goes from 2 to 1 to
    // 0.
    EXPECT_EQ(cooked.PagesDecodedHeld(), 2u);
    ASSERT_TRUE(cooked.Find("t/red", red, 23, 4096));
    EXPECT_EQ(cooked.PagesDecodedHeld(), 1u);
    // Both were read ahead by now: the second page is not read from its file again.
    fs::remove(dir / "art" / "p1.png");
    EXPECT_TRUE(cooked.Find("t/blue", red, 23, 4096));
    EXPECT_EQ(cooked.PagesDecodedHeld(), 0u);
    EXPECT_EQ(cooked.PagesLoaded(), 2u);
}

TEST_F(CookedArtTest, StaleMissingOrUnsafeEntriesAreNotUsed) {
    {
        WriteIndex("0123456789abcdef");  // cooked from another recipe
        sdl::CookedArt cooked(renderer, dir);
        EXPECT_FALSE(cooked.Find("t/red", red, 23, 4096));
        EXPECT_EQ(cooked.Stale(), 1u);
        // The page is a start page in this index, yet it must not count as loaded when its only
        // picture is stale.
        EXPECT_EQ(cooked.PagesLoaded(), 0u);
    }
    // One page that does not exist, one path that climbs out of the folder and one absolute path.
    // Every one must end in an empty result.
    for (const std::string page : {"art/missing.png", "../outside.png", "/etc/passwd"}) {
        WriteIndex(FreshKey(), page);
        sdl::CookedArt cooked(renderer, dir);
        EXPECT_FALSE(cooked.Find("t/red", red, 23, 4096)) << page;
        // The second request checks that a page which failed once is still refused, and that no
        // half-made entry is handed out.
        EXPECT_FALSE(cooked.Find("t/red", red, 23, 4096)) << page << ", asked again";
    }
    // The first text does not parse. The second does, but its level points at page 0 of an empty
    // page list. Either way the index must yield no pictures at all.
    for (
        const std::string index :
        {"not json",
         R"({"pages": [], "pictures": {"t/red": {"key": "k", "levels": [[23, 0, 0, 0, 8, 8]]}}})"}) {
        fs::create_directories(dir / "art");
        std::ofstream(dir / sdl::cooked::kArtIndex) << index;
        sdl::CookedArt cooked(renderer, dir);
        EXPECT_EQ(cooked.Pictures(), 0u) << index;
    }
}

// The renderer's fixture: a 160 x 90 software surface, 12.5 px per unit.
class CookedDrawTest : public EngineTest {};

TEST_F(CookedDrawTest, DrawsTheRegionOfItsPageLikeTheRecipeWouldAndRasterisesNothing) {
    // Left half blue, right half green. At 12.5 px per unit, 4 x 2 units ask for bucket 23 (54 px).
    const json halves = json::parse(R"({"size": [128, 64], "layers": [
        {"rect": [0, 0, 64, 64], "color": "#0000ff"}, {"rect": [64, 0, 64, 64], "color": "#00ff00"}]})");
    json file = halves;
    // The content file holds the units beside the recipe, while the key further down is made from
    // the recipe without them, with 4 and 2 passed separately.
    file["units"] = {4, 2};
    Write("art/t.json", json{{"t/halves", file}}.dump());
    Start(160, 90);
    const fs::path cookedDir = dir / "cooked";
    // The picture lies right of a red block, so drawing the page's corner would show.
    WritePage(
        cookedDir / "art" / "p0.png", 128, 40,
        {{{0, 0, 60, 40}, 0xff0000}, {{60, 4, 27, 27}, 0x0000ff}, {{87, 4, 27, 27}, 0x00ff00}});
    // The level names the 54 x 27 region at (60, 4): columns 60 to 86 are blue and 87 to 113
    // green. An offset that was ignored would bring in the red block instead.
    WriteJson(
        cookedDir / sdl::cooked::kArtIndex,
        {{"pages", {"art/p0.png"}},
         {"pictures",
          {{"t/halves",
            {{"key", sdl::cooked::ArtKey(halves, 4, 2)}, {"levels", {{23, 0, 60, 4, 54, 27}}}}}}}});
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 160, 90, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdlRenderer, nullptr);
    {
        // This inner scope ends before the renderer is destroyed below, so the cache and the
        // cooked art, which were both given that renderer, are gone by then.
        art::Fonts fonts;
        sdl::CookedArt cooked(sdlRenderer, cookedDir);
        sdl::TextureCache cache(sdlRenderer, fonts, engine->Content(), &cooked);
        sdl::SdlRenderer renderer(sdlRenderer, *engine, cache);
        // Reads one pixel as 0xRRGGBB, to compare with the block colours. RGBA32 means the bytes
        // lie in the order r, g, b, a whatever the machine's byte order; rows are pitch bytes
        // apart.
        auto at = [&](int x, int y) {
            const Uint8* p =
                static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
            return (p[0] << 16) | (p[1] << 8) | p[2];
        };
        DrawCmd d;
        d.kind = DrawCmd::kImage;
        d.art = "t/halves";
        d.size = {4, 2};  // x 55..105, y 32.5..57.5
        // The counter belongs to the whole process, so the test compares with its value at this
        // point and not with 0.
        const uint64_t rasterisedBefore = art::RasterCount();
        struct Case {
            bool flip;
            float fill;
            int x, expected;
        } cases[] = {
            {false, 1, 60, 0x0000ff},    {false, 1, 100, 0x00ff00},    {true, 1, 60, 0x00ff00},
            {true, 1, 100, 0x0000ff},    {false, 0.25f, 58, 0x0000ff}, {false, 0.25f, 75, 0},
            {true, 0.25f, 58, 0x00ff00},  // flipped, the left quarter shows the green half's end
        };
        // The picture's middle is at x 80, so 60 and 100 sample its two halves, and a flip swaps
        // their colours. A fill of 0.25 paints only x 55 to 67.5: 58 is inside, while 75 is
        // outside and must stay 0.
        for (const Case& c : cases) {
            d.flipX = c.flip;
            d.fillMethod = c.fill < 1 ? Image::kFillHorizontal : Image::kFillNone;
            d.fillAmount = c.fill;
            renderer.Render({d});
            // SDL may queue draw commands; without the flush, the surface could still hold the
            // pixels of the case before.
            SDL_RenderFlush(sdlRenderer);
            EXPECT_EQ(at(c.x, 45), c.expected)
                << "flip " << c.flip << " fill " << c.fill << " x " << c.x;
        }
        // Seven draws but one picture taken from the atlas: the cache must have reused it, flipped
        // or partly filled.
        EXPECT_EQ(cache.FromAtlas(), 1u);
        EXPECT_EQ(cache.Rasterised(), 0u);
        EXPECT_EQ(art::RasterCount(), rasterisedBefore);
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_FreeSurface(surface);
}

TEST(CookedSoundTest, AllClipsFreshOrNone) {
    const fs::path dir = TempDir("cooked-sound");
    json clips = json::object();
    for (const std::string& name : audio::ClipNames()) {
        clips[name] = {{"key", sdl::cooked::SoundKey(name)}, {"file", name + ".wav"}};
        fs::create_directories(dir / "sound");
        // Four bytes are no playable sound. They are enough here because the test is about keys
        // and files being present, not about decoding.
        std::ofstream(dir / "sound" / (name + ".wav")) << "RIFF";
    }
    std::string why;
    WriteJson(dir / sdl::cooked::kSoundIndex, {{"clips", clips}});
    auto files = sdl::cooked::FreshSoundFiles(dir, why);
    // ASSERT and not EXPECT, since the lines below dereference the result.
    ASSERT_TRUE(files) << why;
    EXPECT_EQ(files->size(), audio::ClipNames().size());
    EXPECT_EQ(files->at("popup"), dir / "sound" / "popup.wav");

    // Each case damages one clip in its own copy of the good index, so the cases do not build on
    // one another. The result is all or nothing: a single bad clip must make the whole set
    // unusable.
    struct Case {
        const char* what;
        json clipsThen;
        bool removeFile;
    } cases[] = {
        {"a stale key",
         [&] {
             json c = clips;
             c["error"]["key"] = "x";
             return c;
         }(),
         false},
        {"a clip missing",
         [&] {
             json c = clips;
             c.erase("menuMusic");
             return c;
         }(),
         false},
        {"a file outside",
         [&] {
             json c = clips;
             c["popup"]["file"] = "../popup.wav";
             return c;
         }(),
         false},
        {"a file gone", clips, true},
    };
    for (const Case& c : cases) {
        WriteJson(dir / sdl::cooked::kSoundIndex, {{"clips", c.clipsThen}});
        // The file is not put back, which is why the case that removes it stands last in the
        // table.
        if (c.removeFile) fs::remove(dir / "sound" / "toolClick.wav");
        // Cleared so that the check below sees only a reason given by this call.
        why.clear();
        EXPECT_FALSE(sdl::cooked::FreshSoundFiles(dir, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    fs::remove_all(dir / "sound");
    EXPECT_FALSE(sdl::cooked::FreshSoundFiles(dir, why));
    fs::remove_all(dir);
}

// The real game over the shipped content, in this process, so the counters can be read.
int RunGame(std::vector<std::string> args) {
    // A new, empty store means that the run starts without progress saved by an earlier one.
    const fs::path store = TempDir("cooked-run");
    // Put in front because argv[0] is the program name. The fixed seed makes runs repeatable.
    args.insert(args.begin(), {"neatnest", "--store", store.string(), "--seed", "3"});
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change or go away until
    // App::Main has returned.
    for (std::string& a : args) argv.push_back(a.data());
    GameHooks hooks;
    hooks.install = InstallGame;
    hooks.setDevelopmentRoom = SetDevelopmentRoom;
    hooks.setAdFill = SetAdFill;
    const int rc = App::Main(static_cast<int>(argv.size()), argv.data(), hooks);
    fs::remove_all(store);
    return rc;
}

TEST(CookedRunTest, HeadlessRunRasterisesAndSynthesisesNothing) {
    // The last argument, 1, makes setenv replace a value that is already set.
    setenv("NEATNEST_CONTENT", NEATNEST_CONTENT_DIR, 1);
    // No cooked files either: a headless run needs none.
    setenv("NEATNEST_COOKED", "/nonexistent", 1);
    // The exit code comes first: a run that broke off early would also leave the counters at 0 and
    // prove nothing.
    ASSERT_EQ(RunGame({"--headless", "--script", NEATNEST_SCRIPTS "/tour_to_fail.txt"}), 0);
    // Compared with 0 and not with an earlier reading, so this holds only if nothing before it in
    // the same process has rasterised.
    EXPECT_EQ(art::RasterCount(), 0u);
    EXPECT_EQ(audio::SynthesisCount(), 0u);
}

// Needs a display (ctest runs it under Xvfb) and the build's cooked assets.
TEST(CookedRunTest, WindowedRunFromCookedAssetsRasterisesAndSynthesisesNothing) {
    setenv("NEATNEST_CONTENT", NEATNEST_CONTENT_DIR, 1);
    // Without --headless the game opens a window and really draws, so the pictures on the tour's
    // way have to come from the cooked pages.
    ASSERT_EQ(RunGame({"--script", NEATNEST_SCRIPTS "/tour.txt", "--mute"}), 0);
    EXPECT_EQ(art::RasterCount(), 0u) << "a picture of the tour was not cooked at a size it needs";
    EXPECT_EQ(audio::SynthesisCount(), 0u);
}

}  // namespace
}  // namespace tidy::test
