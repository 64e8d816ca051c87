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
#include <string>
#include <unordered_map>
#include <vector>

namespace tidy {
struct ArtEntry;
}

namespace tidy::sdl {

class CookedArt {
  public:
    // Reads the index in `dir` (see cooked_format.h) and the pages the start-up scene's first
    // frame needs, on a thread of its own, so that it happens while the window opens; the first
    // use waits for it. No index means nothing is cooked; an unreadable one is logged (on first
    // use) and treated the same.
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

    size_t Pictures();
    size_t PagesLoaded();
    // Start pages read ahead and not made textures yet.
    size_t PagesDecodedHeld();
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
    // What the reading thread makes of the folder.
    struct Loaded {
        std::vector<std::string> pageFiles;
        std::unordered_map<std::string, Picture> pictures;
        std::map<int, SDL_Surface*> readAhead;  // start pages; null where one cannot be read
        std::string error;
    };
    static Loaded Load(const std::filesystem::path& dir);
    // Takes over what the reading thread made, waiting for it the first time.
    void Ready();
    SDL_Texture* Page(int index);
    // The read-ahead decoding of start page `index`, handed over (the caller frees it); null
    // when it is not a start page or could not be read.
    SDL_Surface* ReadAhead(int index);
    SDL_Renderer* renderer_ = nullptr;
    std::filesystem::path dir_;
    std::future<Loaded> loading_;
    // The start pages read ahead and not made textures yet, by page.
    std::map<int, SDL_Surface*> readAhead_;
    std::vector<std::string> pageFiles_;
    std::vector<SDL_Texture*> pages_;
    std::vector<bool> pageFailed_;
    std::unordered_map<std::string, Picture> pictures_;
    size_t stale_ = 0;
};

}  // namespace tidy::sdl
