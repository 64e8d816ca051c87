// What the cook tool (tools/cook.cpp) writes at build time and the game reads back: the art
// pictures rasterised into PNG atlas pages at the sizes the game draws them at, the sound clips as
// WAV files, and an index for each naming the recipe every entry was made from. A changed recipe,
// rasteriser or synthesiser changes the key, so a stale cooked file is never shown or played.
#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tidy::sdl::cooked {

inline constexpr const char* kArtIndex = "art/index.json";
inline constexpr const char* kSoundIndex = "sound/index.json";

// Pixel size of a picture of unitsW x unitsH drawn with its long side `side` px: the aspect kept,
// at least 1 px a side. The texture cache sizes its own rasters the same way.
std::pair<int, int> PictureSize(float unitsW, float unitsH, int side);

// The key of a picture's recipe (its JSON, its size in units and the rasteriser's own version).
std::string ArtKey(const nlohmann::json& recipe, float unitsW, float unitsH);

// The key of a sound clip (its name, its length and the synthesiser's version).
std::string SoundKey(std::string_view clip);

// The cooked sound file of every clip in audio::ClipNames(), when `dir` holds a fresh one for
// each; otherwise none, and `why` says what is missing or stale.
std::optional<std::map<std::string, std::filesystem::path>> FreshSoundFiles(
    const std::filesystem::path& dir, std::string& why);

}  // namespace tidy::sdl::cooked
