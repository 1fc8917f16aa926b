// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's settings, kept in kovani.ini and in memory while the program
// runs. The fields carry the names of their profile keys.

#include <cstdint>

namespace kovani {

struct Settings {
    std::int8_t backgroundColour = 2;  // key "x": palette index of the board colour
    std::uint16_t AutoDeal = 1;
    std::uint16_t TimedGame = 1;
    std::uint16_t StatusBar = 1;
    std::uint16_t Beep = 1;
    std::uint16_t Deck = 0;  // 0..7, an index into deckBackIds
    // Deviation: the classic game threw the game in play away when it
    // ended; with KeepGame on (the default) it is kept and comes back at
    // the next start, because a closed window or a logout should not cost
    // the player their game. KeepGame=0 gives the classic behaviour.
    std::uint16_t KeepGame = 1;
    // Deviation: a window shown larger than the classic size is drawn at
    // the screen's own pixels, sharp; PixelArt=1 (the Deck dialog's "Classic
    // pixel art") shows the classic picture magnified instead, as the
    // classic game always does.
    std::uint16_t PixelArt = 0;
    // Deviation: the classic faces tell their colours apart by hue alone;
    // ColourBlindFaces=1 (the Deck dialog's "Faces for colour-blind eyes")
    // draws them in inks that colour-blind eyes tell apart, each colour
    // with a mark of its own beside the value.
    std::uint16_t ColourBlindFaces = 0;
    // Deviation: the game speaks through the desktop's speech service:
    // Speech=1 on, Speech=0 off, without the key (or with another value)
    // on exactly when the desktop's screen reader is on.
    static constexpr std::uint16_t kSpeechAsDesktop = 2;
    std::uint16_t Speech = kSpeechAsDesktop;
    // Deviation: Classic=1 gives back the classic game exactly: none of what
    // this game adds to it is shown, asked or written (the numbered deals'
    // captions, the menu items and keys of Deal Number and Hint, the status
    // line's notes, a second start's hand-over, the kept game). Every
    // addition asks additions(), and nothing else, whether it is on.
    std::uint16_t Classic = 0;

    [[nodiscard]] bool additions() const { return Classic == 0; }
    // Whether a larger window is drawn at the screen's pixels.
    [[nodiscard]] bool sharpDrawing() const { return additions() && PixelArt == 0; }
    // Whether the cards show the faces for colour-blind eyes.
    [[nodiscard]] bool colourBlindFaces() const { return additions() && ColourBlindFaces != 0; }

    [[nodiscard]] std::uint16_t backId() const;
};

}  // namespace kovani
