// Windows has no fontconfig: a system font name is served by the Japanese UI
// face shipped in the resources, else by the Japanese and Latin faces every
// Windows installation has, whichever first has glyphs for the whole text.
#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/FileUtils.h"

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

}  // namespace engine
