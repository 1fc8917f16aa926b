// SPDX-License-Identifier: GPL-3.0-or-later
// The help window driven through the headless device: help requests by
// keyword, refusals, the page on using help, closing, links, Back and
// scrolling, checked on the window's pixels where it matters.

#include "platform/headless/HeadlessDevice.h"
#include "platform/helpviewer/HelpViewer.h"
#include "platform/helpviewer/WinHelp.h"
#include "platform/ui/SystemColours.h"
#include "platform/ui/WindowSystem.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

// Opens the help window through winHelp, as a program would, and then drives it with queued keys,
// clicks, wheel turns and the device's clock. There is at most one help window, found again
// through HelpViewer::find(), and it keeps its topic, history and scroll position from one request
// to the next, so later steps of a test build on earlier ones. help() makes a request and play()
// runs the queued input; both pump until idle, so what follows sees a painted window.
std::string gameHelpFile()
{
    // Tests may run from any directory; without the variable the current one is taken as the root
    // of the sources.
    const char* source = std::getenv("KOVANI_SOURCE_DIR");
    return (std::filesystem::path(source == nullptr ? "." : source) / "resources" / "help" / "kovani.hlp").string();
}

// A window system with one window standing in for the game, which the help requests name as their
// owner.
class HelpViewerTest : public ::testing::Test {
protected:
    HelpViewerTest()
    {
        auto device = std::make_unique<HeadlessDevice>();
        // The plain pointer is taken before the device is moved into the window system, which owns
        // it from then on.
        device_ = device.get();
        system_ = std::make_unique<WindowSystem>(std::move(device));
        WindowClass c;
        c.name = "HelpTestOwner";
        c.proc = [](Window* w, unsigned m, WParam wp, LParam lp) { return ui().defWindowProc(w, m, wp, lp); };
        c.background = colours::kWindow;
        EXPECT_TRUE(system_->registerClass(std::move(c)));
        CreateParams p;
        p.className = "HelpTestOwner";
        p.text = "Kovani";
        p.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        p.x = 40;
        p.y = 40;
        // The expected places of the help window are worked out from this width: 40 + 675 puts the
        // right edge at 715.
        p.width = 675;
        p.height = 600;
        owner_ = system_->createWindow(p);
        // An ASSERT cannot be used in a constructor, because it returns a value.
        EXPECT_NE(owner_, nullptr);
    }

    // An empty keyword goes with the commands that need none. The pump lets the window show and
    // paint itself, or go away after HELP_QUIT.
    int help(std::string_view keyword, unsigned command = HELP_KEY)
    {
        const int result = winHelp(owner_, gameHelpFile(), command, keyword);
        system_->pumpUntilIdle();
        return result;
    }

    // Looked up at each call and not kept, because the viewer ends with its window and a later
    // request makes a new one.
    [[nodiscard]] HelpViewer* viewer() const { return HelpViewer::of(HelpViewer::find()); }
    [[nodiscard]] std::string topicId() const
    {
        // With no viewer or no topic this gives a text that matches no id, so a comparison fails
        // readably instead of crashing.
        return viewer() != nullptr && viewer()->topic() != nullptr ? viewer()->topic()->id : "(none)";
    }

    void play()
    {
        system_->pumpUntilIdle();
        // Input that was never taken would make the checks after it meaningless. The ASSERT leaves
        // only this function, so the test itself goes on.
        ASSERT_TRUE(device_->scriptEmpty());
    }

    HeadlessDevice* device_ = nullptr;
    std::unique_ptr<WindowSystem> system_;
    Window* owner_ = nullptr;
};

TEST_F(HelpViewerTest, OpensAtEachOfTheGamesKeywordsInOneWindow)
{
    struct Case {
        std::string_view keyword;
        std::string_view topic;
        std::string_view caption;
    };
    // The order matters: the requests build up the history that the end of the test walks back
    // through.
    const Case cases[] = {
        {"Index", "index", "Kovani Help Index - Kovani Help"},
        {"How to play Kovani", "how-to-play", "How to play Kovani - Kovani Help"},
        {"Keyboard commands", "keyboard", "Keyboard commands - Kovani Help"},
        {"Preference", "preference", "Preference - Kovani Help"},
    };
    Window* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_NE(help(c.keyword), 0);
        Window* window = HelpViewer::find();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(topicId(), c.topic);
        EXPECT_EQ(window->text(), c.caption);
        EXPECT_TRUE(device_->shown(window));
        EXPECT_EQ(system_->activeWindow(), window);
        // Not owned by the game's window, so it stays open beside it.
        EXPECT_EQ(window->owner(), nullptr);
        // Only the first request places the window; it opens clear of the game's right edge, and
        // the later ones reuse it.
        if (first == nullptr) {
            first = window;
            EXPECT_GE(window->rect().left, owner_->rect().right);
        }
        EXPECT_EQ(window, first);
        ASSERT_NE(device_->frame(window), nullptr);
        // The player goes back to the game; the next request raises help.
        device_->click(owner_, {300, 300});
        // With the game active again, the next request has to bring help to the front by itself.
        play();
        EXPECT_EQ(system_->activeWindow(), owner_);
    }
    EXPECT_TRUE(device_->messageBoxes().empty());

    // Each request after the first put the topic before it on the history.
    for (const std::string_view previous : {"keyboard", "how-to-play", "index"}) {
        viewer()->goBack();
        EXPECT_EQ(topicId(), previous);
    }
    // Four topics make three steps back, and the first has nothing before it.
    EXPECT_FALSE(viewer()->canGoBack());
}

// Beside the game when the desktop has room: on the right wherever it fits
// there whole, else on the side with more room; else where it covers the
// least of the game; on the game's own desktop and never off it.
TEST_F(HelpViewerTest, OpensBesideTheGameOnTheGamesDesktop)
{
    struct Case {
        Rect desktop;
        Point game;
        Point help;
        int width;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, {40, 40}, {723, 40}, 480},
        {{0, 0, 1024, 768}, {40, 40}, {544, 40}, 480},
        {{0, 0, 1024, 768}, {300, 500}, {300, 52}, 480},    // above the game, covering none of it
        {{0, 0, 1920, 1080}, {1200, 40}, {712, 40}, 480},   // left, where the right has no room
        {{0, 0, 1920, 1080}, {700, 40}, {1383, 40}, 480},   // right, whole there, though the left has more room
        {{0, 0, 1920, 1080}, {757, 40}, {1440, 40}, 480},   // right, just whole there, to the desktop's edge
        {{0, 0, 1055, 590}, {22, 0}, {705, 0}, 350},        // narrower beside a game made larger
        {{0, 0, 400, 300}, {0, 0}, {0, 0}, 480},
        {{1920, 0, 3840, 1080}, {1960, 900}, {2643, 640}, 480},
        {{-1280, 0, 0, 1024}, {-1200, 10}, {-517, 10}, 480},
    };
    for (const Case& c : cases) {
        device_->setDesktopArea(c.desktop);
        system_->moveWindow(owner_, c.game.x, c.game.y, 675, 600, false);
        ASSERT_NE(help("Index"), 0);
        const Window* window = HelpViewer::find();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->rect().topLeft(), c.help) << "game at " << c.game.x << "," << c.game.y;
        EXPECT_EQ(window->rect().width(), c.width) << "game at " << c.game.x << "," << c.game.y;
        help("", HELP_QUIT);
        ASSERT_EQ(HelpViewer::find(), nullptr);
    }
}

// With no room beside the game, help opens over the part of the game that
// the game names (the empty part of its board), from its top, as large as
// it holds and at least half its first height, on the desktop; beside the
// game where there is room, whatever the game names.
TEST_F(HelpViewerTest, WithNoRoomBesideItOpensOverThePartTheGameNames)
{
    struct Case {
        Rect desktop;
        std::optional<Rect> free;  // in the game's surface
        Rect help;
    };
    // The game at (0, 0), 675 x 600 with its caption: its surface lies
    // 20 units down.
    const Case cases[] = {
        {{0, 0, 800, 700}, Rect{0, 300, 675, 560}, Rect::ofSize(97, 320, 480, 260)},
        {{0, 0, 800, 700}, Rect{0, 450, 675, 560}, Rect::ofSize(97, 470, 480, 220)},  // at least half as high
        {{0, 0, 800, 600}, Rect{0, 450, 675, 560}, Rect::ofSize(97, 380, 480, 220)},  // kept on the desktop
        {{0, 0, 800, 700}, Rect{100, 300, 400, 560}, Rect::ofSize(100, 320, 300, 260)},
        {{0, 0, 800, 700}, std::nullopt, Rect::ofSize(320, 0, 480, 440)},               // the least of the game
        {{0, 0, 1920, 1080}, Rect{0, 300, 675, 560}, Rect::ofSize(683, 0, 480, 440)},    // room beside it
    };
    for (const Case& c : cases) {
        device_->setDesktopArea(c.desktop);
        system_->moveWindow(owner_, 0, 0, 675, 600, false);
        std::vector<Window*> asked;
        HelpViewer::setFreeArea([&](Window* game) {
            asked.push_back(game);
            return c.free;
        });
        ASSERT_NE(help("Index"), 0);
        const Window* window = HelpViewer::find();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->rect(), c.help) << c.desktop.right << "x" << c.desktop.bottom;
        if (c.desktop.right < 1920) {
            EXPECT_EQ(asked, std::vector<Window*>{owner_});
        }
        help("", HELP_QUIT);
    }
    HelpViewer::setFreeArea({});
}

// The player makes the window wider and lower, and maximises it: the page is
// laid out anew at each width, and the scroll bar follows the height.
TEST_F(HelpViewerTest, ANewSizeLaysThePageOutAnew)
{
    ASSERT_NE(help("How to play Kovani"), 0);
    Window* window = HelpViewer::find();
    ASSERT_NE(window, nullptr);
    const int narrowHeight = viewer()->page().height();
    const int narrowLines = static_cast<int>(viewer()->page().lines().size());
    struct Case {
        Size surface;
        bool wider;
    };
    for (const Case c : {Case{{900, 300}, true}, Case{{1920, 1041}, true}, Case{{300, 200}, false}}) {
        SCOPED_TRACE(c.surface.width);
        device_->resize(window, c.surface);
        play();
        EXPECT_EQ(window->surface().size(), c.surface);
        EXPECT_EQ(viewer()->pageArea().bottom, c.surface.height);
        EXPECT_EQ(viewer()->pageArea().right + viewer()->scrollBarArea().width(), c.surface.width);
        const int lines = static_cast<int>(viewer()->page().lines().size());
        EXPECT_EQ(lines < narrowLines, c.wider) << lines << " lines";
        EXPECT_EQ(viewer()->scrollMaximum(), std::max(0, viewer()->page().height() - viewer()->pageArea().height()));
        const Bitmap* frame = device_->frame(window);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->size(), c.surface) << "drawn whole at the new size";
    }
    EXPECT_GT(narrowHeight, 0);
}

TEST_F(HelpViewerTest, RefusedRequestsReturnZeroAndTellThePlayerWhy)
{
    const std::filesystem::path broken = std::filesystem::path(std::getenv("HOME")) / "broken.hlp";
    // The temporary stream is closed at the end of the statement, so the whole line is in the file
    // before winHelp reads it.
    std::ofstream(broken) << "this is not a help file\n";
    struct Case {
        std::string file;
        std::string_view keyword;
        // Only the beginning of the message, since what follows may be the system's own wording.
        std::string says;
    };
    const Case cases[] = {
        {"/nonexistent/kovani.hlp", "Index", "Cannot open the help file /nonexistent/kovani.hlp: "},
        {broken.string(), "Index", "Cannot open the help file " + broken.string() + ": line 1"},
        {gameHelpFile(), "No such topic", "There is no help on \"No such topic\""},
        {"", "Index", "Cannot open the help file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " / " + std::string(c.keyword));
        const std::size_t before = device_->messageBoxes().size();
        // The player reads the box and presses Enter.
        device_->call([this] { device_->key(system_->activeWindow(), VK_RETURN); });
        // winHelp does not return until its message box is answered, so the Enter above had to be
        // queued first.
        EXPECT_EQ(winHelp(owner_, c.file, HELP_KEY, c.keyword), 0);
        // An Enter still waiting here would mean that no box came up to take it.
        EXPECT_TRUE(device_->scriptEmpty());
        ASSERT_EQ(device_->messageBoxes().size(), before + 1);
        const RecordedMessageBox& box = device_->messageBoxes().back();
        // rfind from position 0 finds the text only at the very start, so this tests for a prefix.
        EXPECT_EQ(box.text.rfind(c.says, 0), 0u) << box.text;
        EXPECT_EQ(box.caption, "Kovani Help");
        // The style also holds the buttons, so the icon is masked out before it is compared.
        EXPECT_EQ(box.style & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(HelpViewer::find(), nullptr);
    }
    // A command that is not supported is refused without a box, so no Enter is queued for it.
    EXPECT_EQ(winHelp(owner_, gameHelpFile(), 0x0001 /* an index by context number */, ""), 0);
    std::filesystem::remove(broken);
}

TEST_F(HelpViewerTest, ShowsItsOwnPageOnUsingHelpAndClosesOnQuit)
{
    // No file is named: the page on using help comes with the viewer and needs none.
    EXPECT_NE(winHelp(owner_, "", HELP_HELPONHELP, ""), 0);
    system_->pumpUntilIdle();
    EXPECT_EQ(topicId(), "using-help");

    // HELP_QUIT closes it, and answers 1 also when nothing is open.
    EXPECT_EQ(winHelp(owner_, "", HELP_QUIT, ""), 1);
    system_->pumpUntilIdle();
    EXPECT_EQ(HelpViewer::find(), nullptr);
    EXPECT_EQ(winHelp(owner_, "", HELP_QUIT, ""), 1);
    // Quitting help must leave the window that asked for it alone.
    EXPECT_TRUE(system_->isWindow(owner_));
}

TEST_F(HelpViewerTest, EscapeAndTheCloseButtonCloseAndALaterRequestOpensAnew)
{
    ASSERT_NE(help("Index"), 0);
    device_->key(HelpViewer::find(), VK_ESCAPE);
    play();
    EXPECT_EQ(HelpViewer::find(), nullptr);

    // The old window is gone, so this request makes a new one instead of changing the topic of the
    // first.
    ASSERT_NE(help("Keyboard commands"), 0);
    EXPECT_EQ(topicId(), "keyboard");
    EXPECT_FALSE(viewer()->canGoBack());  // a new window starts without history
    device_->close(HelpViewer::find());
    play();
    EXPECT_EQ(HelpViewer::find(), nullptr);
    EXPECT_TRUE(system_->isWindow(owner_));
}

TEST_F(HelpViewerTest, LinksAreFollowedByClickAndByTabAndEnterAndBackReturns)
{
    ASSERT_NE(help("Index"), 0);
    Window* window = HelpViewer::find();
    ASSERT_FALSE(viewer()->page().links().empty());
    // Copied, because following a link replaces the page and its list of links.
    const std::string firstTarget = viewer()->page().links()[0].target;
    // linkRect gives the place in the window, where the mouse input goes. It stays valid for the
    // index later on, as long as that page is shown from its top.
    const Rect link = viewer()->linkRect(0);

    // A press on a link and a release elsewhere does nothing.
    device_->move(window, {link.left + 2, link.top + 2}).press(window, {link.left + 2, link.top + 2});
    // A link is followed only if the button goes down and comes up on it; the release here is near
    // the bottom left corner, away from the link.
    device_->release(window, {5, window->clientRect().bottom - 3});
    play();
    EXPECT_EQ(topicId(), "index");

    device_->click(window, {link.left + 2, link.top + 2});
    play();
    EXPECT_EQ(topicId(), firstTarget);
    EXPECT_TRUE(viewer()->canGoBack());

    // The Back button.
    const Rect back = HelpButtonStrip::buttonRect(HelpButtonStrip::Button::Back);
    device_->click(window, {back.left + 5, back.top + 5});
    play();
    EXPECT_EQ(topicId(), "index");
    EXPECT_FALSE(viewer()->canGoBack());

    // Tab selects the first link, Shift+Tab goes round to the last, Enter
    // follows the selected one, Backspace comes back.
    device_->key(window, VK_TAB);
    play();
    EXPECT_EQ(viewer()->highlightedLink(), 0u);
    const Rect selected = viewer()->linkRect(0);
    // The corner of a link lies outside its letters, so it shows the background of the selection.
    EXPECT_EQ(device_->frame(window)->pixel(selected.left, selected.top), toPixel(colours::kHighlight));
    // Shift counts as held between keyDown and keyUp. From the first link, one step back goes
    // round to the last.
    device_->keyDown(window, VK_SHIFT).key(window, VK_TAB).keyUp(window, VK_SHIFT);
    play();
    const std::size_t last = viewer()->page().links().size() - 1;
    EXPECT_EQ(viewer()->highlightedLink(), last);
    // Read before Enter, which leaves this page.
    const std::string lastTarget = viewer()->page().links()[last].target;
    device_->key(window, VK_RETURN);
    play();
    EXPECT_EQ(topicId(), lastTarget);
    device_->key(window, VK_BACK);
    play();
    EXPECT_EQ(topicId(), "index");

    // The Index button comes back from anywhere.
    device_->click(window, {link.left + 2, link.top + 2});
    const Rect index = HelpButtonStrip::buttonRect(HelpButtonStrip::Button::Index);
    // Queued together with the click on the link, so it reaches the window when the linked topic
    // is already showing.
    device_->click(window, {index.left + 5, index.top + 5});
    play();
    EXPECT_EQ(topicId(), "index");
    // The Index button goes to the index as a new step and does not rewind, so the linked topic is
    // now behind it.
    EXPECT_TRUE(viewer()->canGoBack());
}

// The rows of the page area of a frame, for comparing scrolled pictures.
std::vector<Pixel> rows(const Bitmap& frame, Rect area, int firstRow, int count)
{
    std::vector<Pixel> out;
    // Goes row by row in the frame's coordinates, so two results are comparable only for areas of
    // equal width and the same number of rows.
    for (int y = firstRow; y < firstRow + count; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            out.push_back(frame.pixel(x, y));
        }
    }
    return out;
}

TEST_F(HelpViewerTest, ScrollingMovesThePageAndRepaintsWhatComesIntoView)
{
    ASSERT_NE(help("Index"), 0);
    Window* window = HelpViewer::find();
    // Without something to scroll, every position below would be 0 and prove nothing.
    ASSERT_GT(viewer()->scrollMaximum(), 0) << "the index is expected to be longer than the window";
    const Rect area = viewer()->pageArea();
    const int step = HelpPage::lineStep();
    const std::vector<Pixel> topWhole = rows(*device_->frame(window), area, area.top, area.height());
    // Leaves out the first line, so it has just the rows that must be at the top after one step
    // down.
    const std::vector<Pixel> topBelowFirstLine = rows(*device_->frame(window), area, area.top + step, area.height() - step);

    // Down by one line: what was one line lower is now at the top.
    device_->key(window, VK_DOWN);
    play();
    EXPECT_EQ(viewer()->scrollPosition(), step);
    // The last line of the area is new and was not in the earlier picture, so the comparison stops
    // one step short.
    EXPECT_EQ(rows(*device_->frame(window), area, area.top, area.height() - step), topBelowFirstLine);
    const std::vector<Pixel> scrolled = rows(*device_->frame(window), area, area.top, area.height());

    // Moving pixels must give what painting afresh gives, the strip that
    // came into view included.
    system_->invalidateRect(window, nullptr, true);
    // The whole window is painted again at the same position, to compare with what scrolling left
    // there.
    system_->pumpUntilIdle();
    EXPECT_EQ(rows(*device_->frame(window), area, area.top, area.height()), scrolled);

    struct Case {
        const char* what;
        unsigned key;
        int expected;
    };
    // A page step leaves one line of the old view visible, so the reader keeps the place.
    const int pageStep = area.height() - step;
    const int max = viewer()->scrollMaximum();
    // Each case starts where the one before ended: Up after End gives max - step, and the second
    // Up finds the page already at the top.
    const Case cases[] = {
        {"End", VK_END, max},
        {"Up at the end", VK_UP, max - step},
        {"Home", VK_HOME, 0},
        {"Up at the top", VK_UP, 0},
        {"Page Down", VK_NEXT, std::min(max, pageStep)},
        {"Page Up", VK_PRIOR, 0},
    };
    for (const Case& c : cases) {
        device_->key(window, c.key);
        play();
        EXPECT_EQ(viewer()->scrollPosition(), c.expected) << c.what;
    }
    // Back at position 0, the page must look exactly as it did before any scrolling.
    EXPECT_EQ(rows(*device_->frame(window), area, area.top, area.height()), topWhole);

    // The scroll bar's down arrow steps a line; held, it repeats.
    const Rect bar = viewer()->scrollBarArea();
    ASSERT_FALSE(bar.empty());
    // Eight pixels in from the bottom right of the bar's left and lower edges, which falls inside
    // the down arrow.
    const Point arrow{bar.left + 8, bar.bottom - 8};
    device_->move(window, arrow).press(window, arrow);
    play();
    // The step comes with the press; the button is still down.
    EXPECT_EQ(viewer()->scrollPosition(), step);
    // The device's clock is moved by hand, so holding for 500 ms takes no real time and gives
    // exactly one repeat.
    device_->advance(500);
    system_->pumpUntilIdle();
    EXPECT_EQ(viewer()->scrollPosition(), 2 * step);
    device_->release(window, arrow);
    play();
    const int held = viewer()->scrollPosition();
    device_->advance(1000);
    system_->pumpUntilIdle();
    // Releasing the button must stop the repeat, so a further second changes nothing.
    EXPECT_EQ(viewer()->scrollPosition(), held);

    // Dragging the thumb to the bottom and back to the top, past the bar's
    // ends.
    device_->key(window, VK_HOME);
    play();
    // The up arrow is kWidth high and the thumb sits right below it at position 0, so this is 4
    // pixels into the thumb. The Home before it makes sure of that position.
    const Point thumb{bar.left + 8, bar.top + HelpScrollBar::kWidth + 4};
    // The pointer leaves the bar sideways and below. The drag goes on regardless, and the position
    // stops at the maximum.
    device_->move(window, thumb).press(window, thumb).move(window, {thumb.x + 40, bar.bottom + 50});
    play();
    EXPECT_EQ(viewer()->scrollPosition(), viewer()->scrollMaximum());
    device_->move(window, {thumb.x, bar.top - 50}).release(window, {thumb.x, bar.top - 50});
    play();
    EXPECT_EQ(viewer()->scrollPosition(), 0);
}

// The wheel scrolls three lines a notch, toward the user down the page, and
// stops at the ends as the keys and the scroll bar do.
TEST_F(HelpViewerTest, TheWheelScrollsThreeLinesANotchAndStopsAtTheEnds)
{
    ASSERT_NE(help("How to play Kovani"), 0);
    Window* window = HelpViewer::find();
    const int step = HelpPage::lineStep();
    const int max = viewer()->scrollMaximum();
    // The first three cases reach down to nine lines and must not be cut off by the end of the
    // page.
    ASSERT_GT(max, 9 * step) << "the rules are expected to be longer than the window by more than nine lines";
    const Rect area = viewer()->pageArea();
    const Point middle{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    struct Case {
        const char* what;
        int notches;
        int expected;
    };
    // Positions add up from case to case: 3 lines, then 3 + 6 = 9, then 9 - 3 = 6. The turns of
    // 100 notches overshoot and have to stop at the ends, where one more notch changes nothing.
    const Case cases[] = {
        {"one notch toward the user", -1, 3 * step},
        {"two more", -2, 9 * step},
        {"one away", 1, 6 * step},
        {"far toward the user", -100, max},
        {"at the end", -1, max},
        {"far away", 100, 0},
        {"at the top", 1, 0},
    };
    for (const Case& c : cases) {
        device_->wheel(window, middle, c.notches);
        play();
        EXPECT_EQ(viewer()->scrollPosition(), c.expected) << c.what;
    }
}

TEST_F(HelpViewerTest, PicturesOfTopicsToLookAt)
{
    ASSERT_NE(help("Index"), 0);
    // Selects a link, so that the picture also shows the selection colours.
    device_->key(HelpViewer::find(), VK_TAB);
    play();
    // The result is empty if no picture was saved, so this checks the saving and leaves the looks
    // to whoever opens it.
    EXPECT_FALSE(testsupport::savePicture(*device_->frame(HelpViewer::find()), "helpviewer-index").empty());
    ASSERT_NE(help("Keyboard commands"), 0);
    EXPECT_FALSE(testsupport::savePicture(*device_->frame(HelpViewer::find()), "helpviewer-keyboard").empty());
    ASSERT_NE(help("", HELP_HELPONHELP), 0);
    EXPECT_FALSE(testsupport::savePicture(*device_->frame(HelpViewer::find()), "helpviewer-using-help").empty());
}

}  // namespace
}  // namespace platform
