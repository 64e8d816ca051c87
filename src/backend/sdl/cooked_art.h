// The cooked art atlases of a build: pictures rasterised at build time into PNG pages, read back
// on first use. A picture whose recipe changed since it was cooked, or whose page cannot be read,
// is not found here, and the texture cache draws it from its recipe as before.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tidy {
struct ArtEntry;
}

namespace tidy::sdl {

class CookedArt {
  public:
    // Reads the index in `dir` (see cooked_format.h) and starts reading the pages the start-up
    // scene's first frame needs, on a thread of its own, so that it happens while the window
    // opens. No index means nothing is cooked; an unreadable one is logged and treated the same.
    explicit CookedArt(const std::filesystem::path& dir);
    // Pages become textures of `renderer`, which must be set before the first Find.
    void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
    CookedArt(SDL_Renderer* renderer, const std::filesystem::path& dir);
    ~CookedArt();
    CookedArt(const CookedArt&) = delete;
    CookedArt& operator=(const CookedArt&) = delete;

    struct Region {
        SDL_Texture* texture = nullptr;  // the page; owned here
        SDL_Rect rect{};
    };
    // The cooked picture `id` (whose recipe is `entry`) for a raster of texture-cache bucket
    // `bucket`: the smallest cooked size at least that big, or one bucket smaller (a stretch of
    // at most a fifth, only ever seen on pictures scaled past their size). None when no level
    // fits within `maxSide` px or the picture is stale.
    std::optional<Region> Find(const std::string& id, const ArtEntry& entry, int bucket,
                               int maxSide);

    size_t Pictures() const { return pictures_.size(); }
    size_t PagesLoaded() const;
    // Start pages decoded (or being decoded) and not made textures yet.
    size_t PagesDecodedHeld() const;
    // Pictures found changed since they were cooked.
    size_t Stale() const { return stale_; }

  private:
    struct Level {
        int bucket = 0;
        int page = 0;
        SDL_Rect rect{};
    };
    struct Picture {
        std::string key;
        std::vector<Level> levels;  // largest first
        int state = 0;              // 0 unchecked, 1 fresh, -1 stale
    };
    SDL_Texture* Page(int index);
    // The read-ahead decoding of start page `index`, handed over (the caller frees it); null
    // when it is not a start page or could not be read.
    SDL_Surface* ReadAhead(int index);
    SDL_Renderer* renderer_ = nullptr;
    // The start pages read ahead, by page; null where a page could not be read.
    std::future<std::map<int, SDL_Surface*>> startReading_;
    std::map<int, SDL_Surface*> readAhead_;
    std::set<int> readingAhead_;  // start pages whose decoding is not handed over yet
    std::filesystem::path dir_;
    std::vector<std::string> pageFiles_;
    std::vector<SDL_Texture*> pages_;
    std::vector<bool> pageFailed_;
    std::unordered_map<std::string, Picture> pictures_;
    size_t stale_ = 0;
};

}  // namespace tidy::sdl
