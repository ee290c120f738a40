#pragma once

// How the two screens are made and entered: the list screen slides the editor
// in from below, the editor's back button slides a new list in from above.
class ScreenRoutes {
  public:
    static constexpr float slideSeconds = 0.5f;

    // Registers both routes with the screen navigator.
    static void install();
};
