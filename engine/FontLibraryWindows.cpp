// Windows has no fontconfig: a system font name is served by the Japanese UI
// face shipped in the resources, else by the Japanese and Latin faces every
// Windows installation has, whichever first has glyphs for the whole text.
#include "engine/FontLibrary.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/FileUtils.h"

namespace engine {

namespace {

// Probed at this size only to ask which glyphs a face has.
constexpr int kProbeSize = 16;

std::vector<FontLibrary::Face> candidateFaces() {
    std::vector<FontLibrary::Face> faces;
    const std::string shipped = FileUtils::getInstance()->fullPathForFilename("fonts/FennickUI-JP.otf");
    if (!shipped.empty()) {
        faces.push_back({shipped, 0});
    }
    const char* windows = std::getenv("WINDIR");
    const std::string folder = std::string(windows && *windows ? windows : "C:\\Windows") + "\\Fonts\\";
    for (const char* file :
         {"YuGothM.ttc", "meiryo.ttc", "msgothic.ttc", "segoeui.ttf", "arial.ttf", "tahoma.ttf"}) {
        if (FILE* probe = std::fopen((folder + file).c_str(), "rb")) {
            std::fclose(probe);
            faces.push_back({folder + file, 0});
        }
    }
    return faces;
}

}  // namespace

FontLibrary& FontLibrary::getInstance() {
    static FontLibrary library;
    return library;
}

FontLibrary::~FontLibrary() {
    closeAll();
}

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

FontLibrary::Face FontLibrary::resolveSystemFont(const std::string& family, const std::string& utf8Text) {
    std::vector<Resolved>& known = resolved_[""];
    if (known.empty()) {
        for (const Face& face : candidateFaces()) {
            known.push_back({face, nullptr});
        }
    }
    if (known.empty()) {
        std::fprintf(stderr, "warning: no font found for \"%s\"\n", family.c_str());
        return {};
    }
    std::vector<unsigned> needed;
    for (unsigned codepoint : decodeUtf8(utf8Text)) {
        if (codepoint > 0x20) {  // spaces and control characters need no glyph
            needed.push_back(codepoint);
        }
    }
    for (const Resolved& resolved : known) {
        TTF_Font* probe = openFont(resolved.face, kProbeSize);
        if (!probe) {
            continue;
        }
        bool covers = true;
        for (unsigned codepoint : needed) {
            if (!TTF_GlyphIsProvided32(probe, codepoint)) {
                covers = false;
                break;
            }
        }
        if (covers) {
            return resolved.face;
        }
    }
    return known.front().face;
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
