/*
 * Locates the build's art outputs and reads them back for the art tests. Directories come from
 * environment variables, with compiled-in paths as the fallback. PNG files are checked from their
 * first 29 bytes, and pixels are decoded through SDL_image into a tightly packed RGBA buffer.
 * readManifest chains binaryDir, readFile and splitLines, so a missing manifest passes through as
 * an empty string and ends as an empty list.
 */
#include "art/ArtResources.h"

#include <SDL_image.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace art_test {
namespace {

// A variable that is unset and one that is set but empty both fall back, so exporting an empty
// value never overrides the compiled-in path.
std::filesystem::path fromEnvironment(const char* name, const char* fallback) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
        return value;
    }
    return fallback;
}

// Assembles a 32-bit value with the most significant byte first, as PNG stores lengths and sizes;
// for example, bytes 00 00 01 90 give 400.
std::uint32_t bigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

#ifdef FENNICK_BINARY_DIR
constexpr const char* compiledBinaryDir = FENNICK_BINARY_DIR;
#else
constexpr const char* compiledBinaryDir = "";
#endif
#ifdef FENNICK_SOURCE_DIR
constexpr const char* compiledSourceDir = FENNICK_SOURCE_DIR;
#else
constexpr const char* compiledSourceDir = "";
#endif

}  // namespace

std::filesystem::path binaryDir() {
    return fromEnvironment("FENNICK_BINARY_DIR", compiledBinaryDir);
}

std::filesystem::path sourceDir() {
    return fromEnvironment("FENNICK_SOURCE_DIR", compiledSourceDir);
}

std::filesystem::path resourceDir() {
    auto dir = fromEnvironment("FENNICK_RESOURCE_PATH", "");
    return dir.empty() ? binaryDir() / "resources" : dir;
}

std::optional<PngHeader> readPngHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The 29 bytes cover the 8-byte signature, the 4-byte chunk length, the 4-byte chunk type and
    // the 13-byte IHDR body; a shorter file fails the read and gives nothing.
    std::array<unsigned char, 29> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) {
        return std::nullopt;
    }
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature.begin(), signature.end(), head.begin()) || bigEndian(&head[8]) != 13 ||
        std::string(reinterpret_cast<const char*>(&head[12]), 4) != "IHDR") {
        return std::nullopt;
    }
    // Width and height sit at offsets 16 and 20, and bit depth and colour type are the two bytes
    // after them.
    return PngHeader{bigEndian(&head[16]), bigEndian(&head[20]), head[24], head[25]};
}

int Pixels::luminance(int x, int y) const {
    const std::uint8_t* p = at(x, y);
    if (p[3] == 0) {
        return 0;
    }
    // This is a weighted sum divided by 1000: white gives 255, and pure red (255,0,0) gives 76245
    // / 1000 = 76. Any non-zero alpha counts at full brightness.
    return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
}

std::optional<Pixels> loadPixels(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) {
        return std::nullopt;
    }
    // Converting first gives every picture four bytes per pixel in R, G, B, A order, whatever its
    // file format. The loaded surface is freed whether or not the conversion succeeds.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        return std::nullopt;
    }
    Pixels pixels;
    pixels.width = rgba->w;
    pixels.height = rgba->h;
    pixels.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copying row by row skips any padding that the pitch adds beyond width × 4 bytes, leaving
    // rgba tightly packed, as Pixels::at expects.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<std::size_t>(rgba->w) * 4,
                  pixels.rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pixels;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // For example, "a\n\nb\n" gives "a", "" and "b"; any carriage returns stay inside the lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<ManifestEntry> readManifest() {
    std::vector<ManifestEntry> entries;
    for (const std::string& line : splitLines(readFile(binaryDir() / "art" / "manifest.tsv"))) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        ManifestEntry entry;
        // The path runs up to the first tab and is followed by two numbers. A line that fails to
        // parse is dropped silently, and any further columns are ignored.
        if (std::getline(fields, entry.path, '\t') && fields >> entry.width >> entry.height) {
            entries.push_back(entry);
        }
    }
    return entries;
}

}  // namespace art_test
