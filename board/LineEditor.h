#pragma once

#include <cstddef>
#include <string>

// Collects typed characters into the line that Enter executes. Enter is LF
// alone: CR is ignored, so CR LF runs the line once and a line ending in CR
// alone is never run (its characters stay on the line being typed).
class LineEditor {
  public:
    enum class Effect { ignored, typed, erased, entered };

    explicit LineEditor(std::size_t maxLength) : maxLength_(maxLength) {}

    Effect key(unsigned char key);
    // The line that the last Enter finished; the editor starts a new one.
    std::string takeLine();
    void clear();

    const std::string& line() const { return line_; }

  private:
    std::size_t maxLength_;
    std::string line_;
    std::string entered_;
};
