/*
 * Prints a WireByte as two-digit hex, then the character if printable, then its pauses: byte 0x41
 * with pauses 5 and 10 gives 0x41 'A' pauses {5, 10}.
 */
#include "link/testing/WireByte.h"

#include <iomanip>

std::ostream& operator<<(std::ostream& out, const WireByte& wireByte) {
    out << "0x" << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(wireByte.byte)
        << std::dec << std::setfill(' ');
    if (wireByte.byte >= 0x20 && wireByte.byte < 0x7f) {
        out << " '" << static_cast<char>(wireByte.byte) << "'";
    }
    out << " pauses {";
    for (std::size_t i = 0; i < wireByte.pausesMs.size(); ++i) {
        out << (i ? ", " : "") << wireByte.pausesMs[i];
    }
    return out << "}";
}
