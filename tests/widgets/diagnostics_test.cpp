// The frame-rate counter and the log markup helpers.
#include <gtest/gtest.h>

#include "diagnostics/fps_counter.h"
#include "diagnostics/string_logging_extensions.h"
#include "widget_fixture.h"

namespace tidy::test {
namespace {

// Drives a frame-rate counter with frames of chosen length and reads back the label text and
// colour it writes, then checks the log markup helpers on plain strings. The counter tests build
// one node with a Text and the counter on it, wake it, and step time by hand, so the expected rate
// follows from the frame length alone. The markup tests need no engine.
class FpsCounterTest : public WidgetTest {};

TEST_F(FpsCounterTest, ShowsTheWindowsAverageRateTwiceASecondColouredBySpeed) {
    struct Case {
        float fps;
        const char* shown;
        Color color;
    };
    const Case cases[] = {
        {60, "60.00 FPS", FPS_Counter::kGreen},
        {20, "20.00 FPS", FPS_Counter::kYellow},
        {10, "10.00 FPS", FPS_Counter::kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        engine.reset();
        Start();
        SceneNode* n = Scene::CreateNode("Counter");
        auto* label = n->AddComponent<Text>();
        // A text no reading can equal, so the first reading counts as a change.
        label->text = "before";
        n->AddComponent<FPS_Counter>();
        engine->AwakeTree(n);
        int changes = 0;
        std::string last = label->text;
        // At 20 FPS this is 40 frames of 0.05 s, enough for several half-second windows.
        const int frames = static_cast<int>(c.fps * 2);  // two seconds
        for (int i = 0; i < frames; ++i) {
            Frames(1, 1.0f / c.fps);
            if (label->text != last) ++changes;
            last = label->text;
        }
        EXPECT_EQ(label->text, c.shown);
        EXPECT_EQ(label->color, c.color);
        EXPECT_EQ(changes, 1);  // the same text every window after the first
    }
}

// Thirty frames of 1/60 s fill one half-second window. Counting the empty frames between them as
// well would give about 60 frames in 0.5 s, near 120 FPS.
TEST_F(FpsCounterTest, AFrameOfNoTimeIsNotCounted) {
    Start();
    SceneNode* n = Scene::CreateNode("Counter");
    auto* label = n->AddComponent<Text>();
    n->AddComponent<FPS_Counter>();
    engine->AwakeTree(n);
    for (int i = 0; i < 30; ++i) {
        Frames(1, 1.0f / 60);
        Frames(1, 0);
    }
    EXPECT_EQ(label->text, "60.00 FPS");
}

TEST(StringLoggingExtensions, WrapsTheMessageInRichTextMarkup) {
    using S = StringLoggingExtensions;
    EXPECT_EQ(S::Bold("Saved"), "<b>Saved</b>");
    EXPECT_EQ(S::Italics("Saved"), "<i>Saved</i>");
    EXPECT_EQ(S::Colored("Saved", Colors::red), "<color=red>Saved</color>");
    EXPECT_EQ(S::Colored("Saved", "#ff8800"), "<color=#ff8800>Saved</color>");
    EXPECT_EQ(S::Sized("Saved", 24), "<size=24>Saved</size>");
    EXPECT_EQ(S::Bold(S::Colored("x", Colors::lime)), "<b><color=lime>x</color></b>");
    // Every colour by its own name, in the enumeration's order.
    const char* names[] = {"aqua",    "black", "blue",  "brown",     "cyan", "darkblue",
                           "fuchsia", "green", "grey",  "lightblue", "lime", "magenta",
                           "maroon",  "navy",  "olive", "purple",    "red",  "silver",
                           "teal",    "white", "yellow"};
    // The index is cast straight to the enumeration, so a colour inserted or moved there must move
    // in this list too.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(S::ColorName(static_cast<Colors>(i)), names[i]) << i;
    // 21 is one past the last colour and gives an empty name.
    EXPECT_EQ(S::ColorName(static_cast<Colors>(21)), "");
}

}  // namespace
}  // namespace tidy::test
