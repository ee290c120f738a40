#pragma once

#include <functional>

class SaveData;

// Moves between the two screens. The list screen opens the editor and the
// editor returns to the list, but neither builds the other: the application
// registers how each screen is made when it starts (tests register their own).
class ScreenNavigator {
  public:
    using EditorOpener = std::function<void(SaveData* data)>;
    using ListOpener = std::function<void()>;

    static void setEditorOpener(EditorOpener opener);
    static void setListOpener(ListOpener opener);
    // Opens the editor on data, or on a new program when data is null.
    static void openEditor(SaveData* data);
    static void openList();

  private:
    static EditorOpener& editorOpener();
    static ListOpener& listOpener();
};
