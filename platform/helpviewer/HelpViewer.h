// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The help window: one top-level window of this program that shows a help
// file one topic at a time. A strip with the Index and Back buttons runs
// along its top; below it the topic's page scrolls with its own scroll bar,
// the arrow keys, Page Up/Down and Home/End. Links are followed by a click
// or by Tab to select and Enter to follow; Backspace goes back; Esc closes.
//
// At most one help window is open: opening help again moves it to the
// requested topic. The window is not owned by the game's window, so it stays
// open beside it; the game closes it when it ends (HELP_QUIT).
//
// Deviation: the classic help viewer was a program of its own that could
// outlive a crashed game; ours is a window of the game and ends with it,
// because the game starts no other program.

#include "platform/gdi/Geometry.h"
#include "platform/help/HelpFile.h"
#include "platform/helpviewer/HelpButtonStrip.h"
#include "platform/helpviewer/HelpPage.h"
#include "platform/helpviewer/HelpScrollBar.h"
#include "platform/ui/Messages.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Window;

class HelpViewer {
public:
    static constexpr std::string_view kClassName = "KovaniHelp";
    static constexpr std::string_view kCaption = "Kovani Help";
    static constexpr int kWidth = 480;   // first outer size, the desktop's caption included
    static constexpr int kHeight = 440;
    // Beside the game it may open this much narrower, where a full width
    // would cover the game.
    static constexpr int kNarrowestBeside = 320;
    static constexpr unsigned kRepeatTimer = 1;
    static constexpr std::size_t kHistoryLimit = 64;

    // Shows `topic` of `file`: in the open help window, which is brought to
    // the top, or in a new one placed beside `owner`'s main window. Returns
    // the window, or nullptr when it could not be made.
    static Window* open(Window* owner, std::shared_ptr<const HelpFile> file, const HelpTopic& topic);
    // The part of the game's window, in its surface's units, that help
    // opened with no room beside the game had best cover (the empty part
    // of a board); none leaves the choice to the help window.
    using FreeArea = std::function<std::optional<Rect>(Window* game)>;
    static void setFreeArea(FreeArea area);
    // The open help window, if there is one.
    [[nodiscard]] static Window* find();
    // The viewer of a help window; nullptr for any other window.
    [[nodiscard]] static HelpViewer* of(Window* window);

    explicit HelpViewer(Window& window);

    // Goes to a topic of a file; `remember` puts the topic shown now on the
    // Back history.
    void show(std::shared_ptr<const HelpFile> file, const HelpTopic& topic, bool remember);
    void goToIndex();
    void goBack();
    void followLink(std::size_t link);

    [[nodiscard]] const HelpTopic* topic() const { return topic_; }
    [[nodiscard]] const HelpPage& page() const { return page_; }
    [[nodiscard]] int scrollPosition() const { return bar_.position(); }
    [[nodiscard]] int scrollMaximum() const { return bar_.maximum(); }
    [[nodiscard]] std::optional<std::size_t> highlightedLink() const { return highlight_; }
    [[nodiscard]] bool canGoBack() const { return !history_.empty(); }
    // Where the page is shown and where the scroll bar lies, in client
    // coordinates (the bar's area is empty when the page fits).
    [[nodiscard]] Rect pageArea() const { return pageArea_; }
    [[nodiscard]] Rect scrollBarArea() const { return bar_.needed() ? bar_.area() : Rect{}; }
    // A link's first part in client coordinates as the page is scrolled now.
    [[nodiscard]] Rect linkRect(std::size_t link) const;

    LResult handle(unsigned message, WParam wParam, LParam lParam);

private:
    enum class Tracking : std::uint8_t { None, Button, ScrollPart, Thumb, Link };
    struct Visit {
        std::shared_ptr<const HelpFile> file;
        std::string topicId;
        int scroll = 0;
    };

    void onSize();
    void onPaint();
    void onButtonDown(Point p);
    void onMouseMove(Point p);
    void onButtonUp(Point p);
    void onKeyDown(unsigned key);
    void onTimer();

    void relayout();
    void scrollTo(int position);
    void scrollBy(int delta) { scrollTo(bar_.position() + delta); }
    void stepScrollPart(HelpScrollBar::Part part);
    void moveHighlight(bool forward);
    void setHighlight(std::optional<std::size_t> link);
    void invalidateLink(std::size_t link);
    void invalidate(Rect r);
    [[nodiscard]] Point toPage(Point client) const;
    [[nodiscard]] int viewHeight() const { return pageArea_.height(); }

    Window& window_;
    std::shared_ptr<const HelpFile> file_;
    const HelpTopic* topic_ = nullptr;
    std::vector<Visit> history_;
    HelpPage page_;
    HelpButtonStrip strip_;
    HelpScrollBar bar_;
    Rect pageArea_{};
    std::optional<std::size_t> highlight_;

    // What the left button is holding down.
    Tracking tracking_ = Tracking::None;
    HelpButtonStrip::Button pressedButton_ = HelpButtonStrip::Button::None;
    bool pressedInside_ = false;
    HelpScrollBar::Part pressedPart_ = HelpScrollBar::Part::None;
    int thumbGrab_ = 0;
    std::size_t pressedLink_ = 0;
    Point lastMouse_{};
};

}  // namespace platform
