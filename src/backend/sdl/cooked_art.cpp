/*
 * Reads an index of ready-made picture pages on a background thread, decodes the start pages
 * there, and makes a texture of a page when a picture on it is first asked for. Load fills a value
 * of its own, and Ready moves that into the members on the calling thread, so no lock is needed.
 * Page and ReadAhead rely on their caller having gone through Ready. A page that fails is
 * remembered, so it is tried and logged once.
 */
#include "backend/sdl/cooked_art.h"

#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "backend/sdl/cooked_format.h"
#include "engine/content_library.h"
#include "platform/log.h"

namespace tidy::sdl {

namespace {
// Index entries name files in the cooked folder only.
bool Inside(const std::filesystem::path& rel) {
    // Compares whole path parts: "a/../b.png" is refused, while "a..b.png" passes.
    return rel.is_relative() &&
           std::none_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; });
}
}  // namespace

CookedArt::CookedArt(SDL_Renderer* renderer, const std::filesystem::path& dir) : CookedArt(dir) {
    renderer_ = renderer;
}

// The lambda copies dir, as the caller's path may be gone before the thread reads it.
CookedArt::CookedArt(const std::filesystem::path& dir)
    : dir_(dir), loading_(std::async(std::launch::async, [dir] { return Load(dir); })) {}

CookedArt::Loaded CookedArt::Load(const std::filesystem::path& dir) {
    Loaded l;
    const std::filesystem::path file = dir / cooked::kArtIndex;
    std::vector<int> start;
    std::ifstream in(file);
    // Leaves error empty, so a folder without an index is not logged.
    if (!in) return l;
    try {
        const nlohmann::json index = nlohmann::json::parse(in);
        for (const auto& page : index.at("pages")) l.pageFiles.push_back(page.get<std::string>());
        for (const auto& [id, p] : index.at("pictures").items()) {
            Picture pic;
            pic.key = p.at("key").get<std::string>();
            for (const auto& lv : p.at("levels")) {
                Level level;
                // A level is a flat array: bucket, page, x, y, width, height. A shorter one makes
                // at() throw, which drops the whole index.
                level.bucket = lv.at(0).get<int>();
                level.page = lv.at(1).get<int>();
                level.rect = {lv.at(2).get<int>(), lv.at(3).get<int>(), lv.at(4).get<int>(),
                              lv.at(5).get<int>()};
                // Checked here because Page uses the number as an index without a check of its
                // own.
                if (level.page < 0 || static_cast<size_t>(level.page) >= l.pageFiles.size())
                    throw std::out_of_range("picture '" + id + "' names a page that is not listed");
                pic.levels.push_back(level);
            }
            // Find walks from the largest level down and stops at the first that is too small, so
            // it depends on this order.
            std::sort(pic.levels.begin(), pic.levels.end(),
                      [](const Level& a, const Level& b) { return a.bucket > b.bucket; });
            l.pictures.emplace(id, std::move(pic));
        }
        // The list is optional and numbers out of range are skipped: a page not read ahead is
        // still loaded by Page when needed.
        for (const auto& p : index.value("startPages", nlohmann::json::array())) {
            const int page = p.get<int>();
            if (page >= 0 && static_cast<size_t>(page) < l.pageFiles.size()) start.push_back(page);
        }
    } catch (const std::exception& e) {
        // Told by the thread that takes the index over: log sinks are not for this thread.
        l.error = "Cooked art index " + file.string() + " cannot be read (" + e.what() +
                  "); every picture is drawn from its recipe";
        // The exception may come halfway through the pictures, so what was read up to then is
        // dropped too.
        l.pageFiles.clear();
        l.pictures.clear();
        start.clear();
    }
    // Keyed by page, so a start page listed twice is decoded once and no surface is overwritten.
    std::map<int, std::filesystem::path> files;
    for (int page : start)
        if (Inside(l.pageFiles[static_cast<size_t>(page)]))
            files[page] = dir / l.pageFiles[static_cast<size_t>(page)];
    if (files.empty()) return l;
    // The PNG reader is set up once, before the pages are decoded side by side.
    IMG_Init(IMG_INIT_PNG);
    std::map<int, std::future<SDL_Surface*>> decoding;
    // SDL keeps an error text per thread; threads it did not start must free theirs.
    for (const auto& [page, path] : files)
        decoding[page] = std::async(std::launch::async, [path = path] {
            SDL_Surface* s = IMG_Load(path.string().c_str());
            SDL_TLSCleanup();
            return s;
        });
    // A failed decode stays in the map as null, which Page takes as a cue to read the file again.
    for (auto& [page, surface] : decoding) l.readAhead[page] = surface.get();
    SDL_TLSCleanup();
    return l;
}

void CookedArt::Ready() {
    // The future is valid until get() is called, so the first call waits and takes over the result
    // and later ones return at once.
    if (!loading_.valid()) return;
    Loaded l = loading_.get();
    if (!l.error.empty()) Log::Info(l.error);
    pageFiles_ = std::move(l.pageFiles);
    pictures_ = std::move(l.pictures);
    readAhead_ = std::move(l.readAhead);
    // Both lists match pageFiles_ in length, so one page number fits all three.
    pages_.assign(pageFiles_.size(), nullptr);
    pageFailed_.assign(pageFiles_.size(), false);
}

CookedArt::~CookedArt() {
    // If Ready never ran, the decoded surfaces are still held by the future and have to be fetched
    // to be freed.
    if (loading_.valid()) readAhead_ = loading_.get().readAhead;
    for (auto& [page, s] : readAhead_)
        if (s) SDL_FreeSurface(s);
    // The renderer must still exist at this point, since destroying it frees its textures as well.
    for (SDL_Texture* t : pages_)
        if (t) SDL_DestroyTexture(t);
}

size_t CookedArt::Pictures() {
    Ready();
    return pictures_.size();
}

size_t CookedArt::PagesDecodedHeld() {
    Ready();
    return readAhead_.size();
}

size_t CookedArt::PagesLoaded() {
    Ready();
    return static_cast<size_t>(
        std::count_if(pages_.begin(), pages_.end(), [](SDL_Texture* t) { return t != nullptr; }));
}

SDL_Surface* CookedArt::ReadAhead(int index) {
    auto it = readAhead_.find(index);
    if (it == readAhead_.end()) return nullptr;
    SDL_Surface* s = it->second;
    // Ownership leaves with the pointer; an entry left behind would be freed a second time by the
    // destructor.
    readAhead_.erase(it);
    return s;
}

SDL_Texture* CookedArt::Page(int index) {
    const auto i = static_cast<size_t>(index);
    // Either a texture or the failure flag settles the page for good; a failed one gives null
    // here.
    if (pages_[i] || pageFailed_[i]) return pages_[i];
    const std::filesystem::path rel(pageFiles_[i]);
    const bool inside = Inside(rel);
    // A start page was decoded while the window opened; one that failed there is read again
    // here, so that its error is this thread's to report.
    SDL_Surface* s = ReadAhead(index);
    if (!s && inside) s = IMG_Load((dir_ / rel).string().c_str());
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    // The texture holds the pixels now; the decoded copy goes at once.
    if (s) SDL_FreeSurface(s);
    // Covers both a file that could not be decoded and a surface the renderer could not turn into
    // a texture.
    if (!t) {
        pageFailed_[i] = true;
        Log::Info(
            "Cooked art page " + pageFiles_[i] + " cannot be read (" +
            (inside ? std::string(SDL_GetError()) : std::string("outside the cooked folder")) +
            "); its pictures are drawn from their recipes");
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    pages_[i] = t;
    return t;
}

std::optional<CookedArt::Region> CookedArt::Find(const std::string& id, const ArtEntry& entry,
                                                 int bucket, int maxSide) {
    Ready();
    auto it = pictures_.find(id);
    if (it == pictures_.end()) return std::nullopt;
    Picture& pic = it->second;
    // Making the key dumps and hashes the whole recipe, so it is done on the first request and the
    // verdict kept; later calls do not look at entry again.
    if (pic.state == 0) {
        pic.state = pic.key == cooked::ArtKey(entry.recipe, entry.units.x, entry.units.y) ? 1 : -1;
        if (pic.state < 0) {
            ++stale_;
            Log::Info("Art '" + id + "' changed since it was cooked; drawn from its recipe");
        }
    }
    if (pic.state < 0) return std::nullopt;
    const Level* best = nullptr;
    // The last level that passes wins. With levels 10, 8 and 5 and bucket 9, 10 is taken, then 8
    // replaces it, and 5 ends the loop. A level too large for maxSide is passed over, but smaller
    // ones are still tried.
    for (const Level& l : pic.levels) {
        if (l.bucket < bucket - 1) break;
        if (std::max(l.rect.w, l.rect.h) <= maxSide) best = &l;
    }
    if (!best) return std::nullopt;
    SDL_Texture* page = Page(best->page);
    if (!page) return std::nullopt;
    return Region{page, best->rect};
}

}  // namespace tidy::sdl
