// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Voice.h"

#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/menus/MenuText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace kovani {

using platform::Rect;
using platform::Window;

namespace {

// A label without its mnemonic marks ("&&" stays one "&") and without the
// dots of an item that opens a dialog.
std::string plainLabel(std::string_view label)
{
    std::string plain;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // The mark is skipped and the character after it copied untested, so "&&" leaves one "&"
        // and "&File" gives "File". A lone "&" at the very end has nothing to mark and stays.
        if (label[i] == '&' && i + 1 < label.size()) {
            ++i;
        }
        plain += label[i];
    }
    if (plain.size() >= 3 && plain.ends_with("...")) {
        plain.resize(plain.size() - 3);
    }
    return plain;
}

// A shortcut as it is said: "Bksp" as "Backspace", "Ctrl+Y" as "Control Y".
std::string shortcutWords(std::string_view shortcut)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> names = {{
        {"Ctrl+", "Control "},
        {"Shift+", "Shift "},
        {"Alt+", "Alt "},
        {"Bksp", "Backspace"},
        {"Del", "Delete"},
    }};
    std::string words;
    // Names are matched at the front of what is left, again and again, so modifiers stack:
    // "Ctrl+Shift+Z" becomes "Control Shift Z". What matches no name is copied one character at a
    // time, as in "F2".
    while (!shortcut.empty()) {
        bool named = false;
        for (const auto& [short_, long_] : names) {
            if (shortcut.starts_with(short_)) {
                words += long_;
                shortcut.remove_prefix(short_.size());
                named = true;
                break;
            }
        }
        if (!named) {
            words += shortcut.front();
            shortcut.remove_prefix(1);
        }
    }
    return words;
}

bool isClass(const Window& window, std::string_view name) { return window.windowClass().name == name; }

// A static that shows an icon is left out whatever its text, and so is an empty one: neither can
// name a control or be read out.
bool isTextStatic(const Window& window)
{
    return isClass(window, "STATIC") && (window.style() & platform::SS_TYPEMASK) != platform::SS_ICON
        && !window.text().empty();
}

// The type is one number held in the low style bits, not a set of flags, so it is masked out and
// compared whole.
std::uint32_t buttonType(const Window& window) { return window.style() & platform::BS_TYPEMASK; }

bool isCheckBox(const Window& window)
{
    return isClass(window, "BUTTON")
        && (buttonType(window) == platform::BS_CHECKBOX || buttonType(window) == platform::BS_AUTOCHECKBOX);
}

// Takes its words from a static text before it.
bool isLabelled(const Window& window) { return isClass(window, "EDIT") || isClass(window, "LISTBOX"); }

// How far a label may lie from its control: beside it on its left, or
// just above it (in the dialog's units).
constexpr int kLabelGapLeft = 60;
constexpr int kLabelGapAbove = 12;

// The static text that names the control: the nearest one on its left, on
// its row, or just above it over its width; else the one before it among
// its siblings.
const Window* labelWindowOf(const Window& control)
{
    const Window* parent = control.parent();
    if (parent == nullptr) {
        return nullptr;
    }
    const Rect c = control.rect();
    const Window* nearest = nullptr;
    int nearestGap = 0;
    const Window* before = nullptr;
    bool passed = false;
    for (const Window* child : parent->children()) {
        if (child == &control) {
            passed = true;
            continue;
        }
        // A sibling that is not text breaks the run, so the fallback label can only be a text with
        // no other control between it and this one. Siblings after the control still count for the
        // search by position.
        if (!isTextStatic(*child)) {
            if (!passed) {
                before = nullptr;
            }
            continue;
        }
        if (!passed) {
            before = child;
        }
        const Rect r = child->rect();
        const int middle = (r.top + r.bottom) / 2;
        // -1 stands for "not a neighbour". A text ending at x = 50 beside a control starting at 60
        // has a gap of 10, provided the text's middle height falls within the control's rows.
        int gap = -1;
        if (r.right <= c.left + 2 && c.left - r.right <= kLabelGapLeft && middle >= c.top && middle < c.bottom) {
            gap = c.left - r.right;
        } else if (r.bottom <= c.top + 2 && c.top - r.bottom <= kLabelGapAbove && r.left < c.right && r.right > c.left) {
            gap = c.top - r.bottom;
        }
        // Strictly smaller, so of two texts equally near, the earlier sibling wins.
        if (gap >= 0 && (nearest == nullptr || gap < nearestGap)) {
            nearest = child;
            nearestGap = gap;
        }
    }
    return nearest != nullptr ? nearest : before;
}

std::string labelOf(const Window& control)
{
    const Window* label = labelWindowOf(control);
    if (label == nullptr) {
        return {};
    }
    // Marks go first, then one closing colon: "&Name:" is said as "Name".
    std::string words = plainLabel(label->text());
    if (words.ends_with(':')) {
        words.pop_back();
    }
    return words;
}

// Texts joined as sentences: a text ending in a colon, or one that goes on
// in the next line's small letter, runs on into the next.
void addSentence(std::string& words, std::string_view text)
{
    if (text.empty()) {
        return;
    }
    // "Saved" and "Go on" join as "Saved. Go on", while "Saved" and "in a file" join as "Saved in
    // a file". A text that already ends its sentence gets a space only.
    if (!words.empty()) {
        const char last = words.back();
        const bool runsOn = last == ':' || last == ',' || (text.front() >= 'a' && text.front() <= 'z');
        words += runsOn || last == '.' || last == '!' || last == '?' ? " " : ". ";
    }
    words += text;
}

}  // namespace

Voice::Voice(platform::WindowSystem& system, Opener opener) : system_(system), opener_(std::move(opener)) {}

Voice::~Voice()
{
    // The window system holds a plain pointer to this object, which must not outlast it. Another
    // listener registered since is left in place.
    if (system_.announcements() == this) {
        system_.setAnnouncements(nullptr);
    }
}

void Voice::setOn(bool on)
{
    if (on == on_) {
        return;
    }
    on_ = on;
    // Words gathered before the switch must not come out after it, whichever way it goes.
    pending_.clear();
    if (on) {
        // The service is kept while the voice is off and used again later. An opener that returned
        // nothing is tried again at the next turning on.
        if (speech_ == nullptr && opener_) {
            speech_ = opener_();
        }
        // The window that already has the focus counts as visited, so the next move inside it says
        // the control alone and not the whole window.
        lastWindow_ = system_.focus() != nullptr ? &system_.focus()->topLevel() : nullptr;
        system_.setAnnouncements(this);
    } else {
        if (system_.announcements() == this) {
            system_.setAnnouncements(nullptr);
        }
        if (speech_ != nullptr) {
            speech_->stop();
        }
    }
}

// Only queues; settled() does the speaking. Each part is closed with a stop so that the next can
// follow after a space: "Undo" then "Saved!" waits as "Undo. Saved!".
void Voice::say(std::string_view words)
{
    if (!on_ || words.empty()) {
        return;
    }
    if (!pending_.empty()) {
        pending_ += ' ';
    }
    pending_ += words;
    // Each part a sentence of its own.
    const char last = pending_.back();
    if (last != '.' && last != '!' && last != '?') {
        pending_ += '.';
    }
}

void Voice::sayBefore(std::size_t mark, std::string_view words)
{
    if (!on_ || words.empty()) {
        return;
    }
    // The tail is cut off, the words are queued through say(), and the tail is put back. With "A.
    // B." waiting and a mark of 2, putting in "C" gives "A. C. B.". A mark past the end, as when
    // the queue was cleared since it was taken, means the end.
    std::string after = pending_.substr(std::min(mark, pending_.size()));
    pending_.resize(std::min(mark, pending_.size()));
    say(words);
    if (!after.empty()) {
        pending_ += after.front() == ' ' ? "" : " ";
        pending_ += after;
    }
}

void Voice::settled()
{
    // Back on the board the place is said, unless a command said what it did.
    if (std::exchange(placeDue_, false) && pending_.empty() && backOnBoard_) {
        // The due flag is already down here, and it goes down even when other words were waiting,
        // so the place is not said late in some following burst.
        backOnBoard_();
    }
    // Tested afresh, because the callback may have queued words.
    if (pending_.empty()) {
        return;
    }
    if (speech_ != nullptr) {
        speech_->say(pending_);
    }
    // Emptied even without a speech service, or the words would pile up for as long as the voice
    // is on.
    pending_.clear();
}

void Voice::focusMoved(Window* window)
{
    // The window may already be gone by the time this is told, so it is checked before its
    // top-level window is asked for.
    if (window == nullptr || !system_.isWindow(window)) {
        return;
    }
    Window& top = window->topLevel();
    const bool arrived = &top != lastWindow_;
    lastWindow_ = &top;
    // The board is not described here. Its place is only marked as due, so that settled() can drop
    // it when a command has words of its own.
    if (&top == board_) {
        if (arrived) {
            pending_.clear();  // what was said of the window closed
            placeDue_ = true;
        }
        return;
    }
    if (arrived) {
        // What was being said of the window before (a menu's item that
        // opened this one) gives way.
        pending_.clear();
        // Closing a menu marks the board's place as due; a command that opens a window from that
        // menu takes the mark back here.
        placeDue_ = false;
        say(windowWords(top));
    }
    // When the focus is on the top-level window itself, its own words are enough.
    if (window != &top) {
        say(controlWords(*window));
    }
}

void Voice::stateChanged(Window* control)
{
    // A control can change without having the focus, and such changes are not spoken.
    if (control == nullptr || control != system_.focus()) {
        return;
    }
    if (isClass(*control, "EDIT")) {
        // Typing: the text as it now stands.
        const std::string text = platform::getDlgItemText(control->parent(), control->id());
        say(text.empty() ? "empty" : text);
        return;
    }
    say(controlWords(*control));
}

void Voice::menuItemHighlighted(const MenuItemFacts& item) { say(menuItemWords(item)); }

void Voice::menuClosed()
{
    // Unless a command opens a window, the board is where the keyboard is
    // again: its place is said.
    pending_.clear();
    placeDue_ = true;
}

void Voice::helpTopicShown(std::string_view title, std::string_view text)
{
    std::string words = "Help: " + std::string(title) + ".";
    // The title already ends in a stop, so the text follows after a space; an empty text leaves
    // the title alone.
    addSentence(words, text);
    // A new topic cuts off what was said of the last one.
    pending_.clear();
    say(words);
}

void Voice::helpLinkHighlighted(std::string_view text) { say(std::string(text) + ", link."); }

// Builds the words in a fixed order: label, kind, state, then "unavailable" for a disabled
// control. An empty edit field labelled "Name:" gives "Name, edit, empty", and without a label it
// starts at the kind.
std::string Voice::controlWords(const Window& control)
{
    std::string words;
    if (isClass(control, "BUTTON")) {
        words = plainLabel(control.text());
        if (isCheckBox(control)) {
            // The state is asked of the control by message, which needs a non-const pointer; the
            // query itself changes nothing.
            const bool checked = platform::ui().sendMessage(const_cast<Window*>(&control), platform::BM_GETCHECK) != 0;
            words += checked ? ", check box, checked" : ", check box, not checked";
        } else {
            words += ", button";
        }
    } else if (isClass(control, "EDIT")) {
        words = labelOf(control);
        const std::string text = platform::getDlgItemText(control.parent(), control.id());
        words += (words.empty() ? "" : ", ") + std::string("edit, ") + (text.empty() ? "empty" : text);
    } else if (isClass(control, "LISTBOX")) {
        words = labelOf(control);
        auto& system = platform::ui();
        Window* list = const_cast<Window*>(&control);
        const auto count = system.sendMessage(list, platform::LB_GETCOUNT);
        const auto selected = system.sendMessage(list, platform::LB_GETCURSEL);
        words += (words.empty() ? "" : ", ") + std::string("list");
        // With no selection the index is negative, so it must be tested before it is used to fetch
        // an item.
        if (selected >= 0 && selected < count) {
            const auto length = system.sendMessage(list, platform::LB_GETTEXTLEN, static_cast<platform::WParam>(selected));
            // One byte more than the length, for the terminating zero that comes with the text;
            // the resize below drops it again. An item of 4 characters gets a buffer of 5.
            std::string item(static_cast<std::size_t>(std::max<platform::LResult>(length, 0)) + 1, '\0');
            const auto copied = system.sendMessage(list, platform::LB_GETTEXT, static_cast<platform::WParam>(selected),
                                                   reinterpret_cast<platform::LParam>(item.data()));
            item.resize(static_cast<std::size_t>(std::clamp<platform::LResult>(copied, 0, length)));
            // The index counts from zero and the listener from one: index 2 in a list of 7 is said
            // as "3 of 7".
            words += ", " + item + ", " + std::to_string(selected + 1) + " of " + std::to_string(count);
        } else {
            words += count == 0   ? ", empty"
                   : count == 1 ? ", 1 item, none selected"
                                : ", " + std::to_string(count) + " items, none selected";
        }
    } else {
        words = plainLabel(control.text());
    }
    if (!control.enabled()) {
        words += ", unavailable";
    }
    return words;
}

std::string Voice::windowWords(const Window& topLevel)
{
    std::string words = topLevel.text();
    if (words.empty()) {
        words = "Window";
    }
    words += ".";
    const std::vector<Window*>& children = topLevel.children();
    // The labels of all controls are gathered before any text is read, since a label can stand
    // anywhere among the children. Labels are then skipped here because controlWords() says them
    // with their control.
    std::vector<const Window*> labels;
    for (const Window* child : children) {
        if (isLabelled(*child)) {
            labels.push_back(labelWindowOf(*child));
        }
    }
    for (const Window* child : children) {
        if (child->visible() && isTextStatic(*child) && std::find(labels.begin(), labels.end(), child) == labels.end()) {
            addSentence(words, plainLabel(child->text()));
        }
    }
    // A box of only buttons (a message box) names them all: the answers.
    std::vector<std::string> buttons;
    // Static texts do not count against this, but a check box, edit field or list does: there the
    // focus reads the controls one by one.
    bool onlyButtons = true;
    for (const Window* child : children) {
        if (isClass(*child, "BUTTON") && !isCheckBox(*child)) {
            buttons.push_back(plainLabel(child->text()));
        } else if (!isClass(*child, "STATIC")) {
            onlyButtons = false;
        }
    }
    // A single button is not listed, as there is no choice to announce. Two give "Buttons: Yes,
    // No".
    if (onlyButtons && buttons.size() > 1) {
        std::string list = "Buttons: ";
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            list += (i == 0 ? "" : ", ") + buttons[i];
        }
        addSentence(words, list);
    }
    if (!words.empty() && words.back() != '.' && words.back() != '!' && words.back() != '?') {
        words += '.';
    }
    return words;
}

std::string Voice::menuItemWords(const MenuItemFacts& item)
{
    const platform::MenuText text = platform::splitMenuText(item.text);
    std::string words = plainLabel(text.label);
    // Only an item of the menu bar that opens a menu gets the word; an item inside a menu that
    // opens a further one does not.
    if (item.inBar && item.popup) {
        words += " menu";
    }
    if (!text.shortcut.empty()) {
        words += ", " + shortcutWords(text.shortcut);
    }
    if (item.checked) {
        words += ", checked";
    }
    if (item.grayed) {
        words += ", unavailable";
    }
    return words;
}

}  // namespace kovani
