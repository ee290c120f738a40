#pragma once

namespace engine {

// Facts about the machine's screen.
class Device {
  public:
    // What is assumed when the display does not say (Xvfb and SDL's dummy
    // driver report no DPI): the common desktop value.
    static constexpr int kFallbackDpi = 96;

    // Dots per inch of the first display, diagonal, rounded; kFallbackDpi
    // when the video is not running or the display reports nothing usable.
    static int getDPI();
};

}  // namespace engine
