// fennick-text: prints what rows of cards become on the board.
//
//   fennick-text [--target jam|latte] [--send] ROW...
//   fennick-text [--target jam|latte] [--send] --program FILE
//   fennick-text --list
//
// Each ROW is one program row: card names joined by '+', '-' for an empty row,
// and name=value for a card that carries a typed number (wait_any=1.5).
// FILE is a saved program (savedatas/N.plist), read as the editor opens it.
// The rows are checked as play checks them before a send: each problem is
// named on stderr (row and card) and the exit code is 2; the text is printed
// all the same.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cards/CardCatalogue.h"
#include "cards/CodeTarget.h"
#include "cards/DeviceManager.h"
#include "link/ProgramCheck.h"
#include "link/ProgramRows.h"
#include "link/ProgramTextGenerator.h"
#include "tools/SavedProgramReader.h"
#include "tools/TextToolArguments.h"

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

void printItem(const TextItem& item) {
    std::cout << "[" << (item.delayMs > 0 ? item.delayMs : 0) << " ms" << (item.echo ? ", echo" : "") << "] "
              << escaped(item.text) << "\n";
}

void printCardList() {
    const char* setNames[] = {"basic", "paprika", "full"};
    for (std::size_t set = 0; set < CardCatalogue::cardSetCount; ++set) {
        std::cout << setNames[set] << ":";
        for (std::size_t index = 0; index < CardCatalogue::cardCount(set); ++index) {
            const auto& name = CardCatalogue::cardName(set, index);
            bool takesNumber = CardCatalogue::cardCode(set, 0, index).kind == CardKind::input;
            std::cout << " " << name << (takesNumber ? "=N" : "");
        }
        std::cout << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto parsed = TextToolArguments::parse(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "fennick-text: " << parsed.error << "\n" << TextToolArguments::usage;
        return 2;
    }
    if (parsed.showHelp) {
        std::cout << TextToolArguments::usage;
        return 0;
    }
    if (parsed.listCards) {
        printCardList();
        return 0;
    }

    auto* device = DeviceManager::getInstance();
    device->currentTarget = static_cast<int32_t>(parsed.target);
    if (!parsed.programPath.empty()) {
        SavedProgramReader::Result read = SavedProgramReader::read(parsed.programPath);
        if (read.status != SavedProgramReader::Status::ok) {
            std::cerr << "fennick-text: " << read.message << "\n";
            return 2;
        }
        for (const auto& skipped : read.skipped) {
            std::cerr << "fennick-text: " << parsed.programPath << ": " << skipped << "\n";
        }
        parsed.rows = std::move(read.rows);
    }
    const std::vector<ProgramProblem> problems = ProgramCheck::check(parsed.rows);
    for (const ProgramProblem& problem : problems) {
        std::cerr << "fennick-text: " << ProgramCheck::describe(problem) << "\n";
    }
    int braceDepth = 0;
    if (parsed.wholeSend) {
        // What a send writes before the program: interrupt, reset, header.
        CardCode interrupt = device->getInterruptCode();
        printItem({interrupt.text, interrupt.delayMs, false});
        printItem({device->getResetCode().text, device->getDefaultDelayMs(), false});
        for (const auto& code : device->getHeaderCodes()) {
            printItem(ProgramTextGenerator::itemFromCode(code));
        }
    }
    for (const auto& item : ProgramTextGenerator::generateProgramLines(parsed.rows, braceDepth)) {
        printItem(item);
    }
    if (parsed.wholeSend) {
        for (const auto& code : device->getFooterCodes()) {
            printItem(ProgramTextGenerator::itemFromCode(code));
        }
    }
    return problems.empty() ? 0 : 2;
}
