#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;
typedef struct _FcCharSet FcCharSet;

namespace engine {

// Finds and opens fonts. System font names (such as "Helvetica" or a
// Japanese face) are resolved through fontconfig to an installed font that
// covers the text to show: asking by name alone can give a face without kana,
// which would draw Japanese as nothing.
class FontLibrary {
  public:
    struct Face {
        std::string file;
        int index = 0;  // face within a .ttc collection
        bool operator<(const Face& other) const {
            return std::tie(file, index) < std::tie(other.file, other.index);
        }
    };

    static FontLibrary& getInstance();

    // The installed face for family ("" for the default) covering the text.
    Face resolveSystemFont(const std::string& family, const std::string& utf8Text);
    // An open font at a pixel size, or nullptr; kept open for reuse.
    TTF_Font* openFont(const Face& face, int pixelSize);
    void closeAll();

    static std::vector<unsigned> decodeUtf8(const std::string& text);

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

  private:
    FontLibrary() = default;
    ~FontLibrary();

    struct Resolved {
        Face face;
        FcCharSet* coverage = nullptr;
    };
    // Per family, the faces found so far; a text is served by the first one
    // that covers it, so fontconfig is asked only for new kinds of text.
    std::map<std::string, std::vector<Resolved>> resolved_;
    std::map<std::pair<Face, int>, TTF_Font*> fonts_;
};

}  // namespace engine
