/*
 * Resolves a family and a text to an installed face through fontconfig, and caches each answer
 * together with the characters that face covers. A lookup first scans the family's cached faces
 * for one that covers every visible character. Only on a miss does it build a pattern from the
 * family and the wanted characters and ask fontconfig for the best match. The singleton owns the
 * coverage sets and, through closeAll, the open fonts; its destructor frees both before shutting
 * fontconfig down.
 */
#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>

namespace engine {

FontLibrary& FontLibrary::getInstance() {
    // Built on first use and destroyed at program exit, which runs the destructor below.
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

FontLibrary::Face FontLibrary::resolveSystemFont(const std::string& family, const std::string& utf8Text) {
    std::vector<unsigned> needed;
    for (unsigned codepoint : decodeUtf8(utf8Text)) {
        if (codepoint > 0x20) {  // spaces and control characters need no glyph
            needed.push_back(codepoint);
        }
    }
    // Indexing creates an empty list for a new family; when no visible characters are needed, the
    // first cached face covers the text.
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
            // The match is destroyed below, so its character set is copied to keep it alive in the
            // cache.
            resolved.coverage = FcCharSetCopy(coverage);
        }
        FcPatternDestroy(match);
    }
    // A failed lookup is not cached, so the next call asks fontconfig again; the caller gets an
    // empty file name.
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

}  // namespace engine
