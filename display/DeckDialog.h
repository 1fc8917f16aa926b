// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Deck dialog ("DECK"): the eight card backs as samples in two rows of
// four, the chosen one framed in blue. A press on a sample frames it, a
// double-click or Ok takes it: every face-down card gets the new back and the
// choice is kept. The samples are no controls; the procedure draws them and
// finds which one a press hit.

#include "display/CardImages.h"
#include "engine/GameState.h"
#include "engine/Settings.h"
#include "platform/ui/Messages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class Window;
}

namespace kovani {

class DeckDialog {
public:
    static constexpr int kOkId = 101;
    static constexpr int kCancelId = 102;
    static constexpr int kPixelArtId = 103;  // "Classic pixel art", where the dialog has it
    static constexpr int kColourBlindId = 104;  // "Faces for colour-blind eyes", likewise
    static constexpr int kSampleCount = 8;
    // Posted to itself once it shows: the choice is told.
    static constexpr unsigned kTellChoice = platform::WM_USER + 20;

    // Keeps the chosen deck number for the next start (the shell writes it
    // to the settings file).
    using KeepDeck = std::function<void(int deck)>;
    // Keeps and applies a new choice of "Classic pixel art".
    using KeepLook = std::function<void(bool pixelArt)>;
    // Keeps and applies a new choice of "Faces for colour-blind eyes".
    using KeepFaces = std::function<void(bool colourBlind)>;

    DeckDialog(GameState& state, Settings& settings, CardImages& images, KeepDeck keepDeck, KeepLook keepLook = {},
               KeepFaces keepFaces = {});

    // The dialog procedure of "DECK"; the dialog ends with 1 after Ok and 0
    // after Cancel, Esc or Close.
    platform::LResult deckDialogProc(platform::Window* dialog, unsigned message, platform::WParam wParam,
                                     platform::LParam lParam);

    // Takes the frame off sample oldIndex and puts it round sample newIndex
    // (off and on again when they are equal); returns newIndex.
    int drawDeckFrame(platform::Window* dialog, int newIndex, int oldIndex);

    // The sample under client point (x, y), edges included; -1 for none.
    [[nodiscard]] int hitDeckSample(int x, int y) const;

    [[nodiscard]] std::int16_t deckSelection() const { return deckSelection_; }
    [[nodiscard]] std::int16_t deckSampleHit() const { return deckSampleHit_; }
    [[nodiscard]] const std::array<Point16, kSampleCount>& deckSamplePos() const { return deckSamplePos_; }

    // The sample chosen in words: "Back 3 of 8: maze.".
    [[nodiscard]] static std::string choiceWords(int index);

private:
    // Where the dialog has the choices of the larger window: the arrow keys
    // choose a sample, and what is chosen is told.
    bool onKey(platform::Window* dialog, platform::WParam key);
    void tellChoice() const;

    void onPaint(platform::Window* dialog);
    void onButtonDown(platform::Window* dialog, platform::LParam lParam);
    void accept(platform::Window* dialog);

    GameState& state_;
    Settings& settings_;
    CardImages& images_;
    KeepDeck keepDeck_;
    KeepLook keepLook_;
    KeepFaces keepFaces_;

    std::int16_t deckSelection_ = 0;
    // No press has been seen before the first run, so a stray double-click
    // then takes nothing.
    std::int16_t deckSampleHit_ = -1;
    std::array<Point16, kSampleCount> deckSamplePos_{};
};

}  // namespace kovani
