// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/HeadlessDevice.h"

#include "platform/gdi/DeviceContext.h"

namespace platform {

namespace {

// Every scripted event starts here with just its kind and window. The builders then set the fields
// their kind needs, and the rest keep the defaults of InputEvent.
InputEvent makeEvent(InputEvent::Kind kind, Window* window)
{
    InputEvent e;
    e.kind = kind;
    e.window = window;
    return e;
}

InputEvent keyEvent(InputEvent::Kind kind, Window* window, unsigned vk, unsigned modifiers)
{
    InputEvent e = makeEvent(kind, window);
    e.key = vk;
    e.modifiers = modifiers;
    return e;
}

InputEvent mouseEvent(InputEvent::Kind kind, Window* window, Point position)
{
    InputEvent e = makeEvent(kind, window);
    e.position = position;
    return e;
}

}  // namespace

// The input builders end here, so the order of their calls is the order of playback. A step with
// its event set is taken by pollInput(); one without is left to runIdleStep().
HeadlessDevice& HeadlessDevice::push(InputEvent event)
{
    script_.push_back({event, 0, {}});
    return *this;
}

HeadlessDevice& HeadlessDevice::keyDown(Window* window, unsigned vk, unsigned modifiers, bool repeat)
{
    InputEvent e = keyEvent(InputEvent::Kind::KeyDown, window, vk, modifiers);
    e.repeat = repeat;
    return push(e);
}

HeadlessDevice& HeadlessDevice::keyUp(Window* window, unsigned vk, unsigned modifiers)
{
    return push(keyEvent(InputEvent::Kind::KeyUp, window, vk, modifiers));
}

HeadlessDevice& HeadlessDevice::key(Window* window, unsigned vk, unsigned modifiers)
{
    keyDown(window, vk, modifiers);
    return keyUp(window, vk, modifiers);
}

// Queues one Text event per char, so "ab" gives two steps and an empty text gives none. A UTF-8
// character of several bytes arrives as several events, and no key events go with them.
HeadlessDevice& HeadlessDevice::type(Window* window, std::string_view text)
{
    for (char c : text) {
        InputEvent e = makeEvent(InputEvent::Kind::Text, window);
        e.text = c;
        push(e);
    }
    return *this;
}

HeadlessDevice& HeadlessDevice::move(Window* window, Point position, unsigned modifiers)
{
    InputEvent e = mouseEvent(InputEvent::Kind::MouseMove, window, position);
    e.modifiers = modifiers;
    return push(e);
}

HeadlessDevice& HeadlessDevice::press(Window* window, Point position, int button)
{
    InputEvent e = mouseEvent(InputEvent::Kind::ButtonDown, window, position);
    e.button = button;
    return push(e);
}

HeadlessDevice& HeadlessDevice::release(Window* window, Point position, int button)
{
    InputEvent e = mouseEvent(InputEvent::Kind::ButtonUp, window, position);
    e.button = button;
    return push(e);
}

// Three separate steps with the default button and no modifiers; the move comes first, so the
// window sees the pointer arrive before the button goes down.
HeadlessDevice& HeadlessDevice::click(Window* window, Point position)
{
    move(window, position);
    press(window, position);
    return release(window, position);
}

HeadlessDevice& HeadlessDevice::wheel(Window* window, Point position, int notches)
{
    InputEvent e = mouseEvent(InputEvent::Kind::Wheel, window, position);
    e.notches = notches;
    return push(e);
}

HeadlessDevice& HeadlessDevice::close(Window* window) { return push(makeEvent(InputEvent::Kind::Close, window)); }

HeadlessDevice& HeadlessDevice::activate(Window* window)
{
    return push(makeEvent(InputEvent::Kind::Activated, window));
}

HeadlessDevice& HeadlessDevice::vanish(Window* window) { return push(makeEvent(InputEvent::Kind::Vanished, window)); }

HeadlessDevice& HeadlessDevice::resize(Window* window, Size surface)
{
    InputEvent event = makeEvent(InputEvent::Kind::Resized, window);
    event.size = surface;
    return push(event);
}

// Belongs to the session and not to one window, hence the null window.
HeadlessDevice& HeadlessDevice::quit() { return push(makeEvent(InputEvent::Kind::Quit, nullptr)); }

HeadlessDevice& HeadlessDevice::wait(std::uint64_t ms)
{
    // The missing event is what makes this an idle step. Even wait(0) takes a place in the script
    // and holds back the input queued after it.
    script_.push_back({std::nullopt, ms, {}});
    return *this;
}

HeadlessDevice& HeadlessDevice::call(std::function<void()> f)
{
    script_.push_back({std::nullopt, 0, std::move(f)});
    return *this;
}

std::optional<InputEvent> HeadlessDevice::pollInput()
{
    // Returns nothing in two cases: the script is at its end, or a wait or call is next and must
    // run before later input is seen.
    if (script_.empty() || !script_.front().event) {
        return std::nullopt;
    }
    // Copied before pop_front(), which destroys the step that holds it.
    const InputEvent event = *script_.front().event;
    script_.pop_front();
    // The pointer moves when an event is handed out, not when it is scripted, so pointer() agrees
    // with what the program has received so far. Keys and text leave it alone.
    if (event.kind == InputEvent::Kind::MouseMove || event.kind == InputEvent::Kind::ButtonDown
        || event.kind == InputEvent::Kind::ButtonUp || event.kind == InputEvent::Kind::Wheel) {
        pointer_ = event.position;
        pointerWindow_ = event.window;
    }
    return event;
}

bool HeadlessDevice::runIdleStep()
{
    if (script_.empty() || script_.front().event) {
        return false;
    }
    // Taken off the script before the call runs: the call may queue more steps or enter a loop
    // that polls this device, and must not meet its own step again.
    Step step = std::move(script_.front());
    script_.pop_front();
    now_ += step.advanceMs;
    if (step.call) {
        step.call();
    }
    return true;
}

// The deadline is ignored, as waiting moves no time by itself. With an event in front,
// runIdleStep() does nothing and this returns, so that the caller can poll. Running the last step
// also counts as progress; the throw comes at the next wait, if nothing was queued meanwhile.
void HeadlessDevice::waitForInput(std::optional<std::uint64_t> deadlineMs)
{
    (void)deadlineMs;
    if (!runIdleStep() && script_.empty()) {
        throw HeadlessStarved("a modal loop is waiting for input and the test has none left to give");
    }
}

void HeadlessDevice::windowCreated(Window& window) { shown_[&window] = false; }

void HeadlessDevice::windowDestroyed(Window& window)
{
    // These maps are keyed by address, so an entry left behind would be taken for that of a later
    // window at the same address.
    frames_.erase(&window);
    scaled_.erase(&window);
    backdrops_.erase(&window);
    shown_.erase(&window);
    if (pointerWindow_ == &window) {
        pointerWindow_ = nullptr;
    }
    if (lastRaised_ == &window) {
        lastRaised_ = nullptr;
    }
}

void HeadlessDevice::windowShown(Window& window, bool shown) { shown_[&window] = shown; }

void HeadlessDevice::present(Window& window, const Bitmap& frame, Rect dirty)
{
    ++presents_;
    // Records the area as the caller gave it, clipped to the frame, even when the whole frame is
    // copied below.
    presented_.push_back({&window, intersect(dirty, frame.bounds())});
    if (keepFrames_) {
        kept_.push_back(frame.clone());
    }
    Bitmap& copy = frames_[&window];
    bool whole = false;
    // A change of size or scale leaves no earlier pixels to compare with, so a fresh copy is made
    // and the whole frame counts as changed.
    if (copy.size() != frame.size() || copy.scale() != frame.scale()) {
        copy = Bitmap(frame.width(), frame.height(), frame.scale());
        whole = true;
    }
    dirty = whole ? frame.bounds() : intersect(dirty, frame.bounds());
    const int k = frame.scale();
    // From units to pixels: at k = 2 the area 10, 5, 20, 15 becomes 20, 10, 40, 30.
    const Rect pixels{dirty.left * k, dirty.top * k, dirty.right * k, dirty.bottom * k};
    // As the screen does: only what changed is magnified.
    changes_.copy(frame.row(0), frame.pixelWidth(), copy.row(0), copy.pixelWidth(), pixels, whole);
    if (const auto it = scaled_.find(&window); it != scaled_.end()) {
        Scaled& scaled = it->second;
        // Also true for the first frame after showScaled() on a window that had none, as its
        // geometry is still the empty one. The picture's place may change with the fit, so margins
        // and picture are both drawn anew, and the bands are not needed.
        if (scaled.scaler.geometry().source() != frame.size() || scaled.scaler.pixelScale() != k) {
            scaled.scaler.setGeometry(FitGeometry(frame.size(), scaled.screen.size()), k);
            scaled.scaler.fillMargins(scaled.backdrop, scaled.screen.row(0), scaled.screen.pixelWidth());
            scaled.scaler.scale(frame, frame.pixelBounds(), scaled.screen.row(0), scaled.screen.pixelWidth());
            return;
        }
        for (const Rect& band : changes_.bands()) {
            scaled.scaler.scale(frame, band, scaled.screen.row(0), scaled.screen.pixelWidth());
        }
    }
}

void HeadlessDevice::showScaled(const Window* window, Size size)
{
    Scaled& scaled = scaled_[window];
    scaled.screen = Bitmap(size.width, size.height);
    // The colour may have been set before the window was scaled; setBackdrop() keeps it in
    // backdrops_ for this.
    if (const auto it = backdrops_.find(window); it != backdrops_.end()) {
        scaled.backdrop = it->second;
    }
    scaled.scaler.setGeometry(FitGeometry());  // fitted at the next frame
    // A window that has already presented gets its screen filled now, without waiting for another
    // frame.
    if (const Bitmap* last = frame(window)) {
        scaled.scaler.setGeometry(FitGeometry(last->size(), size), last->scale());
        scaled.scaler.fillMargins(scaled.backdrop, scaled.screen.row(0), scaled.screen.pixelWidth());
        scaled.scaler.scale(*last, last->pixelBounds(), scaled.screen.row(0), scaled.screen.pixelWidth());
    }
}

const Bitmap* HeadlessDevice::screen(const Window* window) const
{
    const auto it = scaled_.find(window);
    // Points into the map entry, so it holds until the window is destroyed; later frames draw into
    // the same bitmap.
    return it == scaled_.end() ? nullptr : &it->second.screen;
}

Point HeadlessDevice::toFrame(const Window* window, Point onScreen) const
{
    const auto it = scaled_.find(window);
    // A window that is not scaled shows its frame one to one, so the point is returned unchanged.
    return it == scaled_.end() ? onScreen : it->second.scaler.geometry().toSource(onScreen);
}

void HeadlessDevice::setBackdrop(Window& window, ColorRef colour)
{
    // Stored for a later showScaled() and, if the window is scaled already, in its entry too.
    // Nothing is painted here: the colour shows when the margins are next filled.
    backdrops_[&window] = toPixel(colour);
    if (const auto it = scaled_.find(&window); it != scaled_.end()) {
        it->second.backdrop = toPixel(colour);
    }
}

// Takes effect at once and queues no MouseMove; the next mouse event polled overrides it.
void HeadlessDevice::setCursorPos(Window& window, Point position)
{
    pointer_ = position;
    pointerWindow_ = &window;
}

void HeadlessDevice::messageBoxShown(const std::string& text, const std::string& caption, unsigned style)
{
    messageBoxes_.push_back({text, caption, style});
}

// Null until the window's first present. The bitmap is updated in place by later ones, so a test
// that compares two frames needs a clone or keepFrames().
const Bitmap* HeadlessDevice::frame(const Window* window) const
{
    const auto it = frames_.find(window);
    return it == frames_.end() ? nullptr : &it->second;
}

bool HeadlessDevice::shown(const Window* window) const
{
    const auto it = shown_.find(window);
    // A window never registered, or already destroyed, counts as hidden.
    return it != shown_.end() && it->second;
}

}  // namespace platform
