#include "engine/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>

namespace engine {

FontLibrary& FontLibrary::getInstance() {
    static FontLibrary library;
    return library;
}

FontLibrary::~FontLibrary() {
    closeAll();
    for (auto& [family, faces] : resolved_) {
        for (Resolved& resolved : faces) {
            FcCharSetDestroy(resolved.coverage);
        }
    }
    // Lets fontconfig free its configuration, so leak checkers see a clean exit.
    FcFini();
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
    std::vector<unsigned> needed;
    for (unsigned codepoint : decodeUtf8(utf8Text)) {
        if (codepoint > 0x20) {  // spaces and control characters need no glyph
            needed.push_back(codepoint);
        }
    }
    std::vector<Resolved>& known = resolved_[family];
    for (const Resolved& resolved : known) {
        bool covers = true;
        for (unsigned codepoint : needed) {
            if (!FcCharSetHasChar(resolved.coverage, codepoint)) {
                covers = false;
                break;
            }
        }
        if (covers) {
            return resolved.face;
        }
    }

    FcInit();
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcCharSet* wanted = FcCharSetCreate();
    for (unsigned codepoint : needed) {
        FcCharSetAddChar(wanted, codepoint);
    }
    // Coverage of the text outranks the family name in matching.
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);

    Resolved resolved;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        FcCharSet* coverage = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            resolved.face.file = reinterpret_cast<const char*>(file);
        }
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
            resolved.face.index = index;
        }
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &coverage) == FcResultMatch) {
            resolved.coverage = FcCharSetCopy(coverage);
        }
        FcPatternDestroy(match);
    }
    if (resolved.face.file.empty()) {
        std::fprintf(stderr, "warning: no font found for \"%s\"\n", family.c_str());
        return resolved.face;
    }
    if (!resolved.coverage) {
        resolved.coverage = FcCharSetCreate();
    }
    known.push_back(resolved);
    return resolved.face;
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
