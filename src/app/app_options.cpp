/*
 * Turns the argument list into an AppOptions, or throws UsageError with a one-line message at the
 * first thing it finds wrong. Parse walks the arguments once from left to right, takes a value
 * from after an "=" or from the next argument, and hands numbers and sizes to small helpers that
 * throw by themselves. Rules that involve two options are checked after the walk, so the order of
 * the options makes no difference to them. Usage is a separate fixed text.
 */
#include "app/app_options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace tidy {

namespace {

// Takes plain decimal digits over the full 64-bit range. A sign or a blank is an error, and so is
// 18446744073709551616 (2 to the 64th), which from_chars reports as out of range instead of
// wrapping.
uint64_t Unsigned(const std::string& opt, const std::string& v) {
    uint64_t n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // from_chars stops without an error at the first character it can't use: "12x" gives 12 with p
    // on the x. Comparing p with the end makes that an error.
    if (v.empty() || ec != std::errc() || p != v.data() + v.size())
        throw UsageError(opt + ": expected a whole number, got '" + v + "'");
    return n;
}

double Seconds(const std::string& opt, const std::string& v) {
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    // from_chars reads "inf" and "nan" as valid doubles, hence the isfinite test; d < 0 alone is
    // false for a nan. "0.5" and "1e3" pass, "-1" and "2s" do not.
    if (v.empty() || ec != std::errc() || p != v.data() + v.size() || !std::isfinite(d) || d < 0)
        throw UsageError(opt + ": expected seconds (a number, 0 or more), got '" + v + "'");
    return d;
}

// "1024x768": a screen the window can have (SDL's smallest window is 320 x 180).
void ScreenSize(const std::string& v, AppOptions& o) {
    constexpr int kMinW = 320, kMinH = 180, kMax = 16384;
    auto whole = [](std::string_view t, int& n) {
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        return !t.empty() && ec == std::errc() && p == t.data() + t.size();
    };
    // Cuts at the first x: "1024x768" gives 1024 and 768. In "800x600x2" the second half is
    // "600x2", which is not a whole number, and "x768" fails on its empty first half. The npos
    // test comes first because x + 1 would wrap to 0 without it.
    size_t x = v.find('x');
    int w = 0, h = 0;
    std::string_view sv(v);
    if (x == std::string::npos || !whole(sv.substr(0, x), w) || !whole(sv.substr(x + 1), h) ||
        w < kMinW || h < kMinH || w > kMax || h > kMax)
        throw UsageError(
            "--size: expected WIDTHxHEIGHT in pixels, from 320x180 to 16384x16384, "
            "got '" +
            v + "'");
    // Written as a pair after all the checks, so width and height are either both set or both
    // empty.
    o.width = w;
    o.height = h;
}

}  // namespace

// Nothing links this text to Parse: a new option or a changed range, such as rooms 1 to 8, has to
// be entered in both.
std::string AppOptions::Usage() {
    return "usage: neatnest [options]\n"
           "\n"
           "Starts Neat Nest in a window at its first scene. Options:\n"
           "  --headless            no window and no sound device; a virtual clock at 60 frames\n"
           "                        per second, as fast as the computer allows\n"
           "  --script FILE         play the commands in FILE (frames are then 1/60 s each)\n"
           "  --store DIR           folder of the settings file settings.json\n"
           "                        (default: the user's data folder)\n"
           "  --seed N              seed of the game's random numbers and of the ad fill\n"
           "  --scene NAME          start in scene NAME (after the start-up scene's first frame)\n"
           "  --room N              start room N (1 to 8); the scene is \"Room\" unless --scene\n"
           "  --ads always|never|random\n"
           "                        how the stand-in ad networks fill requests\n"
           "  --screenshot FILE     write a PNG of the window after the script (or --after),\n"
           "                        then quit\n"
           "  --after SECONDS       when to take --screenshot (default: when the script ends,\n"
           "                        or after 1 second without a script)\n"
           "  --size WxH            screen size in pixels, window or headless (default 1280x720)\n"
           "  --mute                no sound\n"
           "  --bench-first-frame   print the time to the first frame shown, then quit\n"
           "  --fps                 show the frame rate in the bottom-left corner (development)\n"
           "  --autoplay            the game plays itself by pointer input, from Home through\n"
           "                        every room to room 8's win (watchable in a window; headless\n"
           "                        as fast as it can, then quits: exit code 1 if it got stuck)\n"
           "  --help                this text\n"
           "\n"
           "The content folder is $NEATNEST_CONTENT, or the one the program was built with.\n"
           "Script commands: wait SECONDS, frames N, tap X Y, tap-node PATH,\n"
           "drag X1 Y1 X2 Y2 [SECONDS], drag-node PATH X Y [SECONDS], drag-node PATH PATH2\n"
           "[SECONDS], back, pause, resume, quit, dump [FILE], expect KEY VALUE, screenshot FILE,\n"
           "call PATH OP [ARG] (a named message to a node, which must have the operation; ARG\n"
           "may be X Y Z, a vector), set-key KEY VALUE (a whole number or a text into the\n"
           "settings store, saved at once), load SCENE [ROOM] (as --scene and --room do),\n"
           "clock YYYY-MM-DDTHH:MM:SS (the local date and time the game reads from then on,\n"
           "running on with the frames), locale NAME (the culture whose day/month order reads\n"
           "ambiguous dates: en-US, de-DE, invariant...).\n"
           "A dump is the game's state as JSON; its \"drawn\" section lists what the last frame\n"
           "drew, back to front (art or text, position, size, rotation, alpha, layer, order, "
           "node).\n"
           "Positions are pixels of a 1280 x 720 screen, origin top-left.\n";
}

// Expects the arguments without the program name, which would be refused as an unexpected
// argument. An option given twice keeps its last value: "--seed 1 --seed 2" leaves 2. --help does
// not end the walk, so a mistake after it still throws.
AppOptions AppOptions::Parse(const std::vector<std::string>& args) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i];
        std::optional<std::string> inlineValue;
        // "--seed=5" splits into "--seed" and "5". The cut is at the first "=", so "--script=a=b"
        // names the file "a=b". Arguments with a single dash are not split.
        if (size_t eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = opt.substr(eq + 1);
            opt = opt.substr(0, eq);
        }
        // Moves i on when the value is the next argument, so that the loop does not read it as an
        // option; call it once per option. That argument is taken whatever it looks like:
        // "--script --mute" names the file "--mute".
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError(opt + ": needs a value");
            return args[++i];
        };
        auto flag = [&] {
            if (inlineValue) throw UsageError(opt + ": takes no value");
        };
        if (opt == "--help" || opt == "-h") {
            flag();
            o.help = true;
        } else if (opt == "--headless") {
            flag();
            o.headless = true;
        } else if (opt == "--mute") {
            flag();
            o.mute = true;
        } else if (opt == "--fps") {
            flag();
            o.fps = true;
        } else if (opt == "--bench-first-frame") {
            flag();
            o.benchFirstFrame = true;
        } else if (opt == "--autoplay") {
            flag();
            o.autoplay = true;
        } else if (opt == "--script") {
            o.script = value();
            // An empty path stands for no script, so "--script=" would otherwise pass as if the
            // option had not been given.
            if (o.script.empty()) throw UsageError("--script: the file name is empty");
        } else if (opt == "--store") {
            o.store = value();
            if (o.store->empty()) throw UsageError("--store: the folder name is empty");
        } else if (opt == "--seed") {
            o.seed = Unsigned(opt, value());
        } else if (opt == "--scene") {
            o.scene = value();
            if (o.scene.empty()) throw UsageError("--scene: the scene name is empty");
        } else if (opt == "--room") {
            std::string v = value();
            uint64_t n = Unsigned(opt, v);
            // Tested as a 64-bit number before the cast: 4294967297 cut to 32 bits would come out
            // as room 1.
            if (n < 1 || n > 8)
                throw UsageError("--room: expected a room from 1 to 8, got '" + v + "'");
            o.room = static_cast<int>(n);
        } else if (opt == "--ads") {
            std::string v = value();
            if (v != "always" && v != "never" && v != "random")
                throw UsageError("--ads: expected always, never or random, got '" + v + "'");
            o.ads = v;
        } else if (opt == "--screenshot") {
            o.screenshot = value();
            if (o.screenshot.empty()) throw UsageError("--screenshot: the file name is empty");
        } else if (opt == "--size") {
            ScreenSize(value(), o);
        } else if (opt == "--after") {
            o.after = Seconds(opt, value());
        } else if (opt.rfind("-", 0) == 0) {
            throw UsageError("unknown option '" + opt + "'");
        } else {
            throw UsageError("unexpected argument '" + opt + "'");
        }
    }
    if (o.headless && !o.screenshot.empty())
        throw UsageError("--screenshot needs a window; it does not go with --headless");
    if (o.headless && o.benchFirstFrame)
        throw UsageError("--bench-first-frame needs a window; it does not go with --headless");
    if (o.autoplay && !o.script.empty())
        throw UsageError("--autoplay plays by itself; it does not go with --script");
    // Tests whether --after was given, not its value: "--after 0" without --screenshot is refused
    // as well.
    if (o.after && o.screenshot.empty()) throw UsageError("--after goes with --screenshot");
    return o;
}

}  // namespace tidy
