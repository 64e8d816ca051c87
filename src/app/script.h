// Scripted play: one command per line, read whole before anything runs so that a mistake on the
// last line stops the run before the first. Positions are reference pixels (1280 x 720, origin
// top-left); node paths are scene paths ("Canvas/PopUps/Close"), in double quotes when they hold
// spaces. '#' outside quotes starts a comment.
//
//   wait SECONDS          frames N              tap X Y               tap-node PATH
//   drag X1 Y1 X2 Y2 [SECONDS]                  drag-node PATH X Y [SECONDS]
//   drag-node PATH PATH2 [SECONDS]              back    pause    resume    quit
//   dump [FILE]           expect KEY VALUE      screenshot FILE
//   call PATH OP [ARG]    (a named message to a node, which must have the operation; ARG
//                          true/false, a whole number that fits an int, a number or text)
//   set-key KEY VALUE     (a whole number, else a text, into the settings store, saved at once)
//   load SCENE [ROOM]     (loads a scene as --scene and --room do; ROOM 1 to 8)
//   clock YYYY-MM-DDTHH:MM:SS   (the local date and time the game reads from then on; it runs
//                                on with the script's frames)
//   locale NAME           (the culture that settles ambiguous date texts: "en-US", "de-DE",
//                          "invariant")
#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace tidy {

// "script FILE:LINE: what was wrong", one line.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Script {
  public:
    enum class Kind {
        kWait,
        kFrames,
        kTap,
        kTapNode,
        kDrag,
        kDragNode,
        kBack,
        kPause,
        kResume,
        kQuit,
        kDump,
        kExpect,
        kScreenshot,
        kCall,
        kSetKey,
        kLoad,
        kClock,
        kLocale,
    };

    struct Command {
        Kind kind;
        int line = 0;
        double seconds = 0;     // wait; drag duration
        long frames = 0;        // frames
        Vec2 from, to;          // tap (from), drag; drag-node with coordinates (to)
        std::string path;       // tap-node, drag-node
        std::string path2;      // drag-node onto a second node ("" when it goes to `to`)
        std::string file;       // dump ("" = stdout), screenshot
        std::string key;        // expect, set-key; call: the operation; load: the scene;
                                // clock: the time; locale: the name
        nlohmann::json value;   // expect, set-key; call: the argument (null = none)
        int room = 0;           // load (0 = the room stays as it is)
        std::string valueText;  // expect, as written
    };

    // Default length of a drag.
    static constexpr double kDragSeconds = 0.3;

    // Throws ScriptError for the first bad line.
    static Script Parse(std::string_view text, const std::string& fileName);
    // Reads and parses a script file; throws ScriptError when it is not a readable regular file.
    static Script Load(const std::filesystem::path& file);

    // Script text as an error message shows it: control bytes (a newline, ESC, BEL) as \xNN and
    // a backslash doubled, so a message stays one line and cannot drive the terminal.
    static std::string Shown(std::string_view text);

    const std::string& FileName() const { return fileName_; }
    const std::vector<Command>& Commands() const { return commands_; }

  private:
    std::string fileName_;
    std::vector<Command> commands_;
};

}  // namespace tidy
