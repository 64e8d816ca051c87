// Reads raw signed 16-bit samples and says whether they are audible: exits 0 when the RMS level
// is above the given floor (dBFS), printing the level either way.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pcm_level FILE MIN_DBFS\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t n = bytes.size() / 2;
    if (n == 0) {
        std::printf("%s: no samples\n", argv[1]);
        return 1;
    }
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        int16_t s;
        std::memcpy(&s, bytes.data() + 2 * i, 2);
        sum += static_cast<double>(s) * s;
    }
    double rms = std::sqrt(sum / static_cast<double>(n)) / 32768.0;
    double db = rms > 0 ? 20 * std::log10(rms) : -200;
    std::printf("%s: %zu samples, RMS %.1f dBFS\n", argv[1], n, db);
    return db >= std::atof(argv[2]) ? 0 : 1;
}
