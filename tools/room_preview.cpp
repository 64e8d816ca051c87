// room_preview: renders the 1280 x 720 screen view of one room from its content, messy (every item
// on its start anchor) and finished (the hint pictures at their places), so room art can be
// judged without running the game. Reports every anchor or template the room's table names that
// the room file lacks, and anchors that the HUD hides or that lie off the screen.
//
//   room_preview --content DIR --room N --mess mess.png --done done.png [--scale S]
//                [--anchors] [--start-index K] [--tables FILE] [--sheet sheet.png] [--time N]
//
// --time N rasterises the background and every item picture N times and prints the fastest and
// the median run, which is what start-up pays per room.
//
// --sheet draws every template of the room in a grid (name under each), A and B variants next to
// each other, on a light and a dark half so that both kinds of edge show.
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "art/art_canvas.h"
#include "art/art_raster.h"
#include "level/room_content.h"
#include "state/item_names.h"

namespace {

using nlohmann::json;
using tidy::art::Affine;
using tidy::art::ArtError;
using tidy::art::Canvas;
using tidy::art::ColorOps;
using tidy::art::Fonts;
using tidy::art::Image;

// The screen is a 1280 x 720 window onto a canvas of 1280 x 840, so the two share x and differ by
// a vertical shift. There are 120 spare canvas rows, and that shift has to stay within 0 to 120 or
// the window would leave the background.
constexpr int kScreenW = 1280;
constexpr int kScreenH = 720;
constexpr int kCanvasW = 1280;
constexpr int kCanvasH = 840;
// What the HUD covers on the 1280 x 720 screen (x0, y0, x1, y1): the ad banner, the task counter
// and the timer, the four buttons and the tool column, as the "Room" scene lays them out.
struct HudBox {
    // Corners in unscaled screen px; all four edges count as covered.
    int x0, y0, x1, y1;
    bool Covers(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
constexpr HudBox kHud[] = {
    {0, 0, 1280, 50},      {140, 54, 330, 106}, {355, 54, 525, 106},
    {1024, 44, 1272, 108}, {0, 140, 110, 560},
};
// Takes unscaled screen px. A caller that walks the pixels of a scaled picture has to divide by
// the scale first, as ShadeHud does.
bool UnderHud(float x, float y) {
    return std::any_of(std::begin(kHud), std::end(kHud),
                       [&](const HudBox& b) { return b.Covers(x, y); });
}
// Multiplied by a row's scale this gives the px of one aspect unit: the default scale 45 makes 45
// * 2.286 = about 103 px.
constexpr float kItemPx = 2.286f;  // reference px of the standard item size at scale 1
// One vertical shift per room, read at room - 1, which is why Parse lets only rooms 1 to 8
// through. Added to 60, the entries give window tops from 10 (room 1) to 118 (rooms 4 and 8), all
// inside the 120 spare rows of the canvas.
constexpr int kOffsets[8] = {-50, -20, -30, 58, 0, -30, -40, 58};

struct Options {
    std::string content;
    std::string tables;
    int room = 0;
    std::string mess;
    std::string done;
    std::string sheet;
    float scale = 1.f;
    bool anchors = false;
    int startIndex = 0;
    int timeRuns = 0;
};

// Ends the process with status 2. Parse relies on it not returning: the checks there have no
// return of their own after a bad option.
[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "room_preview: " << why << "\n"
              << "usage: room_preview --content DIR --room N --mess mess.png --done done.png "
                 "[--scale S] [--anchors] [--start-index K] [--tables FILE] [--sheet sheet.png] "
                 "[--time N]\n";
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` on to the value, so the loop does not read the value as an option next. An
        // option at the very end of the line ends in Usage.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(a + " needs a value");
            return argv[++i];
        };
        // std::stoi and std::stof throw std::invalid_argument for text that is no number and
        // std::out_of_range for one too large; both are std::logic_error, so the one handler below
        // covers them.
        try {
            if (a == "--content") {
                o.content = value();
            } else if (a == "--tables") {
                o.tables = value();
            } else if (a == "--room") {
                o.room = std::stoi(value());
            } else if (a == "--mess") {
                o.mess = value();
            } else if (a == "--done") {
                o.done = value();
            } else if (a == "--sheet") {
                o.sheet = value();
            } else if (a == "--scale") {
                o.scale = std::stof(value());
            } else if (a == "--anchors") {
                o.anchors = true;
            } else if (a == "--time") {
                o.timeRuns = std::stoi(value());
            } else if (a == "--start-index") {
                o.startIndex = std::stoi(value());
            } else {
                Usage("unknown option " + a);
            }
        } catch (const std::logic_error&) {
            Usage("bad value for " + a);
        }
    }
    if (o.content.empty()) Usage("--content is required");
    if (o.room < 1 || o.room > 8) Usage("--room must be 1 to 8");
    // At least one output has to be asked for. 0 runs is the default and stands for no timing.
    if (o.mess.empty() && o.done.empty() && o.sheet.empty() && o.timeRuns == 0) {
        Usage("give --mess, --done, --sheet and/or --time");
    }
    if (o.timeRuns < 0 || o.timeRuns > 1000) Usage("--time must be from 1 to 1000");
    // Written as a negated range so that a NaN, which std::stof accepts as text, is turned down
    // too: each comparison with it is false.
    if (!(o.scale > 0.05f && o.scale <= 4.f)) Usage("--scale must be from 0.05 to 4");
    if (o.startIndex < 0) Usage("--start-index must be 0 or more");
    // Worked out after the loop, so that --tables and --content may come in either order.
    if (o.tables.empty()) o.tables = o.content + "/tables/rooms.json";
    return o;
}

json ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open");
    try {
        return json::parse(in);
    } catch (const json::parse_error& e) {
        // The parser knows the place in the text but not the file, so the path is put in front.
        throw std::runtime_error(path + ": not valid JSON: " + e.what());
    }
}

// One item of the room's table. The initial values are what a row gets when the table leaves the
// field out; only "key" has to be there.
struct Row {
    int index = 0;  // 1-based, as the tables number them
    std::string key;
    std::string name;  // template name
    std::string action;
    float scaleX = 45.f, scaleY = 45.f;
    float endScale = 1.f;
    std::string endAnchor;
    std::vector<std::string> startAnchors;
    float startRot = 0.f;
    // -999 stands for no end rotation. The finished picture then keeps the start rotation, so a
    // table cannot use -999 as a real angle.
    float endRot = -999.f;
    bool destroyWithHolder = false;
};

std::vector<Row> LoadRows(const json& tables, int room, const std::string& path) {
    // Tested with contains() first: operator[] on a const json must not be asked for a key that is
    // absent.
    if (!tables.contains("rooms") || !tables["rooms"].is_array()) {
        throw std::runtime_error(path + ": expected {\"rooms\": [...]}");
    }
    // The first table with the room's number is used and later ones are not looked at. A room
    // without a table is an error, not an empty list.
    for (const json& r : tables["rooms"]) {
        if (r.value("room", 0) != room) continue;
        std::vector<Row> rows;
        int i = 0;
        for (const json& j : r.at("rows")) {
            Row row;
            // Counted from 1 in file order. The messages in Run quote this number, so a reader can
            // find the row in the table.
            row.index = ++i;
            row.key = j.at("key").get<std::string>();
            row.name = tidy::TemplateName(row.key);
            row.action = j.value("ACTION", std::string("rotate"));
            if (j.contains("SCALE")) {
                row.scaleX = j["SCALE"][0].get<float>();
                row.scaleY = j["SCALE"][1].get<float>();
            }
            row.endScale = j.value("END_SCALE_FACTOR", 1.f);
            row.endAnchor = j.value("END_POS_ANCHOR", std::string());
            row.startAnchors = tidy::SplitList(j.value("START_POS_ANCHORS", std::string()));
            row.startRot = j.value("START_ROT", 0.f);
            row.endRot = j.value("END_ROT", -999.f);
            row.destroyWithHolder = j.value("DESTROY_WITH_I_H", false);
            rows.push_back(std::move(row));
        }
        return rows;
    }
    throw std::runtime_error(path + ": no table for room " + std::to_string(room));
}

using Room = tidy::RoomContent;
using Template = tidy::RoomContent::Template;
using Child = tidy::RoomContent::Child;

// The room file, checked as the game checks it, with every picture checked against the fonts.
Room LoadRoom(const std::string& path, const Fonts& fonts) {
    Room room = Room::Parse(ReadJson(path), path);
    // Checked before the dereference on the next line. Run rasterises the background without
    // testing it again.
    if (!room.background) throw std::runtime_error(path + ": background: missing");
    tidy::art::Validate(*room.background, path + ": background", &fonts);
    // DrawTrash reads the centre and radius without a test, so a room with no trash area has to
    // stop here.
    if (!room.trash) {
        throw std::runtime_error(path + ": trash: expected {\"center\": [x, y], \"radius\": r}");
    }
    // Each picture is checked with its own path in the message, such as
    // "templates.NAME.children[0].art", before anything is drawn.
    for (const auto& [name, t] : room.templates) {
        const std::string where = path + ": templates." + name;
        tidy::art::Validate(t.art, where + ".art", &fonts);
        for (size_t i = 0; i < t.children.size(); ++i) {
            tidy::art::Validate(t.children[i].art,
                                where + ".children[" + std::to_string(i) + "].art", &fonts);
        }
    }
    return room;
}

// The bin picture from the art folder ("ui/trash"), without its world size.
std::optional<json> TrashArt(const std::string& content, const Fonts& fonts) {
    const std::filesystem::path dir = std::filesystem::path(content) / "art";
    // A missing art folder is no error: the empty result makes Run warn and DrawTrash fall back to
    // a ring.
    if (!std::filesystem::is_directory(dir)) return std::nullopt;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        const json j = ReadJson(entry.path().string());
        // The first file that holds the key supplies the picture. The directory iterator promises
        // no order, so with the key in two files either may be taken.
        if (!j.is_object() || !j.contains("ui/trash")) continue;
        json art = j["ui/trash"];
        art.erase("units");
        tidy::art::Validate(art, entry.path().string() + ": ui/trash", &fonts);
        return art;
    }
    return std::nullopt;
}

// Draws one screen view in layers. Callers pass positions and sizes in canvas px; the methods
// apply the room's shift and --scale themselves. Run calls Screen for the base, then DrawTrash,
// DrawItem for each row, ShadeHud and last Labels, so that the veil lies over the items and the
// names lie over the veil. The room and the fonts are held by reference and must outlive the
// object; the options are copied.
class Preview {
  public:
    Preview(const Options& o, const Room& room, Fonts& fonts)
        : opt_(o), room_(room), fonts_(fonts), offset_(kOffsets[o.room - 1]) {}

    // Canvas px to screen px (before --scale).
    float ScreenY(float canvasY) const { return canvasY - float(60 + offset_); }

    // Copies the visible window out of the background, which must already be rasterised at the
    // same scale, since pixels are taken one to one.
    Image Screen(const Image& background) const {
        const float s = opt_.scale;
        Image screen(int(std::lround(kScreenW * s)), int(std::lround(kScreenH * s)));
        // The shift is scaled like the picture: room 4 at scale 0.5 starts at background row 118 *
        // 0.5 = 59.
        const int dy = int(std::lround(float(60 + offset_) * s));
        for (int y = 0; y < screen.h; ++y) {
            const int sy = y + dy;
            if (sy < 0 || sy >= background.h) continue;
            // Both widths bound the loop, so a background narrower than the screen is not read
            // past its edge.
            for (int x = 0; x < screen.w && x < background.w; ++x) {
                const float* p = background.At(x, sy);
                float* q = screen.At(x, y);
                for (int c = 0; c < 4; ++c) q[c] = p[c];
            }
        }
        return screen;
    }

    // (cx, cy) is the picture's centre and w and h its size, in canvas px before --scale. The art
    // is rasterised at its final pixel size, so the transform only has to turn and move it.
    void DrawArt(Image& screen, const json& art, float cx, float cy, float w, float h,
                 float ccwDegrees) {
        const float s = opt_.scale;
        // A very small item at a small scale could round to 0 px; it is kept at 1 so there is
        // still a raster to draw.
        const int pw = std::max(1, int(std::lround(w * s)));
        const int ph = std::max(1, int(std::lround(h * s)));
        std::vector<Image> levels;
        levels.push_back(tidy::art::RasterizeImage(art, pw, ph, fonts_));
        // Applied from right to left: the raster's centre goes to the origin, it is turned there,
        // then moved into place. In another order it would turn about its corner. The angle is
        // negated because y runs down here while the tables count counter-clockwise with y up.
        const Affine m = Affine::Translate(cx * s, ScreenY(cy) * s) * Affine::Rotate(-ccwDegrees) *
                         Affine::Translate(-0.5f * float(pw), -0.5f * float(ph));
        Canvas(screen).Draw(levels, m, ColorOps{});
    }

    // The item (and its children) at canvas position (cx, cy), CCW rotation in degrees.
    void DrawItem(Image& screen, const Template& t, float cx, float cy, float scaleX, float scaleY,
                  float ccw) {
        // With scale 45 a unit is about 102.9 px, so an aspect of 2 by 1 draws about 206 x 103 px.
        // Children use the same unit for both their offset and their size.
        const float unitX = kItemPx * scaleX, unitY = kItemPx * scaleY;
        DrawArt(screen, t.art, cx, cy, unitX * t.aspect.x, unitY * t.aspect.y, ccw);
        const float r = ccw * 3.14159265f / 180.f;
        for (const Child& c : t.children) {
            // Offsets are y up like the world; the canvas is y down.
            const float lx = c.offset.x * unitX, ly = -c.offset.y * unitY;
            // Turns the offset about the item's centre, counter-clockwise as seen on screen. At 90
            // degrees a child one unit to the right (lx = unitX, ly = 0) lands at (cx, cy -
            // unitX), straight above the centre.
            const float wx = cx + lx * std::cos(r) + ly * std::sin(r);
            const float wy = cy - lx * std::sin(r) + ly * std::cos(r);
            // The child gets the item's own angle, so the group turns as one piece. It is drawn
            // after its parent and so lies over it.
            DrawArt(screen, c.art, wx, wy, unitX * c.aspect.x, unitY * c.aspect.y, ccw);
        }
    }

    // The game draws the bin picture "ui/trash" 2.2 radii tall on the trash area.
    void DrawTrash(Image& screen, const json* bin) {
        // A null `bin` means that no picture was found. For a radius of 50 the picture is 110 px
        // square and the ring that replaces it 100 px, the diameter of the area itself.
        if (bin) {
            const float d = 2.2f * room_.trash->radius;
            DrawArt(screen, *bin, room_.trash->center.x, room_.trash->center.y, d, d, 0.f);
            return;
        }
        const json ring = {
            {"layers",
             {{{"ellipse", {64, 64, 62, 62}}, {"outline", "#ffffffcc"}, {"outlineWidth", 4}}}}};
        const float d = 2.f * room_.trash->radius;
        DrawArt(screen, ring, room_.trash->center.x, room_.trash->center.y, d, d, 0.f);
    }

    void ShadeHud(Image& screen) const {
        const float s = opt_.scale;
        for (int y = 0; y < screen.h; ++y) {
            for (int x = 0; x < screen.w; ++x) {
                // Dividing by the scale brings an output pixel back to the 1280 x 720 px the HUD
                // boxes are given in; at scale 2, pixel 200 is tested as 100. A pixel is veiled
                // once even if two boxes were to share it.
                if (!UnderHud(static_cast<float>(x) / s, static_cast<float>(y) / s)) continue;
                float* p = screen.At(x, y);
                // Dark blue-grey veil, as the HUD panels will be.
                const float a = 0.55f;
                // Source-over blending with the veil's colour multiplied by its alpha. An opaque
                // white pixel gets a red of 0.12 * 0.55 + 1 * 0.45 = about 0.52.
                p[0] = 0.12f * a + p[0] * (1 - a);
                p[1] = 0.14f * a + p[1] * (1 - a);
                p[2] = 0.22f * a + p[2] * (1 - a);
                p[3] = a + p[3] * (1 - a);
            }
        }
    }

    // Marks one anchor given in canvas px. `start` picks red for the dot, otherwise it is blue.
    void Label(Image& screen, const std::string& text, float cx, float cy, bool start) {
        const float s = opt_.scale;
        const float x = cx * s, y = ScreenY(cy) * s;
        Canvas canvas(screen);
        // A dot on the anchor, the name beside it.
        tidy::art::Coverage dot(x - 4 * s, y - 4 * s, x + 4 * s, y + 4 * s, 1.f, screen.w,
                                screen.h);
        // The dot and the name plate are tested separately because they cover different places:
        // one can be empty while the other still has something to fill.
        if (!dot.Empty()) {
            tidy::art::Path p;
            // A polygon of 16 corners stands in for the circle, with a radius of 4 px times the
            // scale.
            for (int i = 0; i < 16; ++i) {
                const float a = float(i) * 6.2831853f / 16.f;
                p.push_back({x + 4 * s * std::cos(a), y + 4 * s * std::sin(a)});
            }
            dot.Add(p);
            dot.Finish();
            canvas.Fill(dot, start ? tidy::art::Rgba{0.9f, 0.1f, 0.1f, 1.f}
                                   : tidy::art::Rgba{0.1f, 0.3f, 0.95f, 1.f});
        }
        // The text size follows the scale but stops at 8: at scale 0.5, 14 would become 7. The
        // surface belongs to this method, which frees it once it has been turned into an Image.
        SDL_Surface* surf =
            tidy::art::RenderText(text, std::max(8, int(std::lround(14 * s))), true, fonts_);
        std::vector<Image> levels;
        levels.push_back(tidy::art::FromSurface(surf));
        SDL_FreeSurface(surf);
        const Image& t = levels[0];
        const float lx = x + 6 * s, ly = y - float(t.h) * 0.5f;
        tidy::art::Coverage box(lx - 2, ly, lx + float(t.w) + 2, ly + float(t.h), 0.f, screen.w,
                                screen.h);
        if (!box.Empty()) {
            box.Add({{lx - 2, ly},
                     {lx + float(t.w) + 2, ly},
                     {lx + float(t.w) + 2, ly + float(t.h)},
                     {lx - 2, ly + float(t.h)}});
            box.Finish();
            canvas.Fill(box, {0.f, 0.f, 0.f, 0.6f});
        }
        ColorOps ops;
        if (start) {
            ops.tint[1] = 0.75f;
            ops.tint[2] = 0.75f;
        } else {
            ops.tint[0] = 0.75f;
            ops.tint[1] = 0.85f;
        }
        canvas.Draw(levels, Affine::Translate(lx, ly), ops);
    }

    void Labels(Image& screen) {
        // Names every anchor in the room file, including those no row uses. The colour goes by the
        // name's first letter, 'A' for a start anchor, and not by how the table uses it.
        for (const auto& [name, pos] : room_.anchors) {
            Label(screen, name, pos.x, pos.y, !name.empty() && name[0] == 'A');
        }
    }

    Options opt_;
    const Room& room_;
    Fonts& fonts_;
    int offset_;
};

// Every template in a grid: the picture fitted into a cell, the name under it.
Image Sheet(const Room& room, Fonts& fonts) {
    constexpr int kCell = 150, kPic = 120, kCols = 8;
    int count = 0;
    // One cell for each template and one for each of its children. This has to match the calls of
    // `cell` below, or the last pictures would fall outside the sheet.
    for (const auto& [name, t] : room.templates) count += 1 + int(t.children.size());
    // Rounds up: 17 pictures need (17 + 7) / 8 = 3 rows. A room without templates still gets one
    // row, so the image has a height.
    const int rows = std::max(1, (count + kCols - 1) / kCols);
    Image sheet(kCols * kCell, rows * (kCell + 20));
    for (int y = 0; y < sheet.h; ++y) {
        for (int x = 0; x < sheet.w; ++x) {
            // Light top half and dark bottom half of each cell.
            const bool dark = (y % (kCell + 20)) > (kCell + 20) / 2;
            // Squares of 10 px in two close greys, so that see-through parts of a picture can be
            // told from grey ones.
            const bool check = ((x / 10) + (y / 10)) % 2 == 0;
            const float v = dark ? (check ? 0.25f : 0.3f) : (check ? 0.86f : 0.93f);
            float* p = sheet.At(x, y);
            p[0] = p[1] = p[2] = v;
            p[3] = 1.f;
        }
    }
    int i = 0;
    // Fills the next free cell, left to right and then down. `i` is shared between calls and moves
    // on by one each time.
    auto cell = [&](const std::string& label, const json& art, float aw, float ah) {
        const int cx = (i % kCols) * kCell, cy = (i / kCols) * (kCell + 20);
        ++i;
        // Fits the longer side to 120 px and keeps the proportions: an aspect of 2 by 1 gives k =
        // 60 and a picture of 120 x 60, placed 15 px from the cell's left edge and 35 px from its
        // top.
        const float k = float(kPic) / std::max(aw, ah);
        const int w = std::max(1, int(std::lround(aw * k))),
                  h = std::max(1, int(std::lround(ah * k)));
        std::vector<Image> levels;
        levels.push_back(tidy::art::RasterizeImage(art, w, h, fonts));
        Canvas(sheet).Draw(
            levels, Affine::Translate(float(cx + (kCell - w) / 2), float(cy + 5 + (kPic - h) / 2)),
            ColorOps{});
        SDL_Surface* surf = tidy::art::RenderText(label, 13, false, fonts);
        std::vector<Image> text;
        text.push_back(tidy::art::FromSurface(surf));
        SDL_FreeSurface(surf);
        // A name wider than its cell starts at the cell's left edge instead of left of it, so it
        // runs over to the right only.
        const float tx = float(cx) + std::max(0.f, float(kCell - text[0].w) * 0.5f);
        ColorOps ops;
        ops.tint[0] = ops.tint[1] = 1.f;
        ops.tint[2] = 0.6f;
        Canvas(sheet).Draw(text, Affine::Translate(tx, float(cy + kCell)), ops);
    };
    for (const auto& [name, t] : room.templates) {
        cell(name, t.art, t.aspect.x, t.aspect.y);
        for (const Child& c : t.children) cell(name + "/" + c.name, c.art, c.aspect.x, c.aspect.y);
    }
    return sheet;
}

// Takes its own copy to sort, so the caller's runs keep their order. The list must not be empty.
// With an even count the upper of the two middle values is returned: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Start-up cost of a room: the background and each item picture at the size the table gives it.
void Time(const Options& o, const Room& room, const std::vector<Row>& rows, Fonts& fonts) {
    using Clock = std::chrono::steady_clock;
    // One entry per run in each list. The report below needs at least one, so Run calls this only
    // when --time is above 0.
    std::vector<double> bgRuns, itemRuns;
    for (int i = 0; i < o.timeRuns; ++i) {
        const auto t0 = Clock::now();
        // The raster is thrown away, as only the time counts. Sizes here ignore --scale, so
        // results of runs with different scales can be compared.
        tidy::art::RasterizeImage(*room.background, kCanvasW, kCanvasH, fonts);
        const auto t1 = Clock::now();
        for (const Row& r : rows) {
            const auto t = room.templates.find(r.name);
            if (t == room.templates.end()) continue;
            // The size DrawItem would give the picture at scale 1: a row at scale 45 with an
            // aspect of 1 is rasterised 103 px wide. Children are not part of the timing.
            const int w = std::max(1, int(std::lround(kItemPx * r.scaleX * t->second.aspect.x)));
            const int h = std::max(1, int(std::lround(kItemPx * r.scaleY * t->second.aspect.y)));
            tidy::art::RasterizeImage(t->second.art, w, h, fonts);
        }
        const auto t2 = Clock::now();
        bgRuns.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        itemRuns.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::printf(
        "room %d over %d runs: background 1280x840 fastest %.1f ms, median %.1f ms; "
        "%zu item pictures fastest %.1f ms, median %.1f ms\n",
        o.room, o.timeRuns, *std::min_element(bgRuns.begin(), bgRuns.end()), Median(bgRuns),
        rows.size(), *std::min_element(itemRuns.begin(), itemRuns.end()), Median(itemRuns));
}

// Reports a failure and returns false instead of throwing, so that Run can go on to the other
// pictures asked for.
bool SavePng(const Image& img, const std::string& path) {
    SDL_Surface* s = tidy::art::ToSurface(img);
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        std::cerr << "room_preview: " << path << ": cannot write PNG: " << IMG_GetError() << "\n";
        return false;
    }
    return true;
}

// Checks the table against the room, then makes each output asked for. Returns 0 when all is
// there, 1 when the content lacks an anchor or template, and 2 when a picture could not be
// written. Missing content does not stop the drawing, so the pictures can still be looked at.
int Run(const Options& o) {
    Fonts fonts;
    const std::string roomPath = o.content + "/rooms/room" + std::to_string(o.room) + ".json";
    const Room room = LoadRoom(roomPath, fonts);
    const std::vector<Row> rows = LoadRows(ReadJson(o.tables), o.room, o.tables);
    Preview pv(o, room, fonts);
    int problems = 0;
    const std::string tag = "room " + std::to_string(o.room);
    auto rowTag = [&](const Row& r) {
        return tag + " row " + std::to_string(r.index) + " " + r.key;
    };
    // Only what goes through here counts towards exit status 1. The warnings about the HUD, the
    // screen edge and the bin picture are printed but leave the status alone.
    auto problem = [&](const std::string& msg) {
        ++problems;
        std::cerr << "missing: " << msg << "\n";
    };

    // Where an anchor shows on screen; warn when the HUD covers it or it is off the screen.
    auto checkAnchor = [&](const Row& r, const std::string& name, const char* kind) -> bool {
        const auto it = room.anchors.find(name);
        if (it == room.anchors.end()) {
            problem(rowTag(r) + ": " + kind + " anchor " + name);
            return false;
        }
        // Both values are in unscaled screen px, so the warnings do not depend on --scale. In room
        // 1, whose window starts at canvas row 10, an anchor at canvas y 50 is reported at 40.
        const float x = it->second.x, y = pv.ScreenY(it->second.y);
        char pos[64];
        std::snprintf(pos, sizeof pos, " at screen (%.0f, %.0f)", x, y);
        if (x < 0 || y < 0 || x > kScreenW || y > kScreenH) {
            std::cerr << "warning: " << rowTag(r) << ": " << kind << " anchor " << name << pos
                      << " is off the screen\n";
        } else if (UnderHud(x, y)) {
            std::cerr << "warning: " << rowTag(r) << ": " << kind << " anchor " << name << pos
                      << " is under the HUD\n";
        }
        return true;
    };
    auto hintName = [](const Row& r) { return tidy::BVariantName(r.name); };
    // Decides which rows appear in the finished picture. Rotated and changed items do, moved ones
    // unless they go with their holder, and rows with any other action are left out.
    auto hasHint = [](const Row& r) {
        if (r.action == "rotate" || r.action == "changeSprite") return true;
        return (r.action == "move" || r.action == "moveAndChangeSprite") && !r.destroyWithHolder;
    };
    // Rows that need an end anchor. "rotate" is not among them, as such an item is finished where
    // it started.
    auto placed = [](const Row& r) {
        return r.action == "move" || r.action == "moveAndChangeSprite" ||
               r.action == "changeSprite";
    };
    // All gaps are reported here, before drawing. The drawing loops below then skip the same rows
    // without a word.
    for (const Row& r : rows) {
        if (!room.templates.count(r.name)) problem(rowTag(r) + ": template " + r.name);
        if (r.name.find("_A") != std::string::npos && !room.templates.count(hintName(r))) {
            problem(rowTag(r) + ": template " + hintName(r) + " (B variant)");
        }
        if (r.startAnchors.empty()) problem(rowTag(r) + ": start anchors (none listed)");
        // Every listed start anchor is checked, though the messy picture uses only one of them per
        // row.
        for (const std::string& a : r.startAnchors) checkAnchor(r, a, "start");
        if (placed(r)) {
            if (r.endAnchor.empty()) {
                problem(rowTag(r) + ": end anchor (none listed)");
            } else {
                checkAnchor(r, r.endAnchor, "end");
            }
        }
    }

    const std::optional<json> bin = TrashArt(o.content, fonts);
    if (!bin)
        std::cerr << "warning: no picture \"ui/trash\" in " << o.content
                  << "/art; drawing the trash area as a ring\n";
    const auto t0 = std::chrono::steady_clock::now();
    // Rasterised once at the output scale; the messy and the finished picture each copy their
    // window from it.
    const Image background =
        tidy::art::RasterizeImage(*room.background, int(std::lround(kCanvasW * o.scale)),
                                  int(std::lround(kCanvasH * o.scale)), fonts);
    const auto t1 = std::chrono::steady_clock::now();
    std::cerr << "background " << background.w << "x" << background.h << " rasterised in "
              << std::chrono::duration<double, std::milli>(t1 - t0).count() << " ms\n";

    // Items draw by their picture's template order, then in table order.
    auto byOrder = [&](bool done) {
        // Pointers into `rows`, which stays unchanged for the whole of Run, so they remain valid
        // after the sort.
        std::vector<const Row*> order;
        for (const Row& r : rows) order.push_back(&r);
        auto key = [&](const Row* r) {
            const auto it = room.templates.find(done ? hintName(*r) : r->name);
            // A row without its template sorts as order 0; its place does not matter, because the
            // drawing loops pass over it.
            return it == room.templates.end() ? 0 : it->second.order;
        };
        // The sort has to be stable for the table order to decide between equals: rows with orders
        // 2, 0, 2 are drawn as second, first, third.
        std::stable_sort(order.begin(), order.end(),
                         [&](const Row* a, const Row* b) { return key(a) < key(b); });
        return order;
    };
    bool ok = true;
    if (!o.mess.empty()) {
        Image screen = pv.Screen(background);
        pv.DrawTrash(screen, bin ? &*bin : nullptr);
        for (const Row* r : byOrder(false)) {
            const auto t = room.templates.find(r->name);
            // The test for an empty list has to come before the index below, where size() - 1
            // would wrap round to a huge number.
            if (t == room.templates.end() || r->startAnchors.empty()) continue;
            // A row with fewer anchors than --start-index asks for uses its last one: index 5 with
            // three anchors takes number 2, counted from 0.
            const std::string& a =
                r->startAnchors[std::min(size_t(o.startIndex), r->startAnchors.size() - 1)];
            const auto an = room.anchors.find(a);
            if (an == room.anchors.end()) continue;
            pv.DrawItem(screen, t->second, an->second.x, an->second.y, r->scaleX, r->scaleY,
                        r->startRot);
        }
        pv.ShadeHud(screen);
        if (o.anchors) pv.Labels(screen);
        // SavePng stands before `&& ok` so that it is called even when an earlier picture failed.
        ok = SavePng(screen, o.mess) && ok;
    }
    if (!o.done.empty()) {
        Image screen = pv.Screen(background);
        pv.DrawTrash(screen, bin ? &*bin : nullptr);
        for (const Row* r : byOrder(true)) {
            if (!hasHint(*r)) continue;
            const auto t = room.templates.find(hintName(*r));
            if (t == room.templates.end() || r->startAnchors.empty()) continue;
            // A rotated item stays on its first start anchor, whatever --start-index says; other
            // finished items stand on their end anchor.
            const std::string a = r->action == "rotate" ? r->startAnchors[0] : r->endAnchor;
            const auto an = room.anchors.find(a);
            if (an == room.anchors.end()) continue;
            // An exact comparison works here because -999 is a stored constant and not the result
            // of a calculation.
            const float rot = r->endRot == -999.f ? r->startRot : r->endRot;
            // The end factor multiplies the row's scale: 45 with a factor of 0.5 draws at 22.5,
            // about 51 px per unit.
            pv.DrawItem(screen, t->second, an->second.x, an->second.y, r->scaleX * r->endScale,
                        r->scaleY * r->endScale, rot);
        }
        pv.ShadeHud(screen);
        if (o.anchors) pv.Labels(screen);
        ok = SavePng(screen, o.done) && ok;
    }
    if (!o.sheet.empty()) ok = SavePng(Sheet(room, fonts), o.sheet) && ok;
    if (o.timeRuns > 0) Time(o, room, rows, fonts);
    // A picture that could not be written outranks missing content, so status 1 also tells a
    // script that every picture asked for was saved.
    if (!ok) return 2;
    if (problems > 0) {
        std::cerr << tag << ": " << problems << " missing anchor(s) or template(s)\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    try {
        return Run(o);
    } catch (const ArtError& e) {
        std::cerr << "room_preview: " << e.what() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "room_preview: " << e.what() << "\n";
    }
    // Reached only after an exception, such as an unreadable file or a room without a table. It
    // shares status 2 with bad options and failed writes, which leaves 1 for incomplete content
    // alone.
    return 2;
}
