// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/helpviewer/HelpViewer.h"

#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

// A topic's text as one reads it aloud: its blocks in order, a
// definition's term before its description.
std::string topicText(const HelpTopic& topic)
{
    std::string text;
    const auto add = [&](const std::vector<HelpSpan>& spans) {
        for (const HelpSpan& span : spans) {
            text += span.text;
        }
    };
    for (const HelpBlock& block : topic.blocks) {
        if (!text.empty()) {
            text += "\n";
        }
        if (block.kind == HelpBlockKind::Definition) {
            add(block.term);
            text += ": ";
        }
        add(block.text);
    }
    return text;
}

constexpr int kGapBesideOwner = 8;

LResult helpWindowProc(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    if (message == WM_CREATE) {
        window->extra = std::make_shared<HelpViewer>(*window);
    }
    if (HelpViewer* viewer = HelpViewer::of(window)) {
        return viewer->handle(message, wParam, lParam);
    }
    return ui().defWindowProc(window, message, wParam, lParam);
}

void registerHelpClass(WindowSystem& system)
{
    if (system.isClassRegistered(HelpViewer::kClassName)) {
        return;
    }
    WindowClass c;
    c.name = std::string(HelpViewer::kClassName);
    c.proc = helpWindowProc;
    c.reflows = true;
    // No class background: the window paints every pixel itself.
    (void)system.registerClass(std::move(c));
}

HelpViewer::FreeArea& freeArea()
{
    static HelpViewer::FreeArea area;
    return area;
}

// How much of `r` the rectangle `placed` covers.
std::int64_t overlap(Rect placed, Rect r)
{
    const Rect covered = intersect(placed, r);
    return covered.empty() ? 0 : std::int64_t{covered.width()} * covered.height();
}

Rect placeBeside(Window* owner)
{
    const Size size{HelpViewer::kWidth, HelpViewer::kHeight};
    if (!ui().isWindow(owner)) {
        return Rect::ofSize(CW_USEDEFAULT, CW_USEDEFAULT, size.width, size.height);
    }
    // A dialog asking for help belongs to the game's window: go beside that.
    Window* main = &owner->topLevel();
    while (main->owner() != nullptr && ui().isWindow(main->owner())) {
        main = main->owner();
    }
    // Beside the game, right or left, when that fits on the game's desktop,
    // narrower if need be (the page is laid out to any width); else
    // wherever on that desktop it covers the least of the game, the right
    // side first; never off the desktop, as far as the desktop is large
    // enough to hold the help window.
    // Deviation: the classic help viewer, a program of its own, chose its
    // own place; ours opens beside the game, because it is a window of the
    // game and the player reads help next to the board.
    const Rect game = ui().windowFrame(main);
    const Rect desktop = ui().desktopArea(main);
    const auto onDesktop = [&desktop](Point at, Size placed) {
        at.x = std::max(std::min(at.x, desktop.right - placed.width), desktop.left);
        at.y = std::max(std::min(at.y, desktop.bottom - placed.height), desktop.top);
        return Rect::ofSize(at.x, at.y, placed.width, placed.height);
    };
    const int roomRight = desktop.right - game.right - kGapBesideOwner;
    const int roomLeft = game.left - kGapBesideOwner - desktop.left;
    const int room = std::max(roomRight, roomLeft);
    if (room >= HelpViewer::kNarrowestBeside) {
        const Size placed{std::min(size.width, room), size.height};
        // The right side when the whole width fits there or it has the more room.
        const bool right = roomRight >= size.width || roomRight >= roomLeft;
        return onDesktop({right ? game.right + kGapBesideOwner : game.left - kGapBesideOwner - placed.width, game.top},
                         placed);
    }
    if (freeArea()) {
        // Over the part of the game it may cover, from its top, at least
        // half as high as its first size.
        // The surface lies at the bottom of the game's frame, its sides'
        // and bottom's edges alike.
        const Size surface = main->surface().size();
        const int edge = std::max(0, (game.width() - surface.width) / 2);
        const Point origin{game.left + edge, game.bottom - edge - surface.height};
        const std::optional<Rect> free = freeArea()(main);
        if (const Rect area = free ? intersect(free->translated(origin), desktop) : Rect{}; !area.empty()) {
            const Size placed{std::min(size.width, area.width()),
                              std::max(std::min(size.height, area.height()), size.height / 2)};
            return onDesktop({area.left + (area.width() - placed.width) / 2, area.top}, placed);
        }
    }
    const Point candidates[] = {
        {game.right + kGapBesideOwner, game.top},
        {game.left - kGapBesideOwner - size.width, game.top},
        {game.left, game.bottom + kGapBesideOwner},
        {game.left, game.top - kGapBesideOwner - size.height},
    };
    Rect best;
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    for (const Point& candidate : candidates) {
        const Rect placed = onDesktop(candidate, size);
        if (const std::int64_t covered = overlap(placed, game); covered < least) {
            best = placed;
            least = covered;
        }
    }
    return best;
}

}  // namespace

void HelpViewer::setFreeArea(FreeArea area) { freeArea() = std::move(area); }

Window* HelpViewer::open(Window* owner, std::shared_ptr<const HelpFile> file, const HelpTopic& topic)
{
    WindowSystem& system = ui();
    Window* window = find();
    const bool wasOpen = window != nullptr;
    if (!wasOpen) {
        registerHelpClass(system);
        const Rect at = placeBeside(owner);
        CreateParams p;
        p.className = kClassName;
        p.text = kCaption;
        // The player may make it larger or smaller and maximise it: the
        // page is laid out anew at each size (WM_SIZE).
        p.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
        p.x = at.left;
        p.y = at.top;
        p.width = at.width();
        p.height = at.height();
        window = system.createWindow(p);
        if (window == nullptr) {
            return nullptr;
        }
    }
    HelpViewer* viewer = of(window);
    if (viewer == nullptr) {
        return nullptr;
    }
    viewer->show(std::move(file), topic, wasOpen);
    system.showWindow(window, SW_SHOW);
    system.bringWindowToTop(window);
    return window;
}

Window* HelpViewer::find()
{
    return WindowSystem::exists() ? ui().findWindow(kClassName) : nullptr;
}

HelpViewer* HelpViewer::of(Window* window)
{
    if (window == nullptr || window->windowClass().name != kClassName) {
        return nullptr;
    }
    auto* held = std::any_cast<std::shared_ptr<HelpViewer>>(&window->extra);
    return held != nullptr ? held->get() : nullptr;
}

HelpViewer::HelpViewer(Window& window) : window_(window) {}

void HelpViewer::show(std::shared_ptr<const HelpFile> file, const HelpTopic& topic, bool remember)
{
    if (remember && topic_ != nullptr && !(file == file_ && topic_ == &topic)) {
        history_.push_back(Visit{file_, topic_->id, bar_.position()});
        if (history_.size() > kHistoryLimit) {
            history_.erase(history_.begin());
        }
    }
    file_ = std::move(file);
    topic_ = &topic;
    highlight_.reset();
    bar_.setPosition(0);
    relayout();
    ui().setWindowText(&window_, topic.title.empty() ? std::string(kCaption)
                                                      : topic.title + " - " + std::string(kCaption));
    invalidate(window_.clientRect());    if (Announcements* listener = ui().announcements()) {
        listener->helpTopicShown(topic.title, topicText(topic));
    }
}

void HelpViewer::goToIndex()
{
    if (file_ == nullptr || file_->topics().empty()) {
        return;
    }
    const HelpTopic* index = file_->findByKeyword("Index");
    if (index == nullptr) {
        index = &file_->topics().front();
    }
    if (index == topic_) {
        scrollTo(0);
        return;
    }
    show(file_, *index, true);
}

void HelpViewer::goBack()
{
    while (!history_.empty()) {
        Visit visit = std::move(history_.back());
        history_.pop_back();
        const HelpTopic* topic = visit.file != nullptr ? visit.file->findById(visit.topicId) : nullptr;
        if (topic != nullptr) {
            show(std::move(visit.file), *topic, false);
            bar_.setPosition(visit.scroll);
            return;
        }
    }
}

void HelpViewer::followLink(std::size_t link)
{
    if (file_ == nullptr || link >= page_.links().size()) {
        return;
    }
    if (const HelpTopic* target = file_->findById(page_.links()[link].target)) {
        show(file_, *target, true);
    }
}

void HelpViewer::relayout()
{
    const Rect client = window_.clientRect();
    strip_.setWidth(client.width());
    const Rect view{client.left, std::min(client.bottom, HelpButtonStrip::kHeight), client.right, client.bottom};
    pageArea_ = view;
    bar_.setArea({});
    if (topic_ == nullptr) {
        bar_.setRange(0, view.height());
        return;
    }
    page_.layout(*topic_, view.width());
    if (page_.height() > view.height() && view.width() > HelpScrollBar::kWidth) {
        // Too tall: make room for the scroll bar and lay out again.
        pageArea_.right = view.right - HelpScrollBar::kWidth;
        bar_.setArea(Rect{pageArea_.right, view.top, view.right, view.bottom});
        page_.layout(*topic_, pageArea_.width());
    }
    bar_.setRange(page_.height(), view.height());
    if (highlight_ && *highlight_ >= page_.links().size()) {
        highlight_.reset();
    }
}

Rect HelpViewer::linkRect(std::size_t link) const
{
    if (link >= page_.links().size() || page_.links()[link].areas.empty()) {
        return {};
    }
    return page_.links()[link].areas.front().translated(pageArea_.left, pageArea_.top - bar_.position());
}

Point HelpViewer::toPage(Point client) const
{
    return {client.x - pageArea_.left, client.y - pageArea_.top + bar_.position()};
}

void HelpViewer::invalidate(Rect r) { ui().invalidateRect(&window_, &r, false); }

void HelpViewer::invalidateLink(std::size_t link)
{
    if (link >= page_.links().size()) {
        return;
    }
    const Rect bounds = page_.linkBounds(link).translated(pageArea_.left, pageArea_.top - bar_.position());
    // One pixel more each side: the selection colour reaches past the text.
    invalidate(intersect(Rect{bounds.left - 1, bounds.top, bounds.right + 1, bounds.bottom}, pageArea_));
}

void HelpViewer::scrollTo(int position)
{
    WindowSystem& system = ui();
    const int old = bar_.position();
    if (!bar_.setPosition(position)) {
        return;
    }
    const int delta = bar_.position() - old;
    const Rect area = pageArea_;
    const int distance = std::abs(delta);
    // Move what is already drawn and paint only the strip that comes into
    // view. Anything still waiting to be painted is painted first, so the
    // pixels moved are current.
    system.updateWindow(&window_);
    if (distance < area.height()) {
        WindowDC dc(system, window_, area);
        const int from = delta > 0 ? area.top + distance : area.top;
        const int to = delta > 0 ? area.top : area.top + distance;
        dc.dc().bitBlt(area.left, to, area.width(), area.height() - distance, dc.dc(), area.left, from, Rop::SrcCopy);
        invalidate(delta > 0 ? Rect{area.left, area.bottom - distance, area.right, area.bottom}
                             : Rect{area.left, area.top, area.right, area.top + distance});
    } else {
        invalidate(area);
    }
    invalidate(bar_.area());
    system.updateWindow(&window_);
}

void HelpViewer::moveHighlight(bool forward)
{
    const std::size_t count = page_.links().size();
    if (count == 0) {
        return;
    }
    std::size_t next = 0;
    if (highlight_) {
        next = forward ? (*highlight_ + 1) % count : (*highlight_ + count - 1) % count;
    } else {
        // Start from what is in view rather than from the page's top.
        const int top = bar_.position();
        const int bottom = top + viewHeight();
        next = forward ? 0 : count - 1;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = forward ? k : count - 1 - k;
            const Rect b = page_.linkBounds(i);
            if (forward ? b.top >= top : b.bottom <= bottom) {
                next = i;
                break;
            }
        }
    }
    setHighlight(next);
    if (Announcements* listener = ui().announcements()) {
        listener->helpLinkHighlighted(page_.links()[next].text);
    }
    // Bring the selected link into view.
    const Rect b = page_.linkBounds(next);
    if (b.top < bar_.position()) {
        scrollTo(b.top - HelpPage::lineStep());
    } else if (b.bottom > bar_.position() + viewHeight()) {
        scrollTo(b.bottom - viewHeight() + HelpPage::lineStep());
    }
}

void HelpViewer::setHighlight(std::optional<std::size_t> link)
{
    if (highlight_ == link) {
        return;
    }
    if (highlight_) {
        invalidateLink(*highlight_);
    }
    highlight_ = link;
    if (highlight_) {
        invalidateLink(*highlight_);
    }
}

}  // namespace platform
