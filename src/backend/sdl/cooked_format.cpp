/*
 * Works out picture sizes and the keys that tie a cooked file to what it was made from, and checks
 * a folder of cooked sounds against those keys. A key hashes a version string together with the
 * inputs, so a change in either gives a different key. The sound check is all or nothing: the
 * first clip that is missing or stale ends it with a reason.
 */
#include "backend/sdl/cooked_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "sound/game_clips.h"

// CMake hashes the rasteriser's and the synthesiser's sources into these.
#ifndef NEATNEST_ART_VERSION
#define NEATNEST_ART_VERSION "unversioned"
#endif
#ifndef NEATNEST_SOUND_VERSION
#define NEATNEST_SOUND_VERSION "unversioned"
#endif

namespace tidy::sdl::cooked {

namespace {

// FNV-1a: the key guards against stale files, not against anyone crafting a collision.
class Fnv {
  public:
    void Add(std::string_view text) {
        // Read as unsigned, so a byte above 0x7f is not sign-extended into the upper bits of the
        // hash.
        for (unsigned char c : text) {
            h_ ^= c;
            h_ *= 0x100000001b3ull;
        }
        // A separator, so "ab" + "c" and "a" + "bc" differ.
        h_ ^= 0xff;
        h_ *= 0x100000001b3ull;
    }
    std::string Hex() const {
        // Sixteen hex digits and the terminating null.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
        return buf;
    }

  private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

// The longer side gets `side` and is the divisor, so it must be above zero. 4 x 3 units at 200
// give 200 x 150; 1000 x 1 at 200 would round to a height of 0 and is raised to 1.
std::pair<int, int> PictureSize(float unitsW, float unitsH, int side) {
    int w = side, h = side;
    if (unitsW >= unitsH)
        h = std::max(1, static_cast<int>(std::lround(side * unitsH / unitsW)));
    else
        w = std::max(1, static_cast<int>(std::lround(side * unitsW / unitsH)));
    return {w, h};
}

std::string ArtKey(const nlohmann::json& recipe, float unitsW, float unitsH) {
    Fnv f;
    f.Add(NEATNEST_ART_VERSION);
    // The JSON library keeps object members sorted by name, so reordering them in a recipe leaves
    // the key alone.
    f.Add(recipe.dump());
    // to_string writes six decimals; sizes that differ only beyond those share a key.
    f.Add(std::to_string(unitsW) + "x" + std::to_string(unitsH));
    return f.Hex();
}

std::string SoundKey(std::string_view clip) {
    Fnv f;
    f.Add(NEATNEST_SOUND_VERSION);
    f.Add(clip);
    f.Add(std::to_string(audio::ClipFrames(clip)));
    return f.Hex();
}

std::optional<std::map<std::string, std::filesystem::path>> FreshSoundFiles(
    const std::filesystem::path& dir, std::string& why) {
    const std::filesystem::path index = dir / kSoundIndex;
    std::ifstream in(index);
    if (!in) {
        why = "no " + index.string();
        return std::nullopt;
    }
    std::map<std::string, std::filesystem::path> files;
    try {
        const nlohmann::json clips = nlohmann::json::parse(in).at("clips");
        // Goes by the game's own clip names, so extra index entries are ignored and a missing one
        // throws into the catch below.
        for (const std::string& name : audio::ClipNames()) {
            const nlohmann::json& c = clips.at(name);
            const std::filesystem::path file(c.at("file").get<std::string>());
            // Index entries name files in the cooked folder only.
            if (file.has_parent_path() || file.is_absolute())
                throw std::out_of_range("'" + name + "' names a file outside the sound folder");
            if (c.at("key").get<std::string>() != SoundKey(name)) {
                why = "'" + name + "' was cooked from an older synthesiser";
                return std::nullopt;
            }
            const std::filesystem::path path = dir / "sound" / file;
            if (!std::filesystem::exists(path)) {
                why = "no " + path.string();
                return std::nullopt;
            }
            files[name] = path;
        }
    } catch (const std::exception& e) {
        why = index.string() + " cannot be read (" + e.what() + ")";
        return std::nullopt;
    }
    return files;
}

}  // namespace tidy::sdl::cooked
