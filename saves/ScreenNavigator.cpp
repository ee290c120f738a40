/*
 * Keeps the two registered screen openers in function-local statics and calls them on request,
 * logging to the error stream when none is registered.
 */
#include "saves/ScreenNavigator.h"

#include <iostream>

ScreenNavigator::EditorOpener& ScreenNavigator::editorOpener() {
    static EditorOpener opener;
    return opener;
}

ScreenNavigator::ListOpener& ScreenNavigator::listOpener() {
    static ListOpener opener;
    return opener;
}

void ScreenNavigator::setEditorOpener(EditorOpener opener) {
    editorOpener() = std::move(opener);
}

void ScreenNavigator::setListOpener(ListOpener opener) {
    listOpener() = std::move(opener);
}

void ScreenNavigator::openEditor(SaveData* data) {
    // The opener is copied before the call, so it may register a new opener while it runs.
    if (auto opener = editorOpener()) {
        opener(data);
    } else {
        std::cerr << "fennickapps: no editor screen is registered\n";
    }
}

void ScreenNavigator::openList() {
    if (auto opener = listOpener()) {
        opener();
    } else {
        std::cerr << "fennickapps: no list screen is registered\n";
    }
}
