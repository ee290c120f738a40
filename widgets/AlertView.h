#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

// The modal yes/no dialog: a pink window with a message, OK and Cancel, over
// a full-screen layer that takes every touch, so nothing below can be
// touched while it is shown. The owner assigns the callbacks and decides
// when to close it.
class AlertView : public engine::Node {
  public:
    using Callback = std::function<void(AlertView*)>;

    static AlertView* create(const std::string& message);
    bool init(const std::string& message);
    // A message the application says itself (never only through the system's
    // message box, which cannot open on many desktops): a title, the message,
    // an optional picture on the left (empty: none), and only OK, which
    // closes it unless the owner assigns another okCallback.
    static AlertView* createNotice(const std::string& title, const std::string& message,
                                   const std::string& picturePath = "");
    bool init(const std::string& title, const std::string& message, const std::string& picturePath);

    Callback okCallback;
    Callback cancelCallback;
    Callback outsideCallback;  // a touch ending outside the window and buttons

    // Drops the callbacks (touches while fading call nothing), then fades out
    // over 0.05 s and removes the dialog.
    void close();

    // The parts, for the owner and tests; title and picture only on a notice.
    engine::Label* messageLabel = nullptr;
    engine::Label* titleLabel = nullptr;
    engine::Sprite* picture = nullptr;
    engine::Sprite* okButton = nullptr;
    engine::Sprite* cancelButton = nullptr;

  private:
    // The screen layer and the window, which take every touch.
    bool initFrame();
    // Runs a callback that may close the dialog and so clear itself.
    void invoke(Callback AlertView::*which);
};
