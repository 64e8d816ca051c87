/*
 * Synthesises every game clip and checks its length, loudness, edges and repeatability, then
 * checks the WAV writer byte by byte. The clip checks run once per row of a table of expected
 * lengths, and a separate test keeps that table in step with the list of clip names. They share
 * one cache of finished clips, so the tests can run in any order. The WAV tests each work in a
 * temporary folder of their own and read back what was written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sound/game_clips.h"
#include "sound/pcm.h"

namespace tidy::audio {
namespace {

// The largest positive 16-bit sample, taken as 0 dBFS.
constexpr double kFullScale = 32767.0;

// Half of full scale gives about -6 dB. An amplitude of 0 gives minus infinity, which passes a
// "quieter than" check and fails a "louder than" one.
double Db(double amplitude) {
    return 20.0 * std::log10(amplitude / kFullScale);
}

// Looks at all channels together. Each sample is widened to int before abs, so -32768 becomes
// 32768, which an int16_t can't hold.
int PeakOf(const Pcm& pcm) {
    int peak = 0;
    for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Both from and count are in interleaved samples, not frames, and the range must lie inside the
// clip. A count of 0 would divide zero by zero and give NaN.
double RmsOf(const Pcm& pcm, size_t from, size_t count) {
    double energy = 0;
    for (size_t i = from; i < from + count; ++i) energy += double(pcm.samples[i]) * pcm.samples[i];
    return std::sqrt(energy / static_cast<double>(count));
}

// RMS of the loudest 10 ms: how loud a short cue sounds, ignoring its tail.
double LoudestWindowRms(const Pcm& pcm) {
    // At 44100 Hz stereo this is 88200 / 100 = 882 samples, or 441 frames.
    const size_t window = static_cast<size_t>(pcm.sampleRate * pcm.channels / 100);
    // Windows overlap by about three quarters (a hop of 220 for 882), so a short burst isn't split
    // between two of them. The window must be at least 4 samples, or the hop would be 0 and the
    // loop would never advance.
    const size_t hop = window / 4;
    double best = 0;
    for (size_t from = 0; from + window <= pcm.samples.size(); from += hop) {
        best = std::max(best, RmsOf(pcm, from, window));
    }
    // A clip shorter than one window never enters the loop, so it is measured whole.
    if (pcm.samples.size() < window) best = RmsOf(pcm, 0, pcm.samples.size());
    return best;
}

// Both length limits are inclusive. The music flag picks the loop-seam and average-loudness checks
// in place of those for a one-shot effect.
struct ClipCase {
    const char* name;
    double minSeconds;
    double maxSeconds;
    bool music;
};

void PrintTo(const ClipCase& clip, std::ostream* os) {
    *os << clip.name;
}

const ClipCase kCases[] = {
    {"buttonClick", 0.04, 0.08, false},  {"toolClick", 0.07, 0.11, false},
    {"error", 0.25, 0.35, false},        {"taskCompleted", 0.35, 0.45, false},
    {"timeCountdown", 0.1, 0.14, false}, {"popup", 0.2, 0.3, false},
    {"levelCleared", 1.8, 2.2, false},   {"levelFailed", 1.6, 2.0, false},
    {"menuMusic", 16.0, 32.0, true},     {"gameplayMusic", 16.0, 32.0, true},
};

class ClipTest : public ::testing::TestWithParam<ClipCase> {
  protected:
    static const Pcm& Clip(const std::string& name) {
        // Synthesised once per test binary: the music takes a moment.
        static std::map<std::string, Pcm> cache;
        auto it = cache.find(name);
        // References handed out earlier stay valid, because inserting into a std::map doesn't move
        // its other elements.
        if (it == cache.end()) it = cache.emplace(name, Synthesize(name)).first;
        return it->second;
    }
};

TEST(ClipNamesTest, ListsTheTenSourcesInTheManagersOrder) {
    const std::vector<std::string> expected = {
        "buttonClick", "menuMusic",     "gameplayMusic", "toolClick",   "taskCompleted",
        "error",       "timeCountdown", "levelCleared",  "levelFailed", "popup"};
    EXPECT_EQ(ClipNames(), expected);
    // Every clip gets the per-clip checks below.
    std::vector<std::string> listed;
    for (const ClipCase& clip : kCases) listed.emplace_back(clip.name);
    std::vector<std::string> named = expected;
    std::sort(listed.begin(), listed.end());
    std::sort(named.begin(), named.end());
    // Both lists are sorted because the table has its own order. Comparing whole vectors also
    // catches a clip that is listed twice.
    EXPECT_EQ(listed, named);
}

TEST_P(ClipTest, IsStereoCdRateWithTheExpectedLength) {
    const Pcm& pcm = Clip(GetParam().name);
    EXPECT_EQ(pcm.sampleRate, 44100);
    ASSERT_EQ(pcm.channels, 2);
    ASSERT_FALSE(pcm.samples.empty());
    EXPECT_EQ(pcm.samples.size() % 2, 0u);
    EXPECT_GE(pcm.Seconds(), GetParam().minSeconds);
    EXPECT_LE(pcm.Seconds(), GetParam().maxSeconds);
}

// A run without a mixer times sources by this length, so it must be what playing the clip takes.
TEST_P(ClipTest, LengthIsKnownWithoutSynthesising) {
    const Pcm& pcm = Clip(GetParam().name);
    // Samples are interleaved, so one second of stereo is 88200 samples but 44100 frames.
    EXPECT_EQ(ClipFrames(GetParam().name), static_cast<int64_t>(pcm.samples.size()) / pcm.channels);
    EXPECT_THROW(ClipFrames("noSuchClip"), std::invalid_argument);
}

TEST_P(ClipTest, IsAudibleAndPeaksBelowMinusOneDbfs) {
    // The two limits below allow peaks from 10362 to 29203.
    const int peak = PeakOf(Clip(GetParam().name));
    EXPECT_LT(Db(peak), -1.0);
    EXPECT_GT(Db(peak), -10.0) << "suspiciously quiet";
}

TEST_P(ClipTest, EdgesDoNotClick) {
    const Pcm& pcm = Clip(GetParam().name);
    const std::vector<int16_t>& s = pcm.samples;
    const size_t n = s.size();
    if (!GetParam().music) {
        // An effect starts from and ends in silence, so its first and last frames must be almost
        // zero: 16 is about -66 dBFS. Index n - 2 + c is channel c of the last frame.
        for (size_t c = 0; c < 2; ++c) {
            EXPECT_LE(std::abs(s[c]), 16) << "first sample, channel " << c;
            EXPECT_LE(std::abs(s[n - 2 + c]), 16) << "last sample, channel " << c;
        }
        return;
    }
    // A loop must run on from its last frame into its first as smoothly as it ran into its last
    // frame: a note cut off at the end would jump by its whole amplitude, far more than the
    // sample-to-sample steps before it. (The first frames may be a new note's attack, so only
    // the steps before the seam set the bar.)
    const size_t frames = n / 2;
    const size_t before = static_cast<size_t>(pcm.sampleRate / 500);  // 2 ms
    for (size_t c = 0; c < 2; ++c) {
        // Turns a frame number into the interleaved index for channel c, and widens to int so that
        // differences between samples can't overflow.
        auto at = [&](size_t frame) { return static_cast<int>(s[2 * frame + c]); };
        int largestStep = 0;
        for (size_t f = frames - before; f < frames; ++f) {
            largestStep = std::max(largestStep, std::abs(at(f) - at(f - 1)));
        }
        // If the largest step before the seam is 100, a jump of up to 208 passes. The 8 leaves
        // some room when the end is silent and the steps are 0.
        EXPECT_LE(std::abs(at(0) - at(frames - 1)), 2 * largestStep + 8) << "seam, channel " << c;
        // And the very first play, out of silence, must not tick either.
        EXPECT_LT(Db(std::abs(at(0))), -30.0) << "first sample, channel " << c;
    }
}

TEST_P(ClipTest, IsTheSameEveryTime) {
    // The left side bypasses the cache, so random or leftover state that changes a second
    // synthesis would show.
    EXPECT_EQ(Synthesize(GetParam().name).samples, Clip(GetParam().name).samples);
}

TEST_P(ClipTest, MusicSitsNearMinus14DbfsRmsAndEffectsAreLouder) {
    auto overallRms = [](const Pcm& pcm) { return RmsOf(pcm, 0, pcm.samples.size()); };
    // The louder of the two tracks, so an effect has to stand out over either.
    const double musicRms =
        std::max(overallRms(Clip("menuMusic")), overallRms(Clip("gameplayMusic")));
    const Pcm& pcm = Clip(GetParam().name);
    if (GetParam().music) {
        EXPECT_NEAR(Db(overallRms(pcm)), -14.0, 1.5);
    } else {
        // Compares the effect's loudest 10 ms with the music's overall average; averaging the
        // whole effect would let a long fade hide its attack.
        EXPECT_GT(Db(LoudestWindowRms(pcm)), Db(musicRms) + 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(AllClips, ClipTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynthesizeTest, UnknownNamesThrow) {
    // Near misses in case, spacing and path show that names are matched exactly.
    for (const char* name :
         {"", "ButtonClick", "buttonClick ", "levelcleared", "music/menu", "../popup"}) {
        EXPECT_THROW(Synthesize(name), std::invalid_argument) << '"' << name << '"';
    }
}

TEST(PcmTest, SecondsCountsFramesAndRejectsNonsense) {
    Pcm pcm;
    // 132300 samples are 66150 stereo frames, 1.5 s at the default 44100 Hz. The same samples as
    // mono at 22050 Hz last 6 s.
    pcm.samples.assign(44100 * 2 * 3 / 2, 0);
    EXPECT_DOUBLE_EQ(pcm.Seconds(), 1.5);
    pcm.channels = 1;
    pcm.sampleRate = 22050;
    EXPECT_DOUBLE_EQ(pcm.Seconds(), 6.0);
    // Zero channels or a zero rate would otherwise be a divisor; the length is then 0.
    pcm.channels = 0;
    EXPECT_EQ(pcm.Seconds(), 0.0);
    pcm.channels = 2;
    pcm.sampleRate = 0;
    EXPECT_EQ(pcm.Seconds(), 0.0);
}

class WavTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("wav_test_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left. The folder carries the test's
        // name, so tests running side by side don't share files.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Assembles the value byte by byte, lowest first, so the result doesn't depend on the host's
    // byte order: 34 12 gives 0x1234.
    static uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint32_t(b[at + i]) << (8 * i);
        return v;
    }
    static std::string Tag(const std::vector<uint8_t>& b, size_t at) {
        return std::string(b.begin() + static_cast<long>(at),
                           b.begin() + static_cast<long>(at) + 4);
    }

    std::filesystem::path dir_;
};

TEST_F(WavTest, HeaderDescribesTheDataAndSamplesAreLittleEndian) {
    Pcm mono;
    mono.sampleRate = 22050;
    mono.channels = 1;
    // Covers both extremes and the sign; 0x1234 has two different bytes, so swapped ones would
    // show.
    mono.samples = {0, 1, -1, 32767, -32768, 0x1234};
    const Pcm stereo = Synthesize("buttonClick");

    for (const Pcm* pcm : std::initializer_list<const Pcm*>{&mono, &stereo}) {
        const auto file = dir_ / "clip.wav";
        WriteWav(*pcm, file);
        const std::vector<uint8_t> b = ReadAll(file);
        const uint32_t dataBytes = static_cast<uint32_t>(pcm->samples.size() * 2);
        // Asserted, because the fixed offsets read below need the whole 44-byte header and the
        // data to be there.
        ASSERT_EQ(b.size(), 44u + dataBytes);
        EXPECT_EQ(Tag(b, 0), "RIFF");
        // The RIFF size leaves out the 8 bytes of the tag and the size field itself: 44 - 8 = 36.
        EXPECT_EQ(Le(b, 4, 4), 36u + dataBytes);
        EXPECT_EQ(Tag(b, 8), "WAVE");
        EXPECT_EQ(Tag(b, 12), "fmt ");
        EXPECT_EQ(Le(b, 16, 4), 16u);
        EXPECT_EQ(Le(b, 20, 2), 1u);  // integer PCM
        EXPECT_EQ(Le(b, 22, 2), uint32_t(pcm->channels));
        EXPECT_EQ(Le(b, 24, 4), uint32_t(pcm->sampleRate));
        EXPECT_EQ(Le(b, 28, 4), uint32_t(pcm->sampleRate * pcm->channels * 2));
        EXPECT_EQ(Le(b, 32, 2), uint32_t(pcm->channels * 2));
        EXPECT_EQ(Le(b, 34, 2), 16u);
        EXPECT_EQ(Tag(b, 36), "data");
        EXPECT_EQ(Le(b, 40, 4), dataBytes);
        for (size_t i = 0; i < pcm->samples.size(); ++i) {
            // Narrowing to int16_t brings back the sign, so 0xFFFF reads as -1.
            ASSERT_EQ(static_cast<int16_t>(Le(b, 44 + 2 * i, 2)), pcm->samples[i]) << i;
        }
    }
}

TEST_F(WavTest, MalformedAudioIsRejectedWithoutTouchingTheFile) {
    const auto file = dir_ / "keep.wav";
    WriteWav(Synthesize("toolClick"), file);
    const std::vector<uint8_t> before = ReadAll(file);

    Pcm noChannels;
    noChannels.channels = 0;
    Pcm noRate;
    noRate.sampleRate = 0;
    Pcm halfFrame;
    // Three samples don't make whole frames with the default two channels.
    halfFrame.samples = {1, 2, 3};
    for (const Pcm* bad : {&noChannels, &noRate, &halfFrame}) {
        EXPECT_THROW(WriteWav(*bad, file), std::invalid_argument);
    }
    // Truncating the file before checking the audio would fail here.
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(WavTest, UnwritablePathThrows) {
    // The parent folders don't exist and the writer must not create them. A file problem has a
    // different exception type from bad audio.
    EXPECT_THROW(WriteWav(Synthesize("popup"), dir_ / "missing" / "folder" / "x.wav"),
                 std::runtime_error);
}

}  // namespace
}  // namespace tidy::audio
