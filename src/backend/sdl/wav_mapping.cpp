#include "backend/sdl/wav_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace tidy::sdl {

namespace {

uint32_t Le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Where the samples lie in a RIFF WAVE image of `size` bytes; false when it is not 16-bit PCM
// at `rate` Hz in `channels` channels.
bool FindSamples(const uint8_t* p, size_t size, int rate, int channels, size_t& offset,
                 size_t& bytes) {
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return false;
    bool formatOk = false;
    for (size_t at = 12; at + 8 <= size;) {
        const uint32_t length = Le(p + at + 4, 4);
        const size_t body = at + 8;
        if (std::memcmp(p + at, "fmt ", 4) == 0) {
            if (length < 16 || body + 16 > size) return false;
            formatOk = Le(p + body, 2) == 1 && Le(p + body + 2, 2) == uint32_t(channels) &&
                       Le(p + body + 4, 4) == uint32_t(rate) && Le(p + body + 14, 2) == 16;
            if (!formatOk) return false;
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            if (!formatOk) return false;  // the format comes first
            // A file cut short plays what it has, in whole frames.
            const size_t frame = 2 * size_t(channels);
            const size_t have = std::min<size_t>(length, size - body);
            offset = body;
            bytes = have / frame * frame;
            return bytes > 0;
        }
        at = body + length + (length & 1);  // chunks are padded to an even length
    }
    return false;
}

}  // namespace

std::unique_ptr<WavMapping> WavMapping::Open(const std::filesystem::path& file, int rate,
                                             int channels) {
    if (rate <= 0 || channels <= 0) return nullptr;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* base = MAP_FAILED;
    size_t size = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        size = static_cast<size_t>(st.st_size);
        base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);  // the mapping keeps the file
    if (base == MAP_FAILED) return nullptr;
    size_t offset = 0, bytes = 0;
    if (!FindSamples(static_cast<const uint8_t*>(base), size, rate, channels, offset, bytes)) {
        ::munmap(base, size);
        return nullptr;
    }
    return std::unique_ptr<WavMapping>(new WavMapping(base, size, offset, bytes));
}

WavMapping::~WavMapping() {
    ::munmap(base_, size_);
}

}  // namespace tidy::sdl
