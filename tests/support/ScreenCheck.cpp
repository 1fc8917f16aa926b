// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ScreenCheck.h"

#include "display/Board.h"
#include "display/PauseScreen.h"
#include "display/StatusLine.h"
#include "platform/dialogs/Dialog.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/menus/MenuSystem.h"
#include "platform/ui/WindowSystem.h"
#include "shell/HintMarks.h"
#include "shell/KeyboardMark.h"
#include "shell/Shell.h"

#include <algorithm>
#include <sstream>
#include <tuple>

namespace kovani::test {

using namespace platform;

namespace {

// Copies the pixels of `from` into `to`, reusing its memory when the sizes
// agree.
void copyInto(Bitmap& to, const Bitmap& from)
{
    if (to.size() != from.size()) {
        to = from.clone();
        return;
    }
    std::copy(from.pixels().begin(), from.pixels().end(), to.pixels().begin());
}

// The smallest rectangle holding every pixel within `within` in which the
// two frames (of one size) differ; empty when they agree there.
Rect differingRegion(const Bitmap& a, const Bitmap& b, Rect within)
{
    within = intersect(within, a.bounds());
    Rect region;
    for (int y = within.top; y < within.bottom; ++y) {
        const Pixel* p = a.row(y);
        const Pixel* q = b.row(y);
        if (std::equal(p + within.left, p + within.right, q + within.left)) {
            continue;
        }
        int left = within.left;
        while (p[left] == q[left]) {
            ++left;
        }
        int right = within.right;
        while (p[right - 1] == q[right - 1]) {
            --right;
        }
        region = unite(region, Rect{left, y, right, y + 1});
    }
    return region;
}

// Joins the rectangles that overlap or touch until none do, so that no
// pixel is painted and compared twice.
void mergeOverlapping(std::vector<Rect>& rects)
{
    std::erase_if(rects, [](const Rect& r) { return r.empty(); });
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const Rect grown{rects[i].left - 1, rects[i].top - 1, rects[i].right + 1, rects[i].bottom + 1};
                if (!intersect(grown, rects[j]).empty()) {
                    rects[i] = unite(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
}

// Draws `image` (whole, from its top-left) at `at` of a device context.
void drawImage(DeviceContext& dc, Point at, const Bitmap& image)
{
    DeviceContext source = DeviceContext::memory();
    source.selectBitmap(const_cast<Bitmap*>(&image));
    dc.bitBlt(at.x, at.y, image.width(), image.height(), source, 0, 0, Rop::SrcCopy);
    source.selectBitmap(nullptr);
}

}  // namespace

std::string ScreenMismatch::describe() const
{
    std::ostringstream text;
    text << count << " pixels differ from " << against << ", the first at " << first.x << "," << first.y
         << ", all within " << region.left << "," << region.top << " to " << region.right << "," << region.bottom
         << " (" << region.width() << " x " << region.height() << ", client coordinates)";
    if (!allowances.empty()) {
        text << "; allowed for: " << allowances;
    }
    return text.str();
}

bool modalUp(const Shell& shell)
{
    const auto& system = ui();
    const Window* main = shell.mainWindow();
    const Window* active = system.activeWindow();
    if (active != nullptr && active != main && active->windowClass().name == kDialogClassName) {
        return true;
    }
    if (!system.isWindow(main)) {
        return false;
    }
    return std::any_of(main->children().begin(), main->children().end(), [](const Window* child) {
        return child->visible() && child->windowClass().name == kMenuPopupClass;
    });
}

ScreenCheck::Drawn ScreenCheck::drawnFrom(Shell& shell)
{
    Drawn drawn{Depth::Board, shell.mainWindow(), shell.state(), shell.settings(), shell.pauseScreen().pauseBlink(),
                shell.sprite().created()};
    // What only the input handling, the clock's counters and the captions
    // keep, which no picture shows; the pointer counts while it carries the
    // sprite.
    GameState& s = drawn.state;
    s.lastPointer = {};
    s.carrying = s.keyCarry = s.cursorInColumns = s.cursorColumn = s.cursorSlot = 0;
    s.dropColumn = s.dropFoundation = s.autoMoveResult = 0;
    s.penaltyTicks = s.secondTicks = s.animationTicks = s.animationHold = 0;
    s.gameFilePath.clear();
    s.windowTitle = {};
    s.pausedCaption = {};
    if (s.dragCard == 0 || s.spriteShown == 0) {
        s.pointer = {};
    }
    return drawn;
}

bool ScreenCheck::same(const Drawn& a, const Drawn& b)
{
    const auto settings = [](const Settings& x) {
        return std::tie(x.backgroundColour, x.AutoDeal, x.TimedGame, x.StatusBar, x.Beep, x.Deck);
    };
    return a.window == b.window && a.state == b.state && settings(a.settings) == settings(b.settings)
        && a.pauseBlink == b.pauseBlink && a.spriteMade == b.spriteMade;
}

bool ScreenCheck::worthComparing(Shell& shell, HeadlessDevice& device, Depth depth)
{
    compared_ = false;
    unchanged_ = false;
    regions_.clear();
    const auto& system = ui();
    const Window* main = shell.mainWindow();
    if (!system.isWindow(main) || !main->visible() || device.frame(main) == nullptr || modalUp(shell)) {
        return false;
    }
    // What was put on the screen since the last comparison, in client
    // coordinates.
    bool anything = false;
    for (const HeadlessDevice::Presented& p : device.presented()) {
        if (p.window == main) {
            anything = true;
            regions_.push_back(p.area.translated(Point{} - main->clientArea().topLeft()));
        }
    }
    Drawn drawn = drawnFrom(shell);
    drawn.depth = depth;
    device.forgetPresented();
    // A comparison of the board alone says nothing of the status line: only
    // one as deep stands for this one.
    std::optional<Drawn> before = std::move(lastCompared_);
    lastCompared_ = std::move(drawn);
    if (!anything && before && before->depth >= depth && same(*before, *lastCompared_)) {
        unchanged_ = true;  // the same screen of the same state
        lastCompared_ = std::move(before);
        return false;
    }
    compared_ = true;
    if (depth == Depth::Repaint || !before) {
        regions_.assign(1, main->clientRect());
    } else {
        addChangedBoard(*before, *lastCompared_, main->clientRect());
    }
    return true;
}

void ScreenCheck::addChangedBoard(const Drawn& before, const Drawn& now, Rect whole)
{
    const GameState& a = before.state;
    const GameState& b = now.state;
    const auto settings = [](const Settings& x) { return std::tie(x.backgroundColour, x.StatusBar, x.Deck); };
    if (before.window != now.window || settings(before.settings) != settings(now.settings) || a.paused != b.paused
        || before.pauseBlink != now.pauseBlink) {
        regions_.assign(1, whole);
        return;
    }
    const auto card = [](const CardRecord& r) { return Rect::ofSize(r.x, r.y, kCardSize, kCardSize); };
    bool topRow = a.stockEmpty != b.stockEmpty || a.stockX != b.stockX || a.stockY != b.stockY
               || a.animationFrame != b.animationFrame;
    for (int f = 0; f < kFoundationCount; ++f) {
        topRow = topRow || a.foundationTop(f) != b.foundationTop(f);
    }
    for (const GameState* s : {&a, &b}) {
        if (topRow) {
            regions_.push_back({columnXOf(0), kTopRowY, s->stockX + kCardSize, kTopRowY + kCardSize});
        }
        // Carried cards show at the pointer, and their place shows the card
        // beneath them whole.
        if (s->dragCard != 0 && s->spriteShown != 0 && s->dragHeight != 0) {
            const CardRecord& lifted = s->cards[s->dragCard];
            regions_.push_back(Rect::ofSize(lifted.x, lifted.y - kCardSize, kCardSize, s->dragHeight + kCardSize));
            regions_.push_back(Rect::ofSize(s->pointer.x - s->grabOffset.x, s->pointer.y - s->grabOffset.y, kCardSize,
                                            s->dragHeight));
        }
    }
    // A card that moved or turned shows anew at both its places; so does
    // every card of a column whose order changed.
    for (int k = 1; k <= kCardCount; ++k) {
        if (!(a.cards[k] == b.cards[k])) {
            regions_.push_back(card(a.cards[k]));
            regions_.push_back(card(b.cards[k]));
        }
    }
    for (int i = 0; i < kColumnCount; ++i) {
        if (!(a.columns[i] == b.columns[i])) {
            for (const GameState* s : {&a, &b}) {
                for (int slot = 1; slot <= s->columns[i].count; ++slot) {
                    regions_.push_back(card(s->cards[s->columns[i].slots[slot]]));
                }
            }
        }
    }
}

std::optional<ScreenMismatch> ScreenCheck::compare(Shell& shell, HeadlessDevice& device)
{
    if (!worthComparing(shell, device, Depth::Repaint)) {
        return std::nullopt;
    }
    auto& system = ui();
    Window* main = shell.mainWindow();
    Window* status = shell.statusWindow();
    const GameState& state = shell.state();
    const Settings& settings = shell.settings();
    const Point origin = main->clientArea().topLeft();
    copyInto(statusSurface_, status->surface());

    // The status line as the next tick draws it: between ticks it may lag.
    // A note (a hint, the solver's verdict) holds the line, and no tick
    // draws over it.
    if (shell.note().empty()) {
        StatusLine::drawStatusText(status, settings.TimedGame != 0, state, settings);
    }
    copyInto(shown_, *device.frame(main));
    system.invalidateRect(main, nullptr, true);
    system.updateWindow(main);
    const Bitmap& repainted = *device.frame(main);

    // Mostly the two agree at once; the rest is looked at more closely.
    const Rect differing = differingRegion(shown_, repainted, shown_.bounds());
    std::optional<ScreenMismatch> mismatch;
    if (!differing.empty()) {
        mismatch = allowFor(shell, shown_, repainted, differing, shown_.bounds());
        if (mismatch) {
            mismatch->against = "a full repaint";
        }
        // The screen as it was where the repaint changed it (the rest of
        // what the main window shows is the same), so that the game goes on
        // exactly as if nobody had looked. What lies under the status strip
        // is hidden; it keeps what the repaint put there.
        const Rect strip = status->visible() ? status->rect().translated(origin) : Rect{};
        Bitmap& surface = main->surface();
        for (int y = differing.top; y < differing.bottom; ++y) {
            const auto copyRow = [&](int left, int right) {
                if (left < right) {
                    std::copy(shown_.row(y) + left, shown_.row(y) + right, surface.row(y) + left);
                }
            };
            if (y >= strip.top && y < strip.bottom) {
                copyRow(differing.left, std::min(differing.right, strip.left));
                copyRow(std::max(differing.left, strip.right), differing.right);
            } else {
                copyRow(differing.left, differing.right);
            }
        }
        system.presentArea(*main, differing);  // a top-level window's surface is its frame
    }
    copyInto(status->surface(), statusSurface_);
    system.presentArea(*status, status->surface().bounds());
    device.forgetPresented();
    if (mismatch) {
        lastCompared_.reset();  // a wrong screen is looked at again, however long it stays
    }
    return mismatch;
}

std::optional<ScreenMismatch> ScreenCheck::compareBoard(Shell& shell, HeadlessDevice& device)
{
    if (!worthComparing(shell, device, Depth::Board)) {
        return std::nullopt;
    }
    Window* main = shell.mainWindow();
    const GameState& state = shell.state();
    const Settings& settings = shell.settings();
    const Point origin = main->clientArea().topLeft();
    const Bitmap& shown = *device.frame(main);
    if (board_.size() != shown.size()) {
        board_ = Bitmap(shown.width(), shown.height());
    }

    // The board as the main window's paint draws it, where it may have
    // changed since the last comparison: the background, and unless the
    // game is paused the top row and the columns.
    const Rect uncovered = uncoveredClient(shell);
    mergeOverlapping(regions_);
    for (const Rect& region : regions_) {
        const Rect part = intersect(region, uncovered);
        if (part.empty()) {
            continue;
        }
        const Rect inFrame = part.translated(origin);
        {
            DeviceContext dc(board_, origin, inFrame);
            fillBackground(dc, part, settings);
            if (state.paused == 0) {
                for (const TopRowImage& image : topRowImages(state, settings)) {
                    shell.images().drawBitmapToDC(dc, image.x, image.y, image.bitmapId);
                }
                drawColumns(dc, state, shell.images());
            }
        }
        const Rect differing = differingRegion(shown, board_, inFrame);
        if (differing.empty()) {
            continue;
        }
        if (std::optional<ScreenMismatch> mismatch = allowFor(shell, shown, board_, differing, inFrame)) {
            mismatch->against = "the board painted off the screen";
            lastCompared_.reset();  // a wrong screen is looked at again, however long it stays
            copyInto(shown_, shown);
            return mismatch;
        }
    }
    return std::nullopt;
}

Rect ScreenCheck::uncoveredClient(Shell& shell)
{
    Rect uncovered = shell.mainWindow()->clientRect();
    if (shell.statusWindow()->visible()) {
        uncovered.bottom = std::min(uncovered.bottom, shell.statusWindow()->rect().top);
    }
    return uncovered;
}

std::optional<ScreenMismatch> ScreenCheck::allowFor(Shell& shell, const Bitmap& shown, const Bitmap& repainted,
                                                    Rect differing, Rect within)
{
    const GameState& state = shell.state();
    const Settings& settings = shell.settings();
    Window* main = shell.mainWindow();
    const Point origin = main->clientArea().topLeft();

    // The expected frame is the repaint's, over the rows that matter: those
    // that differ and those an allowance draws on.
    Rect rows = differing;
    const auto needRows = [&](Rect clientPart) { rows = unite(rows, clientPart.translated(origin)); };
    const int back = settings.backId();
    const int last = lastAnimationFrame(back);
    const Rect stock = Rect::ofSize(state.stockX, state.stockY, kCardSize, kCardSize);
    const bool stockMayAnimate =
        state.stockEmpty == 0 && last >= 0 && state.animationFrame >= 1 && state.animationFrame - 1 <= last;
    const Rect band = PauseScreen::pauseBand(main->clientRect());
    const bool pauseWordMayShow = state.paused != 0 && shell.pauseScreen().pauseBlink() == 1;
    const DragSprite& sprite = shell.sprite();
    const bool carried = state.dragCard != 0 && sprite.created() && state.spriteShown != 0;
    Rect home;
    Point spriteAt;
    if (carried) {
        const CardRecord& lifted = state.cards[state.dragCard];
        home = Rect::ofSize(lifted.x, lifted.y, kCardSize, sprite.dragImage().height());
        spriteAt = {static_cast<std::int16_t>(state.pointer.x - state.grabOffset.x),
                    static_cast<std::int16_t>(state.pointer.y - state.grabOffset.y)};
        needRows(home);
        needRows(Rect::ofSize(spriteAt.x, spriteAt.y, kCardSize, home.height()));
    }
    const CarryMarks& marks = shell.carryMarks();
    for (const Rect& card : marks.marked()) {
        needRows(carryMarkArea(card));
    }
    const std::optional<Rect>& keyboardMark = shell.keyboardMark();
    if (keyboardMark && state.paused == 0) {
        needRows(markedArea(*keyboardMark));
    }
    if (stockMayAnimate) {
        needRows(stock);
    }
    if (pauseWordMayShow) {
        needRows(band);
    }
    rows = intersect(Rect{within.left, rows.top, within.right, rows.bottom}, within);
    if (expected_.size() != repainted.size()) {
        expected_ = Bitmap(repainted.width(), repainted.height());
    }

    // What the repaint rightly draws otherwise goes into the expected frame,
    // over the main window's client area as far as the status strip leaves
    // it uncovered. The stock and the pause band may show either picture:
    // each choice is tried, the carried cards always on top.
    const Rect uncovered = uncoveredClient(shell);
    const int frameId = back * 10 + state.animationFrame - 1;
    const auto attempt = [&](bool stockFrame, bool pauseWord) {
        for (int y = rows.top; y < rows.bottom; ++y) {
            std::copy(repainted.row(y) + rows.left, repainted.row(y) + rows.right, expected_.row(y) + rows.left);
        }
        DeviceContext dc(expected_, origin, uncovered.translated(origin));
        ScreenMismatch mismatch;
        const auto allow = [&mismatch](const std::string& what) {
            mismatch.allowances += mismatch.allowances.empty() ? what : "; " + what;
        };
        if (stockFrame) {
            if (const Bitmap* image = shell.images().bitmap(frameId)) {
                drawImage(dc, stock.topLeft(), *image);
            }
            allow("the stock's animation frame " + std::to_string(frameId));
        }
        if (pauseWord) {
            PauseScreen::drawPausedWord(dc, band);
            allow("the word of the pause screen");
        }
        if (carried) {
            // The place the cards were lifted from shows the board without
            // them: background, with the card beneath them whole again.
            fillBackground(dc, home, settings);
            const Column& column = state.columns[state.sourceColumn];
            const int below = state.sourceSlot - 1;
            if (below >= 1 && below <= column.count) {
                const CardRecord& beneath = state.cards[column.slots[below]];
                const Bitmap* image = isFaceDown(beneath.face) ? shell.images().bitmap(beneath.face)
                                                               : shell.images().face(beneath.face);
                if (image != nullptr) {
                    DeviceContext part(expected_, origin, intersect(home, uncovered).translated(origin));
                    drawImage(part, {beneath.x, beneath.y}, *image);
                }
            }
        }
        if (keyboardMark && state.paused == 0) {
            drawKeyboardMark(dc, *keyboardMark);
            allow("the mark of the keyboard's place");
        }
        if (carried && marks.shown()) {
            marks.paint(dc);
            allow("the marks of " + std::to_string(marks.marked().size()) + " places the carried cards may go");
        }
        if (carried) {
            drawImage(dc, spriteAt, sprite.dragImage());
            allow("the carried cards at " + std::to_string(spriteAt.x) + "," + std::to_string(spriteAt.y));
        }
        for (int y = rows.top; y < rows.bottom; ++y) {
            const Pixel* a = shown.row(y);
            const Pixel* b = expected_.row(y);
            if (std::equal(a + rows.left, a + rows.right, b + rows.left)) {
                continue;
            }
            for (int x = rows.left; x < rows.right; ++x) {
                if (a[x] != b[x]) {
                    const Point p = Point{x, y} - origin;
                    if (mismatch.count++ == 0) {
                        mismatch.first = p;
                    }
                    mismatch.region = unite(mismatch.region, Rect::ofSize(p.x, p.y, 1, 1));
                }
            }
        }
        return mismatch;
    };

    std::optional<ScreenMismatch> fewest;
    bool fewestStockFrame = false;
    bool fewestPauseWord = false;
    for (const bool stockFrame : {false, true}) {
        for (const bool pauseWord : {false, true}) {
            if ((stockFrame && !stockMayAnimate) || (pauseWord && !pauseWordMayShow)) {
                continue;
            }
            ScreenMismatch mismatch = attempt(stockFrame, pauseWord);
            if (mismatch.count == 0) {
                return std::nullopt;
            }
            if (!fewest || mismatch.count < fewest->count) {
                fewest = std::move(mismatch);
                fewestStockFrame = stockFrame;
                fewestPauseWord = pauseWord;
            }
        }
    }
    // The pictures show the closest expectation, and the screen outside
    // what was compared.
    (void)attempt(fewestStockFrame, fewestPauseWord);
    for (int y = 0; y < expected_.height(); ++y) {
        for (int x = 0; x < expected_.width(); ++x) {
            if (!rows.contains({x, y})) {
                expected_.row(y)[x] = within.contains({x, y}) ? repainted.row(y)[x] : shown.row(y)[x];
            }
        }
    }
    return fewest;
}

}  // namespace kovani::test
