// A WAV file's samples mapped into memory instead of read into it: the kernel reads the pages as
// the mixer plays them, so a long clip (a music loop) costs memory only for what has been heard,
// and that memory is the page cache's to take back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace tidy::sdl {

class WavMapping {
  public:
    // The samples of `file` when it is 16-bit little-endian PCM at `rate` Hz in `channels`
    // channels, so that they can be played as they are; null for anything else (another format,
    // not a WAV, unreadable), which the caller reads and converts instead.
    static std::unique_ptr<WavMapping> Open(const std::filesystem::path& file, int rate,
                                            int channels);
    ~WavMapping();
    WavMapping(const WavMapping&) = delete;
    WavMapping& operator=(const WavMapping&) = delete;

    // Whole frames only. Writable: the mapping is private, so nothing reaches the file.
    uint8_t* Samples() const { return static_cast<uint8_t*>(base_) + offset_; }
    size_t Bytes() const { return bytes_; }

  private:
    WavMapping(void* base, size_t size, size_t offset, size_t bytes)
        : base_(base), size_(size), offset_(offset), bytes_(bytes) {}
    void* base_;
    size_t size_;
    size_t offset_;
    size_t bytes_;
};

}  // namespace tidy::sdl
