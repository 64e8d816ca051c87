// One room file, content/rooms/roomN.json: the room's background picture, its anchors, its trash
// area and its item templates with their art. Read and checked in one place for the game, the
// content check and the room preview tool; a mistake throws ContentError naming the file and the
// JSON path.
#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace tidy {

// Standard item size in world units at scale 1 (the tables' scale 35 gives 0.8 units).
constexpr float kItemUnit = 0.8f / 35.0f;

class RoomContent {
  public:
    static constexpr int kFirstRoom = 1;
    static constexpr int kLastRoom = 8;

    struct Child {
        std::string name;
        nlohmann::json art;
        Vec2 offset;  // in item units, x right and y up
        Vec2 aspect{1, 1};
    };
    struct Template {
        nlohmann::json art;
        Vec2 aspect{1, 1};       // relative to the standard item size
        float collider = 0.45f;  // radius as a fraction of the sprite height
        int order = 0;
        std::vector<Child> children;
    };
    struct Trash {
        Vec2 center;  // picture px
        float radius = 70;
    };

    // "rooms/room3.json"
    static std::string File(int room);
    // The resource path of a template, "Items/Room3/Cup2_A"; also its sprite's art id.
    static std::string TemplatePath(int room, const std::string& name);
    // The art id of the room's background picture, "BGCompressed/Room3".
    static std::string BackgroundArt(int room);
    // Checks `j` as the room file `file` names (used in error lines).
    static RoomContent Parse(const nlohmann::json& j, const std::string& file);
    // The same, taking the art recipes over from `j` rather than copying them.
    static RoomContent Parse(nlohmann::json&& j, const std::string& file);
    // The anchors, the trash area and the background's size alone, taken from the file's text
    // with the same checks but without building the rest: what the scene that places every room's
    // anchors needs. Nothing when the text holds anything a plain scan or those checks cannot
    // vouch for; Parse of the whole file then gives the error.
    static std::optional<RoomContent> ParseLayout(std::string_view text, const std::string& file);

    // Picture px (origin top left, y down) to units in the room's container, whose origin is the
    // picture's centre.
    Vec3 ToContainer(Vec2 px) const;

    std::string file;
    std::optional<nlohmann::json> background;  // art recipe
    Vec2 backgroundSize{1280, 840};
    std::map<std::string, Vec2> anchors;  // picture px
    std::optional<Trash> trash;
    // What the camera shows around the picture on screens of another shape ("#rrggbb").
    std::optional<Color> fill;
    std::map<std::string, Template> templates;

  private:
    // `own`: `j` is handed over, and its art recipes are moved out once checked.
    static RoomContent ParseChecked(const nlohmann::json& j, const std::string& file, bool own);
    // The anchors, trash and background size of `j` into `room`.
    static void ParseLayoutChecked(const nlohmann::json& j, const std::string& file,
                                   RoomContent& room);
};

}  // namespace tidy
