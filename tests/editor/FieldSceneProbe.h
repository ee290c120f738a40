#pragma once

#include "editor/FieldScene.h"

// What tests read of an editor's screen: the buttons and tabs they touch, the
// views they scroll, the bar and labels they look at, and how often the field
// was saved. It only reads: tests change the editor by touches and through
// its operations.
class FieldSceneProbe {
  public:
    explicit FieldSceneProbe(const FieldScene& editor) : editor_(editor) {}

    FieldScrollView* trayView() const { return editor_.trayView; }
    CardSprite* playButton() const { return editor_.playButton; }
    engine::Sprite* stopButton() const { return editor_.stopButton; }
    engine::Sprite* targetButton() const { return editor_.targetButton; }
    engine::Sprite* backButton() const { return editor_.backButton; }
    engine::Layer* settingsBar() const { return editor_.settingsBar; }
    engine::Sprite* settingsTab() const { return editor_.settingsTab; }
    bool settingsOpen() const { return editor_.settingsOpen; }
    engine::Sprite* portSpinner() const { return editor_.portSpinner; }
    engine::Label* portLabel() const { return editor_.portLabel; }
    engine::Sprite* portInput() const { return editor_.portInput; }
    engine::Label* copyrightLabel() const { return editor_.copyrightLabel; }
    engine::Sprite* menuUp() const { return editor_.menuUp; }
    engine::Sprite* menuDown() const { return editor_.menuDown; }
    const engine::Vector<engine::Sprite*>& setTabs() const { return editor_.setTabs; }
    const engine::Vector<CardSprite*>& trayCards() const { return editor_.trayCards; }
    const engine::Vector<engine::LabelAtlas*>& trayCountLabels() const { return editor_.trayCountLabels; }
    int saveCount() const { return editor_.saveCount; }

  private:
    const FieldScene& editor_;
};
