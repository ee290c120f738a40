#pragma once

#include <string>
#include <vector>

#include "board/Board.h"

// What a sender puts on the wire: texts whose every byte is followed by a
// pause. The scripts below are the byte streams of the application's send
// and stop for each board, built by hand so these tests stand on their own.
struct WireText {
    std::string text;
    int pauseMs = 0;
};

using WireScript = std::vector<WireText>;

// The reset after the interrupt: LED off, every output off and no PWM left.
inline const std::string kJamReset = "\nLED0:OUT1,0:OUT2,0:OUT3,0:OUT4,0:OUT5,0:OUT6,0\n";
inline const std::string kLatteReset = "ms\nled(0)\nout(0)\nexit()\n";

// Feeds the bytes to the board, advancing its clock by each pause.
inline void play(Board& board, const WireScript& script) {
    for (const WireText& item : script) {
        for (char byte : item.text) {
            board.receive(static_cast<unsigned char>(byte));
            board.advance(item.pauseMs / 1000.0);
        }
    }
}

// The same bytes with no pause at all: a sender too fast for the board.
inline void playWithoutPauses(Board& board, const WireScript& script) {
    for (const WireText& item : script) {
        board.receive(item.text);
    }
}

inline WireScript jamStop() {
    return {{"\x1b", 500}, {kJamReset, 0}};
}

// lines: the program lines with their numbers, without CR LF.
inline WireScript jamSend(const std::vector<std::string>& lines) {
    WireScript script = {{"\x1b", 500}, {kJamReset, 50}, {"\n\n\n\n\nNEW\r\n", 50}};
    for (const std::string& line : lines) {
        script.push_back({line + "\r\n", 50});
    }
    script.push_back({"SAVE 0", 60});
    script.push_back({"\n", 1000});
    script.push_back({"RUN\r\n", 50});
    return script;
}

inline WireScript latteStop() {
    return {{" ", 20}, {kLatteReset, 0}};
}

// lines: the program lines as the application indents them, without LF.
inline WireScript latteSend(const std::vector<std::string>& lines) {
    WireScript script = {{" ", 20}, {kLatteReset, 5}, {"cat uart > .\n", 5}, {"var i=0;var o=0;\n", 5}};
    for (const std::string& line : lines) {
        script.push_back({line + "\n", 5});
    }
    script.push_back({"while(uart()!=-1){led(0);out(0);}\n", 5});
    script.push_back({"\x04\n", 2000});
    script.push_back({"ms .\n", 5});
    return script;
}
