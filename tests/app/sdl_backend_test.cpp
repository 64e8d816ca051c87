// The SDL renderer drawn into a software surface (no window needed) and the mixer on SDL's dummy
// audio driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "art/art_raster.h"
#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/sdl_renderer.h"
#include "backend/sdl/texture_cache.h"
#include "backend/sdl/wav_mapping.h"
#include "engine_fixture.h"
#include "platform/audio.h"
#include "platform/content_error.h"
#include "platform/ui.h"
#include "sound/pcm.h"

namespace tidy::test {
namespace {

// 160 x 90 px: 12.5 px per world unit, the world origin at (80, 45).
constexpr int kW = 160, kH = 90;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}
// kClear is also expected where an earlier Draw left colour, so Render has to start each time from
// a black surface.
constexpr Rgb kClear{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};

// Draws commands into a memory surface of 160 x 90 px and reads the pixels back. Each test builds
// DrawCmds, many of them with Picture, passes them to Draw and looks at pixels with At. World y
// points up and pixel y down, so world (4, 2) is pixel (130, 20).
class RendererTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Left half blue, right half green: shows turns and flips.
        Write("art/t.json", R"({
          "t/halves": {"units": [4, 2], "size": [128, 64], "layers": [
            {"rect": [0, 0, 64, 64], "color": "#0000ff"}, {"rect": [64, 0, 64, 64], "color": "#00ff00"}]},
          "t/red": {"units": [1, 1], "layers": [{"rect": [0, 0, 128, 128], "color": "#ff0000"}]}})");
        Start(kW, kH);
        // RGBA32 puts the bytes in memory in the order R, G, B, A on any machine, which is what At
        // relies on.
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        sdlRenderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdlRenderer, nullptr) << SDL_GetError();
        fonts = std::make_unique<art::Fonts>();
        cache = std::make_unique<sdl::TextureCache>(sdlRenderer, *fonts, engine->Content());
        renderer = std::make_unique<sdl::SdlRenderer>(sdlRenderer, *engine, *cache);
    }
    void TearDown() override {
        // Reverse order of SetUp: the textures in the cache belong to the SDL renderer and must go
        // before it, the renderer draws into the surface, and the fonts outlast the cache that was
        // given them.
        renderer.reset();
        cache.reset();
        SDL_DestroyRenderer(sdlRenderer);
        SDL_FreeSurface(surface);
        fonts.reset();
        EngineTest::TearDown();
    }
    void Draw(const std::vector<DrawCmd>& cmds) {
        renderer->Render(cmds);
        // SDL may hold draw calls back in a batch; without the flush At could read the surface
        // before they are carried out.
        SDL_RenderFlush(sdlRenderer);
    }
    Rgb At(int x, int y) const {
        // pitch is the length of a row in bytes, which may be more than 160 * 4. Nothing checks
        // the range: x must be 0 to 159 and y 0 to 89.
        const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // A picture centred at (cx, cy) world units, w x h units.
    static DrawCmd Picture(const std::string& art, float cx, float cy, float w, float h) {
        DrawCmd d;
        d.kind = DrawCmd::kImage;
        d.art = art;
        d.center = {cx, cy};
        d.size = {w, h};
        return d;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<art::Fonts> fonts;
    std::unique_ptr<sdl::TextureCache> cache;
    std::unique_ptr<sdl::SdlRenderer> renderer;
};

TEST_F(RendererTest, FlatColourRectangleWithTintAndBackToFront) {
    DrawCmd a = Picture("", 0, 0, 4, 2);  // 50 x 25 px around the centre
    a.color = {1, 0, 0, 1};
    // A centre 1 unit to the right is x 92.5, so b covers x 80..105 while a covers 55..105. Pixel
    // (100, 45) lies in both and shows the order; (60, 45) lies in a alone.
    DrawCmd b = Picture("", 1, 0, 2, 2);  // drawn later, so on top of the right part
    b.color = {0, 0, 1, 1};
    Draw({a, b});
    EXPECT_EQ(At(60, 45), kRed);
    EXPECT_EQ(At(100, 45), kBlue);
    EXPECT_EQ(At(80, 30), kClear);  // above the rectangles
    EXPECT_EQ(At(5, 5), kClear);
}

TEST_F(RendererTest, TurnsCounterClockwiseAndFlips) {
    DrawCmd d = Picture("t/halves", 0, 0, 4, 2);
    Draw({d});
    EXPECT_EQ(At(60, 45), kBlue);
    EXPECT_EQ(At(100, 45), kGreen);
    // A quarter turn counter-clockwise brings the right (green) half to the top.
    d.rotation = 90;
    Draw({d});
    // The turned picture is 25 px wide and 50 high: x 67.5..92.5, y 20..70. That puts (60, 45),
    // blue before the turn, outside it.
    EXPECT_EQ(At(80, 25), kGreen);
    EXPECT_EQ(At(80, 65), kBlue);
    EXPECT_EQ(At(60, 45), kClear);
    d.rotation = 0;
    d.flipX = true;
    Draw({d});
    EXPECT_EQ(At(60, 45), kGreen);
    EXPECT_EQ(At(100, 45), kBlue);
}

TEST_F(RendererTest, FillAmountCropsFromTheLeftOrTheBottom) {
    DrawCmd d = Picture("t/halves", 0, 0, 4, 2);  // x 55..105, y 32.5..57.5
    d.fillMethod = Image::kFillHorizontal;
    // A quarter of 50 px is 12.5, so x 55..67.5 stays: 58 is inside and 70 is not.
    d.fillAmount = 0.25f;
    Draw({d});
    EXPECT_EQ(At(58, 45), kBlue);
    EXPECT_EQ(At(70, 45), kClear);
    EXPECT_EQ(At(100, 45), kClear);
    // Flipped, the visible quarter on the left is the picture's right (green) end.
    d.flipX = true;
    Draw({d});
    EXPECT_EQ(At(58, 45), kGreen);
    EXPECT_EQ(At(70, 45), kClear);

    d = Picture("t/red", 0, 0, 2, 2);  // y 32.5..57.5
    // Both methods are expected to keep the lower half, y 45..57.5, so at these two pixels a
    // radial fill looks like a crop from the bottom.
    for (int method : {Image::kFillVertical, Image::kFillRadial}) {
        d.fillMethod = method;
        d.fillAmount = 0.5f;
        Draw({d});
        EXPECT_EQ(At(80, 52), kRed) << method;
        EXPECT_EQ(At(80, 38), kClear) << method;
    }
    d.fillAmount = 0;
    Draw({d});
    EXPECT_EQ(At(80, 52), kClear);
    // Sprites are never cropped by a fill setting.
    d.kind = DrawCmd::kSprite;
    // fillAmount is still 0 here, which hid the image completely; as a sprite the same command is
    // drawn in full.
    Draw({d});
    EXPECT_EQ(At(80, 38), kRed);
}

TEST_F(RendererTest, ClipRectangleLimitsDrawing) {
    DrawCmd d = Picture("t/red", 0, 0, 6, 6);
    d.clip = true;
    // The clip is in world units like the picture: x -1..0 is 67.5..80 px and y -1..1 is
    // 32.5..57.5 px. The 6 x 6 picture covers 42.5..117.5 by 7.5..82.5, so the two clear pixels
    // would be red without the clip.
    d.clipMin = {-1, -1};
    d.clipMax = {0, 1};
    DrawCmd unclipped = Picture("", 4, 2, 1, 1);
    unclipped.color = {0, 0, 1, 1};
    // The order matters: a clip left set by the first command would hide the second, which lies
    // outside it.
    Draw({d, unclipped});
    EXPECT_EQ(At(75, 45), kRed);
    EXPECT_EQ(At(85, 45), kClear);  // right of the clip
    EXPECT_EQ(At(75, 25), kClear);  // above it
    EXPECT_EQ(At(130, 20), kBlue);  // the next command is not clipped
    // Minimum and maximum x are both -1, so the clip has no width; that must hide the picture, not
    // count as having no clip.
    d.clipMax = {-1, 1};            // empty: nothing at all
    Draw({d});
    EXPECT_EQ(At(75, 45), kClear);
}

TEST_F(RendererTest, TextIsAlignedInItsRectangleAndTinted) {
    auto inkColumns = [&](int& first, int& last) {
        // Starting from impossible values lets the first ink pixel win, and a blank drawing leaves
        // first at 160 and last at -1, which fails the range checks.
        first = kW;
        last = -1;
        for (int x = 0; x < kW; ++x)
            for (int y = 0; y < kH; ++y)
                if (At(x, y).r > 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
    };
    DrawCmd t;
    t.kind = DrawCmd::kText;
    t.art = "Hi";
    t.center = {0, 0};
    t.size = {10, 2};  // x 17.5..142.5
    t.fontSize = 160;  // reference px: 20 px here
    t.color = {1, 0, 0, 1};
    int first = 0, last = 0;
    t.align = Text::kLeft;
    Draw({t});
    inkColumns(first, last);
    EXPECT_GE(first, 17);
    EXPECT_LT(first, 25);
    t.align = Text::kRight;
    Draw({t});
    inkColumns(first, last);
    EXPECT_LE(last, 143);
    EXPECT_GT(last, 135);
    t.align = Text::kCenter;
    Draw({t});
    inkColumns(first, last);
    EXPECT_NEAR((first + last) / 2.0, 80, 3);
    EXPECT_EQ(At((first + last) / 2, 45).g, 0);  // tinted red, not white
}

// A wrapping label keeps its ink inside its rectangle: broken into lines at its width, and
// drawn smaller when the lines would not fit its height. Without wrap the same text spills.
TEST_F(RendererTest, WrappedTextStaysInsideItsRectangle) {
    struct Ink {
        int left = kW, right = -1, top = kH, bottom = -1;
    };
    auto ink = [&] {
        Ink k;
        for (int x = 0; x < kW; ++x)
            for (int y = 0; y < kH; ++y)
                if (At(x, y).r > 128) {
                    k.left = std::min(k.left, x);
                    k.right = std::max(k.right, x);
                    k.top = std::min(k.top, y);
                    k.bottom = std::max(k.bottom, y);
                }
        return k;
    };
    DrawCmd t;
    t.kind = DrawCmd::kText;
    t.art = "one two three four five six";
    t.center = {0, 0};
    t.fontSize = 96;  // 12 px here
    t.color = {1, 0, 0, 1};
    struct Case {
        const char* what;
        Vec2 size;  // units; 12.5 px each
        bool wrap;
        int minLines;
    };
    // The width is 75 px in each case. Heights are 50 px, with room for three lines of 12 px, and
    // 20 px, too low for two of them, so that text has to shrink.
    for (Case c : {Case{"room for three lines", {6, 4}, true, 3},
                   Case{"too low: drawn smaller", {6, 1.6f}, true, 2},
                   Case{"one line, no wrap", {6, 4}, false, 1}}) {
        SCOPED_TRACE(c.what);
        t.size = c.size;
        t.wrap = c.wrap;
        SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, 255);
        SDL_RenderClear(sdlRenderer);
        Draw({t});
        const Ink k = ink();
        ASSERT_GE(k.right, 0);
        const float halfW = c.size.x * 12.5f / 2, halfH = c.size.y * 12.5f / 2;
        const bool inside = k.left >= 80 - halfW - 1 && k.right <= 80 + halfW + 1 &&
                            k.top >= 45 - halfH - 1 && k.bottom <= 45 + halfH + 1;
        // Comparing with wrap makes the last case a control: the unwrapped text must spill, which
        // shows that the width really is too small for one line.
        EXPECT_EQ(inside, c.wrap) << k.left << ".." << k.right << " x " << k.top << ".."
                                  << k.bottom;
        if (c.wrap) {
            EXPECT_GT(k.bottom - k.top, (c.minLines - 1) * 6) << "lines stacked";
        }
    }
}

TEST_F(RendererTest, PicturesAreRasterisedOncePerSizeBucket) {
    DrawCmd d = Picture("t/red", 0, 0, 2, 2);
    DrawCmd label;
    label.kind = DrawCmd::kText;
    label.art = "3:59";
    label.size = {4, 1};
    label.fontSize = 80;
    Draw({d, label});
    EXPECT_EQ(cache->Rasterised(), 1u);
    EXPECT_EQ(cache->TextTextures(), 1u);
    for (int i = 0; i < 5; ++i) Draw({d, label});
    // 2 units are 25 px and 2.1 are 26.25 px; both fall in one bucket, while the 50 px below do
    // not.
    d.size = {2.1f, 2.1f};  // a small change of size keeps the raster
    Draw({d, label});
    EXPECT_EQ(cache->Rasterised(), 1u);
    EXPECT_EQ(cache->TextTextures(), 1u);
    d.size = {4, 4};  // twice the size is drawn sharp from a new one
    Draw({d});
    EXPECT_EQ(cache->Rasterised(), 2u);
    EXPECT_EQ(cache->ArtTextures(), 2u);
    // Buckets are about a fifth apart and never smaller than what is drawn.
    for (float side : {8.0f, 25.0f, 100.0f, 1000.0f}) {
        // The bucket's side is at least the side asked for, so a raster is scaled down and not up.
        // For 100 px it must lie from 100 to below 121; the extra 1 px gives small sides room, 8
        // px up to below 10.6.
        int b = sdl::TextureCache::Bucket(side);
        EXPECT_GE(sdl::TextureCache::BucketSide(b), side);
        EXPECT_LT(sdl::TextureCache::BucketSide(b), side * 1.2f + 1);
    }
}

TEST_F(RendererTest, LabelsNotShownForLongAreReleased) {
    DrawCmd label;
    label.kind = DrawCmd::kText;
    label.size = {4, 1};
    label.fontSize = 80;
    for (int s = 0; s < 30; ++s) {
        label.art = std::to_string(s);  // a countdown: a new text every second
        // 30 texts of 60 draws each make 1800 draws. Keeping every label would leave 30 textures;
        // fewer than 15 shows that old ones go while the labels are still changing, without fixing
        // the exact moment.
        for (int f = 0; f < 60; ++f) Draw({label});
    }
    EXPECT_LT(cache->TextTextures(), 15u);
    EXPECT_GE(cache->TextTextures(), 1u);
}

TEST_F(RendererTest, UnknownPictureIsAContentError) {
    EXPECT_THROW(Draw({Picture("t/missing", 0, 0, 1, 1)}), ContentError);
}

// Plays AudioSources of a running engine through SdlAudio and asks the mixer what its channels do.
// The fixture owns the mixer and the engine gets only a pointer, so the mixer must outlive the
// sources that play through it.
class MixerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // SDL reads this variable when audio is opened, so it has to be set before SdlAudio is
        // built.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Start();
        audio::Pcm beep;  // half a second at the mixer's rate
        // Samples are counted over both channels: 44100 of them are 22050 stereo frames, half a
        // second at 44100 Hz. The mono clip below has 44100 frames at 22050 Hz, which is 2 s.
        beep.samples.assign(44100 * 2 / 2, 1000);
        audio::Pcm slow;  // and another rate and channel count
        slow.sampleRate = 22050;
        slow.channels = 1;
        slow.samples.assign(22050 * 2, 500);
        mixer = std::make_unique<sdl::SdlAudio>(
            std::map<std::string, audio::Pcm>{{"beep", beep}, {"slow", slow}}, false);
        engine->SetAudioBackend(mixer.get());
    }
    void TearDown() override {
        engine.reset();  // sources go while the mixer is still there
        mixer.reset();
        EngineTest::TearDown();
    }
    AudioSource* Source(const std::string& clip, bool loop) {
        auto* s = engine->CreateNode(clip, nullptr)->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        return s;
    }
    std::unique_ptr<sdl::SdlAudio> mixer;
};

TEST_F(MixerTest, MutedSourceKeepsPlayingAtVolumeZero) {
    AudioSource* music = Source("slow", true);
    AudioSource* click = Source("beep", false);
    music->Play();
    click->SetVolume(0.5f);
    click->Play();
    ASSERT_GE(music->backendChannel, 0);
    EXPECT_NE(music->backendChannel, click->backendChannel);
    EXPECT_EQ(mixer->ChannelVolume(music->backendChannel), MIX_MAX_VOLUME);
    EXPECT_EQ(mixer->ChannelVolume(click->backendChannel), MIX_MAX_VOLUME / 2);

    // Mute only sets the channel's volume to 0. The clip is looped, so it is still running when
    // the mute ends, whatever time has passed.
    music->SetMute(true);
    EXPECT_EQ(mixer->ChannelVolume(music->backendChannel), 0);
    EXPECT_TRUE(mixer->ChannelPlaying(music->backendChannel));
    music->SetMute(false);
    EXPECT_EQ(mixer->ChannelVolume(music->backendChannel), MIX_MAX_VOLUME);
    EXPECT_TRUE(mixer->ChannelPlaying(music->backendChannel));

    music->Stop();
    EXPECT_FALSE(mixer->ChannelPlaying(music->backendChannel));
}

TEST_F(MixerTest, LengthsChannelsAndUnknownClips) {
    EXPECT_NEAR(mixer->ClipLength("beep"), 0.5, 1e-6);
    EXPECT_NEAR(mixer->ClipLength("slow"), 2.0, 1e-6);
    EXPECT_DOUBLE_EQ(mixer->ClipLength("nothing"), 1.0);

    // More sources than the mixer starts with: each still gets a channel of its own.
    std::set<int> channels;
    for (int i = 0; i < 40; ++i) {
        AudioSource* s = Source("beep", false);
        s->Play();
        channels.insert(s->backendChannel);
    }
    EXPECT_EQ(channels.size(), 40u);

    // A destroyed source gives its channel back.
    AudioSource* a = Source("beep", false);
    a->Play();
    int ch = a->backendChannel;
    a->node().Destroy();
    engine->Step(1.0f / 60);
    AudioSource* b = Source("beep", false);
    b->Play();
    EXPECT_EQ(b->backendChannel, ch);

    // A clip the mixer does not have is logged once and not played.
    AudioSource* odd = Source("nothing", false);
    odd->Play();
    odd->Play();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "No sound clip named 'nothing'"), 1);
    EXPECT_EQ(odd->backendChannel, -1);
}

// Sound files in the device's format play where they lie; any other is read and converted; one
// that cannot be read stays silent and still has its length.
TEST_F(MixerTest, SoundFilesPlayInPlaceWhenInTheDevicesFormat) {
    audio::Pcm music;  // the mixer's own rate and channels
    music.samples.assign(44100 * 2, 700);
    audio::Pcm slow;
    slow.sampleRate = 22050;
    slow.channels = 1;
    slow.samples.assign(22050, 500);
    audio::WriteWav(music, dir / "music.wav");
    audio::WriteWav(slow, dir / "slow.wav");
    std::ofstream(dir / "junk.wav") << "not a sound";
    // The engine must let go of the old mixer before it is destroyed, since it was given a plain
    // pointer to it.
    engine->SetAudioBackend(nullptr);
    mixer.reset();
    mixer = std::make_unique<sdl::SdlAudio>(
        std::map<std::string, sdl::SdlAudio::ClipFile>{{"music", {dir / "music.wav", 1.0}},
                                                       {"slow", {dir / "slow.wav", 1.0}},
                                                       {"junk", {dir / "junk.wav", 2.5}}},
        false);
    engine->SetAudioBackend(mixer.get());
    struct Case {
        const char* clip;
        bool inPlace, plays;
    } cases[] = {{"music", true, true}, {"slow", false, true}, {"junk", false, false}};
    for (const Case& c : cases) {
        AudioSource* s = Source(c.clip, true);
        s->Play();
        EXPECT_EQ(mixer->PlaysInPlace(c.clip), c.inPlace) << c.clip;
        // The test for >= 0 comes first so that -1, no channel, never reaches ChannelPlaying.
        // Looping keeps the clips running until the check.
        EXPECT_EQ(s->backendChannel >= 0 && mixer->ChannelPlaying(s->backendChannel), c.plays)
            << c.clip;
    }
    EXPECT_DOUBLE_EQ(mixer->ClipLength("junk"), 2.5);
    EXPECT_EQ(std::count_if(
                  logs.begin(), logs.end(),
                  [](const std::string& l) { return l.find("Sound 'junk' cannot be read") == 0; }),
              1);
}

namespace fs = std::filesystem;

// Writes v lowest byte first, as WAV fields are stored: Le(44100, 4) gives the bytes 44 ac 00 00.
std::string Le(uint32_t v, int bytes) {
    std::string b;
    for (int i = 0; i < bytes; ++i) b += char((v >> (8 * i)) & 255);
    return b;
}

// A WAV image: "RIFF" header, then the chunks given.
std::string Wav(const std::vector<std::pair<std::string, std::string>>& chunks) {
    std::string body = "WAVE";
    for (const auto& [id, data] : chunks) {
        body += id + Le(uint32_t(data.size()), 4) + data;
        // Chunks start at even offsets, so odd data gets a pad byte that the size field does not
        // count: the 3 bytes of LIST take 4. A reader that forgets it looks for the next chunk one
        // byte early.
        if (data.size() % 2) body += '\0';
    }
    return "RIFF" + Le(uint32_t(body.size()), 4) + body;
}
std::string Fmt(int tag, int channels, int rate, int bits) {
    const int frame = channels * bits / 8;
    return Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * frame, 4) + Le(frame, 2) +
           Le(bits, 2);
}

TEST(WavMappingTest, MapsOnlySixteenBitPcmOfTheAskedRateAndChannels) {
    const fs::path dir = fs::temp_directory_path() / ("neatnest-wav-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string samples = "abcdefghijklmnopqrstuvwxyz012345";  // 8 stereo frames
    const std::string stereo = Fmt(1, 2, 44100, 16);
    // The cut file ends 2 bytes short. The headers take 12 + 8 + 16 + 8 = 44 bytes, so 30 of the
    // 32 sample bytes are left, and with 4 bytes to a frame only 7 whole frames, 28 bytes, may be
    // used.
    struct Case {
        const char* what;
        std::string bytes;
        size_t expectedBytes;  // 0: not mapped
    } cases[] = {
        {"plain", Wav({{"fmt ", stereo}, {"data", samples}}), 32},
        {"an odd-length chunk first", Wav({{"LIST", "abc"}, {"fmt ", stereo}, {"data", samples}}),
         32},
        {"cut short", Wav({{"fmt ", stereo}, {"data", samples}}).substr(0, 44 + 30), 28},
        {"another rate", Wav({{"fmt ", Fmt(1, 2, 22050, 16)}, {"data", samples}}), 0},
        {"mono", Wav({{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", samples}}), 0},
        {"8-bit", Wav({{"fmt ", Fmt(1, 2, 44100, 8)}, {"data", samples}}), 0},
        {"float", Wav({{"fmt ", Fmt(3, 2, 44100, 32)}, {"data", samples}}), 0},
        {"data before the format", Wav({{"data", samples}, {"fmt ", stereo}}), 0},
        {"no samples", Wav({{"fmt ", stereo}, {"data", ""}}), 0},
        {"a short format", Wav({{"fmt ", stereo.substr(0, 10)}, {"data", samples}}), 0},
        {"not a WAV", "RIFX" + Wav({{"fmt ", stereo}, {"data", samples}}).substr(4), 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "t.wav";
        // The stream closes here, so the bytes are in the file before Open. m lives for one round
        // only, so no mapping of t.wav is left when the next round truncates it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        auto m = sdl::WavMapping::Open(file, 44100, 2);
        EXPECT_EQ(m ? m->Bytes() : 0, c.expectedBytes) << c.what;
        if (m && c.expectedBytes) {
            EXPECT_EQ(std::memcmp(m->Samples(), samples.data(), c.expectedBytes), 0) << c.what;
        }
    }
    EXPECT_FALSE(sdl::WavMapping::Open(dir / "missing.wav", 44100, 2));
    EXPECT_FALSE(sdl::WavMapping::Open(dir, 44100, 2));  // a folder
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tidy::test
