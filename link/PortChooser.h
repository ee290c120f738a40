#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Vector.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/render/Label.h"
#include "link/FennickCardSerialData.h"

// The settings bar's view of the serial link: the port label naming the
// chosen port (or saying that none was found) and, from a tap on the port
// field, a list of every port found, stacked upward from the field, from
// which the user picks one. Picking changes only the choice; the port is not
// opened.
class PortChooser {
  public:
    // What the label says with no port, and during the first search, in
    // the language of the system.
    static std::string notFoundText();
    static std::string searchingText();
    static constexpr const char* rowFont = "Helvetica";
    static constexpr float rowFontSize = 12;
    // Between the port field and the first row, and the frame's thickness.
    static constexpr float listGap = 5;
    static constexpr float dividerHeight = 2;
    static constexpr float fadeSeconds = 0.1f;
    static constexpr uint8_t pressedOpacity = 128;

    // host: the editor layer; portInput/portLabel/portSpinner: the settings
    // bar's nodes (created by the editor, not owned). onPortPicked(index) is
    // called when the user picks a row, after the choice was made.
    PortChooser(engine::Node* host, engine::Node* portInput, engine::Label* portLabel,
                engine::Node* portSpinner, std::function<void(int32_t)> onPortPicked);
    ~PortChooser();
    PortChooser(const PortChooser&) = delete;
    PortChooser& operator=(const PortChooser&) = delete;

    // Stops the spinner and shows the chosen port.
    void refreshPortLabel();
    // Does nothing with no ports, or while the list is open.
    void openPortChooser();
    // Takes effect on the host's next action step.
    void closePortChooser();

    // The label for a port list and its choice, with the chosen port's mark
    // in the system's language. A choice outside the list reads as none.
    static std::string labelText(const engine::Vector<FennickCardSerialData*>& ports, int32_t selectedIndex);
    // A row of the list: its mark is the same on every system.
    static std::string rowText(const FennickCardSerialData& port);

    engine::Layer* portChooser = nullptr;

  private:
    engine::EventListenerTouchOneByOne* addRow(engine::Layer* list, int32_t index,
                                               const FennickCardSerialData& port, float y, float rowHeight);
    // A node's position in the host's space.
    engine::Vec2 inHost(const engine::Node* node) const;
    void removeListeners();

    engine::Node* host_;
    engine::Node* portInput_;
    engine::Label* portLabel_;
    engine::Node* portSpinner_;
    std::function<void(int32_t)> onPortPicked_;
    engine::Vector<engine::EventListenerTouchOneByOne*> portRowListeners_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listListener_;
    // Set between closePortChooser and the step that closes: rows take no
    // second pick meanwhile.
    bool closing_ = false;
    // Lets a close still queued on the host see that this chooser is gone.
    std::shared_ptr<PortChooser*> self_;
};
