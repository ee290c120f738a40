// Prints what the card catalogue holds, for add_card.py: built against tables
// generated from a scratch copy of the card table.
//
//     CatalogueProbe NAME
//
// prints "count SET N" for every set and, for the card NAME, its place, its
// pictures and the code text of each target (escaped: \n for a line feed).

#include <cstdio>
#include <string>

#include "cards/CardCatalogue.h"

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: CatalogueProbe NAME\n");
        return 2;
    }
    const char* targets[] = {"jam", "latte"};
    for (std::size_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
        std::printf("count %zu %zu\n", set, CardCatalogue::cardCount(set));
    }
    auto ref = CardCatalogue::findCard(argv[1]);
    if (!ref) {
        std::printf("missing %s\n", argv[1]);
        return 1;
    }
    std::printf("place %u %u\n", ref->cardSet, ref->index);
    std::printf("front %s\n", CardCatalogue::cardImage(ref->cardSet, ref->index).c_str());
    for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
        const CardCode& code = CardCatalogue::cardCode(ref->cardSet, target, ref->index);
        std::printf("%s_picture %s\n", targets[target],
                    CardCatalogue::cardCodeImage(ref->cardSet, target, ref->index).c_str());
        std::printf("%s_code %s\n", targets[target], escaped(code.text).c_str());
    }
    return 0;
}
