// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game's voice: what a player who does not see the screen hears. The
// game tells it the board's words (the keyboard's place, a step, a note);
// the window system tells it where the focus went in menus, dialogs,
// message boxes and the help window, and it puts those into words itself.
// Everything told while one burst of messages is handled is said as one
// phrase once they are all handled, cutting off what was still being said.
// While it is off nothing is sent anywhere.

#include "platform/speech/Speech.h"
#include "platform/ui/Announcements.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Window;
class WindowSystem;
}  // namespace platform

namespace kovani {

class Voice : public platform::Announcements {
public:
    // Opens the speech service the first time the voice is turned on.
    using Opener = std::function<std::unique_ptr<platform::Speech>()>;

    Voice(platform::WindowSystem& system, Opener opener);
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;
    ~Voice() override;

    // The board's window: the focus coming back to it calls `backOnBoard`
    // (the game says where the keyboard is).
    void watchBoard(platform::Window* board, std::function<void()> backOnBoard)
    {
        board_ = board;
        backOnBoard_ = std::move(backOnBoard);
    }

    void setOn(bool on);
    [[nodiscard]] bool on() const { return on_; }

    // Words to say after the messages at hand (nothing while off).
    void say(std::string_view words);
    // Where the words to say stand now, and words put there, before what was
    // told since (a step's words before the note it brought).
    [[nodiscard]] std::size_t mark() const { return pending_.size(); }
    void sayBefore(std::size_t mark, std::string_view words);
    // Says what was told at once.
    void settled() override;

    // Announcements of the window system.
    void focusMoved(platform::Window* window) override;
    void stateChanged(platform::Window* control) override;
    void menuItemHighlighted(const MenuItemFacts& item) override;
    void menuClosed() override;
    void helpTopicShown(std::string_view title, std::string_view text) override;
    void helpLinkHighlighted(std::string_view text) override;
    void told(std::string_view words) override { say(words); }

    // A control as it is said: its label, its kind and its state, "Timed
    // game, check box, checked".
    [[nodiscard]] static std::string controlWords(const platform::Window& control);
    // What a window says when the focus first comes into it: its caption,
    // and the texts that label no control.
    [[nodiscard]] static std::string windowWords(const platform::Window& topLevel);
    // A menu item: "Undo, Backspace", "Redo, Control Y, unavailable".
    [[nodiscard]] static std::string menuItemWords(const MenuItemFacts& item);

private:
    platform::WindowSystem& system_;
    Opener opener_;
    std::unique_ptr<platform::Speech> speech_;
    bool on_ = false;
    std::string pending_;
    platform::Window* board_ = nullptr;
    std::function<void()> backOnBoard_;
    // The board's place is to be said once the messages at hand are done.
    bool placeDue_ = false;
    // The top-level window the focus was last in; compared, never followed.
    const platform::Window* lastWindow_ = nullptr;
};

}  // namespace kovani
