// SPDX-License-Identifier: GPL-3.0-or-later
// The help window's messages: painting, the mouse over the buttons, the
// scroll bar and the links, and the keyboard.

#include "platform/gdi/Brush.h"
#include "platform/helpviewer/HelpViewer.h"
#include "platform/ui/SystemColours.h"
#include "platform/ui/WindowSystem.h"

#include <cstdint>
#include <utility>

namespace platform {

namespace {

// Turns the help window's messages into scrolling, topic changes and repaints. A message that
// handle() does not deal with goes on to the default window procedure. A left press records in
// tracking_ what was hit and captures the mouse; moves, timer ticks and the release then act
// according to tracking_, and the release clears it. Painting reads the same state to draw a held
// button or scroll bar part, which is why the button and scroll bar cases invalidate their area
// when it changes.
constexpr unsigned kFirstRepeatMs = 400;
constexpr unsigned kRepeatMs = 60;
constexpr int kLinesPerNotch = 3;

Point pointOf(LParam lParam) { return {xOf(lParam), yOf(lParam)}; }

}  // namespace

LResult HelpViewer::handle(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case WM_SIZE:
        onSize();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers every pixel
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        onButtonDown(pointOf(lParam));
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(pointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        onButtonUp(pointOf(lParam));
        return 0;
    case WM_MOUSEWHEEL: {
        const int notches = wheelDeltaOf(wParam) / WHEEL_DELTA;
        // A positive wheel delta means a turn away from the user, while scroll positions grow
        // downwards, hence the minus: one notch of 120 gives 1 and scrolls up by three line steps.
        scrollBy(-notches * kLinesPerNotch * HelpPage::lineStep());
        return 0;
    }
    case WM_KEYDOWN:
        onKeyDown(static_cast<unsigned>(wParam));
        return 0;
    case WM_CHAR:
        return 0;  // every key the window knows is taken at WM_KEYDOWN
    case WM_SYSCHAR:
        // Alt with a button's underlined letter presses it.
        if (wParam == 'i' || wParam == 'I') {
            goToIndex();
            return 0;
        }
        if (wParam == 'b' || wParam == 'B') {
            goBack();
            return 0;
        }
        // Other Alt letters must still reach the default window procedure.
        break;
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            onTimer();
        }
        return 0;
    default:
        break;
    }
    return ui().defWindowProc(&window_, message, wParam, lParam);
}

void HelpViewer::onSize()
{
    relayout();
    invalidate(window_.clientRect());
}

void HelpViewer::onPaint()
{
    PaintDC paint(ui(), window_);
    DeviceContext& dc = paint.dc();
    const Rect dirty = paint.paintRect();
    if (!intersect(dirty, strip_.area()).empty()) {
        // The button looks pressed only while the pointer is over it, so the picture shows whether
        // letting go now would act.
        const bool held = tracking_ == Tracking::Button && pressedInside_;
        strip_.paint(dc, held ? pressedButton_ : HelpButtonStrip::Button::None, canGoBack());
    }
    if (bar_.needed() && !intersect(dirty, bar_.area()).empty()) {
        const bool held = tracking_ == Tracking::ScrollPart && bar_.hitTest(lastMouse_) == pressedPart_;
        bar_.paint(dc, held ? pressedPart_ : HelpScrollBar::Part::None);
    }
    const Rect page = intersect(dirty, pageArea_);
    if (page.empty()) {
        return;
    }
    // A scrolled page starts above its area, so without this clip a half-hidden line could draw
    // over the strip.
    dc.intersectClipRect(page);
    dc.fillRect(page, Brush::solid(colours::kWindow));
    if (topic_ != nullptr) {
        // The page's top left corner in client coordinates. With the area's top at 30 and a scroll
        // position of 100 it lies at -70, and a dirty band at 30 to 50 becomes 100 to 120 of the
        // page.
        const Point origin{pageArea_.left, pageArea_.top - bar_.position()};
        page_.paint(dc, origin, page.translated(-origin.x, -origin.y), highlight_);
    }
}

void HelpViewer::onButtonDown(Point p)
{
    lastMouse_ = p;
    // A further press while something is held is ignored, so the first one keeps its state until
    // its release.
    if (tracking_ != Tracking::None) {
        return;
    }
    const HelpButtonStrip::Button button = HelpButtonStrip::hitTest(p);
    if (button != HelpButtonStrip::Button::None) {
        if (button == HelpButtonStrip::Button::Back && !canGoBack()) {
            return;
        }
        tracking_ = Tracking::Button;
        pressedButton_ = button;
        pressedInside_ = true;
        ui().setCapture(&window_);
        invalidate(HelpButtonStrip::buttonRect(button));
        return;
    }
    const HelpScrollBar::Part part = bar_.hitTest(p);
    if (part == HelpScrollBar::Part::Thumb) {
        tracking_ = Tracking::Thumb;
        // Where on the thumb it was gripped, so that it does not jump to the pointer: top 50
        // pressed at 58 gives 8, and a move to 78 then asks for a top of 70.
        thumbGrab_ = p.y - bar_.thumbRect().top;
        ui().setCapture(&window_);
        return;
    }
    if (part != HelpScrollBar::Part::None) {
        tracking_ = Tracking::ScrollPart;
        pressedPart_ = part;
        ui().setCapture(&window_);
        // The press itself scrolls one step at once; the timer only adds the repeats.
        stepScrollPart(part);
        invalidate(bar_.area());
        // Held down, the part repeats: first after a pause, then quickly.
        ui().setTimer(&window_, kRepeatTimer, kFirstRepeatMs);
        return;
    }
    if (pageArea_.contains(p)) {
        if (const auto link = page_.linkAt(toPage(p))) {
            tracking_ = Tracking::Link;
            pressedLink_ = *link;
            ui().setCapture(&window_);
        }
    }
}

void HelpViewer::onMouseMove(Point p)
{
    lastMouse_ = p;
    switch (tracking_) {
    case Tracking::Button: {
        const bool inside = HelpButtonStrip::buttonRect(pressedButton_).contains(p);
        if (inside != pressedInside_) {
            pressedInside_ = inside;
            invalidate(HelpButtonStrip::buttonRect(pressedButton_));
        }
        break;
    }
    case Tracking::Thumb:
        scrollTo(bar_.positionForThumbTop(p.y - thumbGrab_));
        break;
    case Tracking::ScrollPart:
        invalidate(bar_.area());
        break;
    case Tracking::Link:
    case Tracking::None:
        break;
    }
}

void HelpViewer::onButtonUp(Point p)
{
    lastMouse_ = p;
    // Cleared before the capture is released and before the button or link acts, so that whatever
    // runs from there finds nothing held.
    const Tracking was = std::exchange(tracking_, Tracking::None);
    if (was == Tracking::None) {
        return;
    }
    ui().releaseCapture();
    switch (was) {
    case Tracking::Button:
        invalidate(HelpButtonStrip::buttonRect(pressedButton_));
        if (HelpButtonStrip::buttonRect(pressedButton_).contains(p)) {
            if (pressedButton_ == HelpButtonStrip::Button::Index) {
                goToIndex();
            } else {
                goBack();
            }
        }
        break;
    case Tracking::ScrollPart:
        ui().killTimer(&window_, kRepeatTimer);
        invalidate(bar_.area());
        break;
    case Tracking::Link:
        // The link is followed only if the release is on the same link as the press; sliding off
        // it cancels. Where there is no link the comparison is false.
        if (pageArea_.contains(p) && page_.linkAt(toPage(p)) == pressedLink_) {
            followLink(pressedLink_);
        }
        break;
    case Tracking::Thumb:
    case Tracking::None:
        break;
    }
}

void HelpViewer::onTimer()
{
    if (tracking_ != Tracking::ScrollPart) {
        ui().killTimer(&window_, kRepeatTimer);
        return;
    }
    // Set again under the same id, the timer drops from the first 400 ms to 60 ms. It keeps
    // running while the pointer is off the part, so scrolling resumes when the pointer returns.
    // Paging stops once the thumb reaches the pointer, because the hit test then no longer gives
    // the pressed part.
    ui().setTimer(&window_, kRepeatTimer, kRepeatMs);
    if (bar_.hitTest(lastMouse_) == pressedPart_) {
        stepScrollPart(pressedPart_);
    }
}

void HelpViewer::stepScrollPart(HelpScrollBar::Part part)
{
    const int line = HelpPage::lineStep();
    // A page step keeps one line of the old view visible: a height of 300 with a line of 16 gives
    // 284. In a very low window the step is still one line, never zero or negative.
    const int pageStep = std::max(line, viewHeight() - line);
    switch (part) {
    case HelpScrollBar::Part::LineUp: scrollBy(-line); break;
    case HelpScrollBar::Part::LineDown: scrollBy(line); break;
    case HelpScrollBar::Part::PageUp: scrollBy(-pageStep); break;
    case HelpScrollBar::Part::PageDown: scrollBy(pageStep); break;
    case HelpScrollBar::Part::Thumb:
    case HelpScrollBar::Part::None: break;
    }
}

void HelpViewer::onKeyDown(unsigned key)
{
    switch (key) {
    case VK_UP: stepScrollPart(HelpScrollBar::Part::LineUp); break;
    case VK_DOWN: stepScrollPart(HelpScrollBar::Part::LineDown); break;
    case VK_PRIOR: stepScrollPart(HelpScrollBar::Part::PageUp); break;
    case VK_NEXT: stepScrollPart(HelpScrollBar::Part::PageDown); break;
    case VK_HOME: scrollTo(0); break;
    case VK_END: scrollTo(bar_.maximum()); break;
    case VK_TAB: moveHighlight(!ui().keyDown(VK_SHIFT)); break;
    case VK_RETURN:
        if (highlight_) {
            followLink(*highlight_);
        }
        break;
    case VK_BACK: goBack(); break;
    case VK_ESCAPE:
        // The window goes; this object lives until the message is done, but
        // nothing may touch the window after this.
        ui().destroyWindow(&window_);
        break;
    default: break;
    }
}

}  // namespace platform
