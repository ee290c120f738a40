#pragma once

// Reading the built pictures back: where they are, their PNG headers, their
// pixels, and the generator's manifest of what it drew.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace art_test {

std::filesystem::path resourceDir();
std::filesystem::path sourceDir();
std::filesystem::path binaryDir();

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;  // 6: RGB with alpha, 4: grey with alpha
};

// The IHDR chunk of a PNG file, or nothing when the file is missing or not a PNG.
std::optional<PngHeader> readPngHeader(const std::filesystem::path& file);

// A picture's pixels as RGBA bytes, rows top to bottom.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    std::uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
    // Perceived brightness 0-255 of an opaque pixel; 0 for a transparent one.
    int luminance(int x, int y) const;
};
std::optional<Pixels> loadPixels(const std::filesystem::path& file);

// A pixel rectangle [left, right) x [top, bottom).
struct PixelRect {
    int left, top, right, bottom;
    PixelRect shrunk(int by) const { return {left + by, top + by, right - by, bottom - by}; }
};

// Whole-file text split at line feeds exactly; a final line feed ends the last line.
std::vector<std::string> splitLines(const std::string& text);
std::string readFile(const std::filesystem::path& file);

struct ManifestEntry {
    std::string path;
    std::uint32_t width;
    std::uint32_t height;
};
// What the generator says it drew; empty when there is no manifest.
std::vector<ManifestEntry> readManifest();

}  // namespace art_test
