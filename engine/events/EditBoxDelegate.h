#pragma once

#include <string>

namespace engine::ui {

class EditBox;

// Told what happens in an edit box. Only editBoxReturn must be answered.
class EditBoxDelegate {
  public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* /*box*/) {}
    virtual void editBoxTextChanged(EditBox* /*box*/, const std::string& /*text*/) {}
    // Typing ended (Return, Escape, a touch elsewhere, another box opening);
    // the box keeps its text.
    virtual void editBoxEditingDidEnd(EditBox* /*box*/) {}
    // Return was pressed; comes right after editBoxEditingDidEnd.
    virtual void editBoxReturn(EditBox* box) = 0;
};

}  // namespace engine::ui
