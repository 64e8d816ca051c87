// The window's size and place on desktops of several sizes.
#include "backend/sdl/window_fit.h"

#include <gtest/gtest.h>

namespace tidy::sdl {
namespace {

TEST(WindowFit, TheGamesSizeWhenItFitsElseTheLargestOfItsShapeCentredInTheUsableArea) {
    struct Case {
        const char* desktop;
        WindowPlace usable, expected;
    };
    const Case cases[] = {
        // Room to spare: as asked, centred below the title bar's allowance.
        {"1920x1080 with a task bar", {0, 0, 1920, 1040}, {320, 184, 1280, 720}},
        {"exactly enough", {0, 0, 1296, 768}, {8, 48, 1280, 720}},
        // Too small: 16:9 kept, limited by the height or by the width.
        {"1366x768 with a task bar", {0, 0, 1366, 728}, {79, 48, 1208, 680}},
        {"a 4:3 desktop", {0, 0, 1024, 768}, {8, 124, 1008, 567}},
        {"a second display to the right, panel on top",
         {1920, 30, 1280, 690},
         {1989, 78, 1141, 642}},
        // Smaller than the smallest window: the smallest, not left of or above the area.
        {"a tiny display", {0, 0, 300, 150}, {0, 9, 320, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        WindowPlace got = FitWindow(1280, 720, c.usable);
        EXPECT_EQ(got, c.expected) << got.x << "," << got.y << " " << got.w << "x" << got.h;
        if (got.w > kMinWindowW) {
            EXPECT_LE(got.w + kFrameAllowanceW, c.usable.w);
            EXPECT_LE(got.h + kFrameAllowanceH, c.usable.h);
            EXPECT_NEAR(static_cast<double>(got.w) / got.h, 16.0 / 9.0, 0.01);
        }
    }
}

}  // namespace
}  // namespace tidy::sdl
