// A private scratch folder for one fuzzer process, on a RAM disk when the machine has one:
// the readers under test open real files, and thousands of writes a second should not wear a
// disk. Removed when the process ends normally.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tidy::fuzz {

class TempFolder {
  public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Empties the folder (the readers may set files aside next to the one they read).
    void Clear() const;
    // Writes `rel` below the folder with exactly these bytes.
    void Write(const std::string& rel, const uint8_t* data, size_t size) const;

  private:
    std::filesystem::path path_;
};

// The shipped content folder: NEATNEST_CONTENT when set, else the source tree's.
std::filesystem::path ShippedContent();

}  // namespace tidy::fuzz
