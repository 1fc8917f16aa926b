// SPDX-License-Identifier: GPL-3.0-or-later
// Deviation: the game that plays by ear. Speech on and off, the keys the
// game adds to the keyboard's cursor, and the mark of its place on the
// board. The classic game had none of these: with Classic=1 nothing here is
// reached.

#include "shell/Shell.h"

#include "engine/Foundations.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/menus/MenuFunctions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"
#include "shell/HintMarks.h"
#include "shell/KeyboardMark.h"
#include "shell/Narration.h"
#include "shell/SettingsStore.h"

namespace kovani {

using namespace platform;

// Speech set to 1 turns the voice on. The as-desktop value asks screenReaderOn_, and leaves the
// voice off when no such function was supplied. Without additions or a voice, neither the voice
// nor the menu's check mark is touched.
void Shell::startSpeech()
{
    if (!settings_.additions() || voice_ == nullptr) {
        return;
    }
    voice_->watchBoard(mainWindow_, [this] { speakPlace(); });
    bool on = settings_.Speech == 1;
    if (settings_.Speech == Settings::kSpeechAsDesktop && screenReaderOn_) {
        on = screenReaderOn_();
    }
    voice_->setOn(on);
    (void)checkMenuItem(getMenu(mainWindow_), command::Speech, on ? MF_CHECKED : MF_UNCHECKED);
    if (on) {
        speak("Kovani.");
    }
}

void Shell::speechCommand()
{
    if (!settings_.additions()) {
        return;
    }
    // Taken before a voice may be created below, so the toggle rests on the state the player had.
    const bool on = !speaking();
    if (voice_ == nullptr) {
        voice_ = std::make_unique<Voice>(system_, Voice::Opener{});
        voice_->watchBoard(mainWindow_, [this] { speakPlace(); });
    }
    voice_->setOn(on);
    // An explicit 1 or 0 replaces the as-desktop value, so startSpeech no longer asks the desktop
    // once the player has chosen.
    settings_.Speech = on ? 1 : 0;
    writeSetting("Speech", settings_.Speech);
    (void)checkMenuItem(getMenu(mainWindow_), command::Speech, on ? MF_CHECKED : MF_UNCHECKED);
    speak("Speech on.");
}

void Shell::speak(std::string_view words)
{
    if (voice_ != nullptr) {
        voice_->say(words);
    }
}

void Shell::speakPlace()
{
    if (speaking()) {
        speak(placeWords(state_));
    }
}

// Sets only the cursor's row, column and slot; handleKey then works out the pointer's place from
// them. False tells handleKey that the key is not one of these, and it returns without moving
// anything.
bool Shell::moveCursorByKey(WParam key)
{
    if (key >= '0' && key <= '9') {
        // 1 to 9 the first nine columns, 0 the tenth.
        state_.cursorInColumns = 1;
        state_.cursorColumn = static_cast<std::uint16_t>(key == '0' ? 9 : key - '1');
    } else if (key == 'F') {
        // The foundations in turn, from the first.
        const bool onFoundation = state_.cursorInColumns == 0 && state_.cursorColumn < kFoundationCount;
        // The remainder wraps the last foundation round to 0; coming from the columns or the stock
        // starts at 0 too.
        state_.cursorColumn = static_cast<std::uint16_t>(onFoundation ? (state_.cursorColumn + 1) % kFoundationCount : 0);
        state_.cursorInColumns = 0;
    } else if (key == 'S') {
        state_.cursorInColumns = 0;
        state_.cursorColumn = kColumnCount - 1;
    } else {
        return false;
    }
    state_.cursorSlot = state_.columns[state_.cursorColumn].count;
    return true;
}

// True ends the key's handling in handleKey before the cursor or keyCarry can change.
bool Shell::actOnKey(WParam key)
{
    switch (key) {
    case VK_HOME:
        sendHomeByKey();
        return true;
    case 'I':
        speak(figuresWords(state_, settings_.TimedGame != 0, dealNumber()));
        return true;
    case 'W':
        speakPlace();
        return true;
    default:
        return false;
    }
}

// Fills in the fields a press would have left and lets onDoubleClick make the move, so the rules,
// the glide and the end of the game stay in one place.
void Shell::sendHomeByKey()
{
    if (state_.carrying != 0 || state_.cursorInColumns == 0) {
        return;
    }
    const int index = state_.cursorColumn;
    const Column& column = state_.columns[index];
    if (column.count == 0) {
        speak("Column " + std::to_string(index + 1) + " is empty.");
        return;
    }
    const std::uint16_t card = column.top();
    if (isFaceDown(state_.cards[card].face)) {
        speak("The top card of column " + std::to_string(index + 1) + " is face down.");
        return;
    }
    // As the double-click after a press on the column's top card.
    state_.sourceColumn = static_cast<std::uint16_t>(index);
    state_.sourceSlot = column.count;
    state_.pickedSlot = column.count;
    state_.dragCard = card;
    state_.runLength = 1;
    state_.dragHeight = kCardSize;
    // onDoubleClick adds this offset to the glide's start, so zero starts the glide at the card's
    // own place.
    state_.grabOffset = {};
    system_.sendMessage(mainWindow_, WM_LBUTTONDBLCLK, 0, 0);
    // The message is sent, not posted, so onDoubleClick has already set the result. It has also
    // cleared dragCard, which is why the local card is used here.
    if (state_.autoMoveResult == 0) {
        speak(capitalised(cardWords(state_.cards[card].face)) + " does not go home yet.");
    }
    // A column of five whose top card went home now has its cursor at slot 4.
    state_.cursorSlot = state_.columns[index].count;
}

void Shell::updateKeyboardMark()
{
    std::optional<Rect> place;
    // handleKey flips keyCarry before calling here, so Enter removes the mark before the cards are
    // lifted.
    if (keyboardMarkWanted_ && state_.keyCarry == 0 && !cardLifted() && state_.paused == 0) {
        place = keyboardPlace(state_);
    }
    if (place == keyboardMark_) {
        return;
    }
    // Both places are repainted, the old one to erase the mark and the new one to draw it;
    // keyboardMark_ must keep the old place until then.
    for (const std::optional<Rect>& mark : {keyboardMark_, place}) {
        if (mark) {
            const Rect area = markedArea(*mark);
            system_.invalidateRect(mainWindow_, &area, true);
        }
    }
    keyboardMark_ = place;
}

}  // namespace kovani
