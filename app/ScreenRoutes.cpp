/*
 * Registers the two screen changes with ScreenNavigator as lambdas. The editor route makes a
 * FieldScene for the given save data and slides it in from below, and shows a localized message
 * instead when it cannot be made. The list route makes a new SaveScene and slides it in from
 * above. Each route puts its screen alone into a fresh scene that replaces the running one.
 */
#include "app/ScreenRoutes.h"

#include "cards/LocalizedResources.h"
#include "editor/FieldScene.h"
#include "engine/actions/TransitionSlideInB.h"
#include "engine/actions/TransitionSlideInT.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/MessageBox.h"
#include "saves/SaveScene.h"
#include "saves/ScreenNavigator.h"

void ScreenRoutes::install() {
    ScreenNavigator::setEditorOpener([](SaveData* data) {
        FieldScene* editor = FieldScene::create(data);
        if (!editor) {
            // Only a broken installation gets here: its pictures are missing.
            auto* localized = LocalizedResources::getInstance();
            engine::MessageBox::show(
                localized->pick("がめんを ひらけませんでした。インストールしなおしてください。",
                                "The editor could not be opened. Please install FennickApps again."),
                localized->pick("しっぱい", "Failed"));
            // Nothing is replaced, so the current screen stays.
            return;
        }
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(editor);
        engine::Director::getInstance()->replaceScene(
            engine::TransitionSlideInB::create(slideSeconds, scene));
    });
    ScreenNavigator::setListOpener([] {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(SaveScene::create());
        engine::Director::getInstance()->replaceScene(
            engine::TransitionSlideInT::create(slideSeconds, scene));
    });
}
