#pragma once

#include <array>
#include <memory>
#include <string>

#include "editor/CardGestureHost.h"
#include "editor/CardSprite.h"
#include "editor/FieldModel.h"
#include "editor/VirtualBoardOptions.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vector.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/render/Label.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "link/LinkWorkers.h"
#include "saves/SaveData.h"
#include "widgets/FieldScrollView.h"
#include "widgets/FieldScrollViewDelegate.h"

class AlertView;
class CardGestures;
class NumberEntry;
class ProblemMarks;
class FieldUndo;
class LoopBandView;
class PortChooser;
class SaveProblemSign;
class TargetChooser;
class TransferPanels;
class VirtualBoardView;

// The program editor: the card tray with its three card-set tabs on the left,
// the field of 40 rows in the middle, the player panel (target, play, stop)
// and the back button on the right, and a settings bar that slides up from
// the bottom with the serial port. Every change to the field is saved at
// once.
class FieldScene : public engine::Layer, public FieldScrollViewDelegate, public CardGestureHost {
  public:
    static constexpr float settingsClosedY = -92;
    static constexpr const char* copyrightUrl = "https://fennickapps.example/copyright";
    static constexpr const char* versionText = "Ver 1.1.1";
    // The settings tab's arrow points the way the bar goes on a tap.
    static constexpr const char* settingsOpenPicture = "res/r_setting.png";
    static constexpr const char* settingsClosePicture = "res/r_setting_close.png";
    // One wheel notch moves the tray or the field by about one card.
    static constexpr float wheelStep = 130;
    // Shown beside every message about the board's connection.
    static constexpr const char* connectionPicture = "res/alert_board_cable.png";
    // Above the transfer panel and the wait overlay.
    static constexpr int noticeZOrder = 1000;

    // data: the program to edit; null starts a new program. linkOptions: how
    // the board link's workers run, boardOptions: how the board on screen
    // does; empty members take the real ones (tests run them on their own
    // terms).
    static FieldScene* create(SaveData* data, LinkWorkers::Options linkOptions = {},
                              VirtualBoardOptions boardOptions = {});
    bool init(SaveData* data, LinkWorkers::Options linkOptions = {}, VirtualBoardOptions boardOptions = {});

    void rebuildTray();
    void switchCardSet(int32_t cardSet);
    void applyTarget();
    void openSettings();
    void closeSettings();
    void leaveEditor();
    void startPortSearch();
    // A message drawn over the editor (both languages come from the caller),
    // with a picture beside it when one is named; OK closes it.
    void showNotice(const std::string& title, const std::string& message, const std::string& picture);
    // The notice on top, if one is shown.
    AlertView* shownNotice() const;
    // Play: checks the program first; a program with problems is marked on
    // the field and nothing is sent. True when the program went to the send.
    bool play();

    // The program's file and thumbnail.
    void saveField() override;
    void loadField();
    void saveThumbnail(std::function<void()> done);

    void onScroll(FieldScrollView* view) override;
    void onZoom(FieldScrollView* view) override;

    // For the card gestures.
    engine::Node* gestureLayer() override { return this; }
    FieldScrollView* getFieldView() const override { return fieldView; }
    engine::Sprite* getTrashIcon() const override { return trashIcon; }
    void openNumberInput(InputCardSprite* card) override;

    FieldModel& model() override { return *model_; }
    CardGestures& gestures() { return *gestures_; }
    LinkWorkers& link() { return *link_; }
    TransferPanels& panels() { return *panels_; }
    NumberEntry& numberEntry() { return *numberEntry_; }
    PortChooser& portChooser() { return *portChooser_; }
    TargetChooser& targetChooser() { return *targetChooser_; }
    SaveProblemSign& saveSign() { return *saveSign_; }
    VirtualBoardView& boardView() { return *boardView_; }
    ProblemMarks& problemMarks() { return *problemMarks_; }
    FieldUndo& fieldUndo() { return *undo_; }
    LoopBandView& loopBands() { return *loopBands_; }
    // The program being edited.
    SaveData* getSaveData() const { return saveData.get(); }

    FieldScene();

  protected:
    ~FieldScene() override;

  private:
    void buildTray(engine::Layer* trayLayer);
    void buildSettingsBar();
    void buildRightPanel();
    void registerListeners();
    void refreshUsageLabel(int cardIndex, int cardSet);
    void spinPortSpinner();
    void scrollByWheel(FieldScrollView* view, float amount);

    // The screen's parts; tests read them through FieldSceneProbe.
    friend class FieldSceneProbe;
    engine::RefPtr<SaveData> saveData;
    FieldScrollView* fieldView = nullptr;
    FieldScrollView* trayView = nullptr;
    engine::LayerColor* trayPanel = nullptr;
    engine::Sprite* trashIcon = nullptr;
    CardSprite* playButton = nullptr;
    engine::Sprite* stopButton = nullptr;
    engine::Sprite* targetButton = nullptr;
    engine::Sprite* backButton = nullptr;
    engine::Layer* settingsBar = nullptr;
    engine::Sprite* settingsTab = nullptr;
    bool settingsOpen = false;
    engine::Sprite* portSpinner = nullptr;
    engine::Label* portLabel = nullptr;
    engine::Sprite* portInput = nullptr;
    engine::Label* copyrightLabel = nullptr;
    engine::Sprite* menuUp = nullptr;
    engine::Sprite* menuDown = nullptr;
    engine::Vector<engine::Sprite*> setTabs;
    engine::Vector<CardSprite*> trayCards;
    engine::Vector<engine::LabelAtlas*> trayCountLabels;
    // Scroll offset of each set's tray; 9999 for a set never shown.
    std::array<float, 3> trayOffsets{9999, 9999, 9999};
    // How many times the field was saved.
    int saveCount = 0;

    std::unique_ptr<FieldModel> model_;
    std::unique_ptr<CardGestures> gestures_;
    std::unique_ptr<TransferPanels> panels_;
    std::unique_ptr<NumberEntry> numberEntry_;
    std::unique_ptr<PortChooser> portChooser_;
    std::unique_ptr<TargetChooser> targetChooser_;
    std::unique_ptr<LinkWorkers> link_;
    std::unique_ptr<SaveProblemSign> saveSign_;
    std::unique_ptr<VirtualBoardView> boardView_;
    std::unique_ptr<ProblemMarks> problemMarks_;
    std::unique_ptr<FieldUndo> undo_;
    std::unique_ptr<LoopBandView> loopBands_;
};
