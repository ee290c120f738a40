// What the font library does the same on every system: decoding text and
// opening and keeping the faces at their sizes. Finding a face for a family
// differs (fontconfig, or the faces a Windows installation has): the
// FontLibraryPosix.cpp and FontLibraryWindows.cpp twins.
#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>

#include <cstdio>

namespace engine {

std::vector<unsigned> FontLibrary::decodeUtf8(const std::string& text) {
    std::vector<unsigned> codepoints;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xe  ? 3
                     : (lead >> 3) == 0x1e ? 4
                                           : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            ++i;  // not UTF-8: skip the byte
            continue;
        }
        unsigned codepoint = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length; ++k) {
            codepoint =
                (codepoint << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3f);
        }
        codepoints.push_back(codepoint);
        i += static_cast<std::size_t>(length);
    }
    return codepoints;
}

TTF_Font* FontLibrary::openFont(const Face& face, int pixelSize) {
    if (face.file.empty() || pixelSize <= 0) {
        return nullptr;
    }
    const auto key = std::make_pair(face, pixelSize);
    if (auto found = fonts_.find(key); found != fonts_.end()) {
        return found->second;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "warning: font engine failed: %s\n", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    if (!font) {
        std::fprintf(stderr, "warning: font not opened: %s (%s)\n", face.file.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts_[key] = font;
    return font;
}

void FontLibrary::closeAll() {
    for (auto& [key, font] : fonts_) {
        TTF_CloseFont(font);
    }
    fonts_.clear();
}

}  // namespace engine
