// SPDX-License-Identifier: GPL-3.0-or-later
// The game played by ear: what is said as the keyboard walks the board,
// moves cards and takes steps back, in the menus, dialogs, message boxes
// and help, and the mark of the keyboard's place on the board; nothing said
// with speech off or in the classic game.

#include "tests/shell/ShellFixture.h"

#include "engine/Foundations.h"
#include "engine/GameState.h"
#include "platform/helpviewer/HelpViewer.h"
#include "platform/ui/Controls.h"
#include "shell/KeyboardMark.h"
#include "platform/speech/SpeechService.h"
#include "tests/support/FakeSpeechServer.h"
#include "tests/support/SavedGames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <string>
#include <vector>

namespace kovani {
namespace {

using namespace platform;

//   1: red 5     2: red 6     3: green 8   4: red 9     5: blue 7
//   6: purple 6  7: red king  8: red ace   9: green 9, red 8, red 7
//   10: three cards face down, red 8 the top one
const std::vector<std::vector<int>> kBoard = {
    {-30, -31, 5}, {-32, -33, 6}, {-34, -35, 34}, {-36, -37, 9}, {-38, -39, 20},
    {-40, -41, 45}, {-42, -43, 13}, {-44, -2, 1}, {35, 8, 7}, {-3, -22, -8},
};

// The game speaks through its real speech service to a fake Speech
// Dispatcher, which records every phrase.
class SpeechTest : public test::ShellFixture {
protected:
    SpeechTest() { setenv("SPEECHD_ADDRESS", server_->address().c_str(), 1); }
    ~SpeechTest() override
    {
        shell.reset();
        unsetenv("SPEECHD_ADDRESS");
    }

    void startAt(const std::string& ini, bool screenReader = false,
                 const GameState& position = testsupport::boardOf(kBoard))
    {
        const auto path = folder_.path() / "position.kvn";
        testsupport::writeSavedGame(path, position, ini.find("TimedGame=0") == std::string::npos ? 1 : 0);
        startGame(ini, path.string(), nullptr, [this, screenReader] {
            speech_ = nullptr;
            shell->speakThrough({[this] {
                                     ++opened_;
                                     auto speech = std::make_unique<SpeechService>(
                                         "kovani-test", [](const std::string& reason) { ADD_FAILURE() << reason; });
                                     speech_ = speech.get();
                                     return speech;
                                 },
                                 [screenReader] { return screenReader; }});
        });
    }
    // Starts again with a new server: nothing heard yet, no one connected.
    void freshServer()
    {
        shell.reset();
        speech_ = nullptr;
        opened_ = 0;
        server_ = std::make_unique<test::FakeSpeechServer>();
        setenv("SPEECHD_ADDRESS", server_->address().c_str(), 1);
    }

    // Everything the server was given to say since the last look.
    std::vector<std::string> heard()
    {
        if (speech_ != nullptr) {
            EXPECT_TRUE(speech_->waitUntilHandedOver(std::chrono::seconds(5)));
        }
        std::vector<std::string> phrases = server_->phrases();
        server_->clear();
        return phrases;
    }
    // The last phrase said after the keys, each key pressed and let go.
    std::string after(std::initializer_list<unsigned> keys, Window* to = nullptr, unsigned modifiers = 0)
    {
        for (const unsigned vk : keys) {
            device->key(to != nullptr ? to : main, vk, modifiers);
            run();
        }
        const std::vector<std::string> phrases = heard();
        return phrases.empty() ? std::string() : phrases.back();
    }
    // Notes the last phrase said so far, as a step of a scripted loop (a
    // menu, a dialog) that runs on its own.
    std::function<void()> note()
    {
        return [this] {
            const std::vector<std::string> phrases = heard();
            said_.push_back(phrases.empty() ? std::string() : phrases.back());
        };
    }
    // Opens a menu of the bar by its letter, as Alt and the letter do.
    platform::HeadlessDevice& openMenu(char title)
    {
        return device->keyDown(main, VK_MENU, modifier::Alt)
            .key(main, static_cast<unsigned>(title), modifier::Alt)
            .keyUp(main, VK_MENU);
    }
    // Chooses the item of the menu by its letters.
    void choose(char title, char item)
    {
        openMenu(title).key(main, static_cast<unsigned>(item));
        run();
    }

    [[nodiscard]] int count(int column) const { return shell->state().columns[column].count; }

    std::unique_ptr<test::FakeSpeechServer> server_ = std::make_unique<test::FakeSpeechServer>();
    SpeechService* speech_ = nullptr;  // owned by the game's voice
    int opened_ = 0;
    std::vector<std::string> said_;
    test::TemporaryFolder folder_{"kovani-speech"};
    static constexpr const char* kSpeaking = "[Defaults]\nSpeech=1\nDeck=2\n";
};

TEST_F(SpeechTest, TheKeyboardWalkSaysEachPlace)
{
    startAt(kSpeaking);
    const std::vector<std::string> start = heard();
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start.back(), "Kovani. Game restored.");
    const struct {
        std::initializer_list<unsigned> keys;
        const char* words;
    } walk[] = {
        {{'3'}, "Column 3: green 8. Under it 2 cards face down."},
        {{VK_RIGHT}, "Column 4: red 9. Under it 2 cards face down."},
        {{'0'}, "Column 10: 3 cards face down."},
        {{'9', VK_UP}, "Column 9: red 8 and 1 more on it. Under it green 9."},
        {{VK_UP}, "Column 9: green 9 and 2 more on it."},
        {{VK_DOWN, VK_DOWN}, "Column 9: red 7. Under it red 8, green 9."},
        {{'S'}, "Stock: 8 deals left."},
        {{'F'}, "Foundation 1: empty."},
        {{'F', 'F'}, "Foundation 3: empty."},
        {{VK_LEFT}, "Foundation 2: empty."},
        {{VK_TAB}, "Column 2: red 6. Under it 2 cards face down."},
        {{'W'}, "Column 2: red 6. Under it 2 cards face down."},
        {{'I'}, "Score 0, 0 moves, 0 seconds."},
    };
    for (const auto& step : walk) {
        EXPECT_EQ(after(step.keys), step.words);
    }
    // A new deal names itself.
    const std::string dealt = after({VK_F2});
    ASSERT_NE(shell->dealNumber(), 0u);
    EXPECT_EQ(dealt, "New game, deal " + std::to_string(shell->dealNumber()) + ".");
}

TEST_F(SpeechTest, AGameFromTheKeyboardSaysEveryStepAndEveryRefusal)
{
    startAt(kSpeaking);
    (void)heard();
    // Red 7 from column 9 onto green 8 in column 3.
    EXPECT_EQ(after({'9', VK_RETURN}), "Lifted red 7.");
    EXPECT_EQ(after({'3'}), "Column 3: green 8. Under it 2 cards face down. Red 7 goes here.");
    EXPECT_EQ(after({VK_RETURN}), "Red 7 onto green 8, column 3.");
    EXPECT_EQ(count(2), 4);
    // Red 5 does not go on red 9, and goes back when put down where it lay.
    EXPECT_EQ(after({'1', VK_RETURN, '4'}), "Column 4: red 9. Under it 2 cards face down. Red 5 does not go here.");
    EXPECT_EQ(after({VK_RETURN}), "Red 5 does not go on red 9.");
    EXPECT_EQ(after({'1', VK_RETURN, VK_RETURN}), "Red 5 put back.");
    EXPECT_EQ(count(0), 3);
    // Home: the ace goes, red 5 does not; a face-down top card turns up.
    EXPECT_EQ(after({'8', VK_HOME}), "Red 1 sent home.");
    EXPECT_EQ(shell->state().foundationCounts[0], 1);
    EXPECT_EQ(after({'1', VK_HOME}), "Red 5 does not go home yet.");
    EXPECT_EQ(after({'0', VK_HOME}), "The top card of column 10 is face down.");
    EXPECT_EQ(after({VK_RETURN}), "Turned up: red 8.");
    EXPECT_EQ(after({VK_SPACE}), "Dealt 10 cards; 7 deals left.");
    // Undo and redo say what they took back and played again.
    EXPECT_EQ(after({VK_BACK}), "Undone: the deal of 10 cards; 8 deals left.");
    EXPECT_EQ(after({VK_BACK}), "Undone: red 8 turned face down.");
    device->keyDown(main, VK_CONTROL, modifier::Control);
    EXPECT_EQ(after({'Y'}, nullptr, modifier::Control), "Redone: turned up: red 8.");
    device->keyUp(main, VK_CONTROL, 0);
    EXPECT_EQ(offRepaint(), "");
}

// A hint's note is said when the solver answers, after the note that it
// looks.
TEST_F(SpeechTest, TheStatusLinesNotesAreSaidAsTheyCome)
{
    startAt(kSpeaking);
    shell->setHintBudget(200'000, 5.0);
    (void)heard();
    device->key(main, 'H');
    run();
    waitForTheSolver();
    const std::vector<std::string> phrases = heard();
    ASSERT_FALSE(phrases.empty());
    EXPECT_FALSE(shell->note().empty());
    EXPECT_TRUE(phrases.back().ends_with(shell->note())) << phrases.back();
}

// The last cards of a game sent home from the keyboard alone, and the win
// said as the status line and the message box say it.
TEST_F(SpeechTest, AGameIsWonFromTheKeyboardAlone)
{
    const GameState position = testsupport::nearTheEnd({{13}, {13}, {26}, {26}, {39}, {39}, {52}, {52}}, 12);
    startAt("[Defaults]\nSpeech=1\nTimedGame=0\nBeep=0\n", false, position);
    EXPECT_EQ(after({'1', VK_HOME}), "Red 13 sent home.");
    for (const unsigned column : {'2', '3', '4', '5', '6', '7'}) {
        (void)after({column, VK_HOME});
    }
    device->key(main, '8').key(main, VK_HOME).call([this] {
        note()();
        device->key(system->activeWindow(), VK_RETURN);
    });
    run();
    ASSERT_EQ(said_.size(), 1u);
    EXPECT_EQ(said_[0], "Kovani. Congratulations, you've won!! OK, button.");
    EXPECT_TRUE(columnsEmpty(shell->state()));
    EXPECT_EQ(after({}), "Purple 13 sent home. " + shell->note()) << "the step, then the status line's note";
    EXPECT_TRUE(shell->note().starts_with("Won! Score ")) << shell->note();
}

// The Deal Number dialog says what is typed; the Deck dialog's arrows
// choose a back and say which.
TEST_F(SpeechTest, TypingAndChoosingInADialogAreSaid)
{
    startAt(kSpeaking);
    (void)heard();
    system->postMessage(main, WM_COMMAND, command::DealNumber, 0);
    device->call([this] {
        Window* dialog = system->activeWindow();
        note()();
        device->type(dialog, "42").call(note()).key(dialog, VK_ESCAPE);
    });
    run();
    openMenu('O');
    device->key(main, 'D').call([this] {
        Window* dialog = system->activeWindow();
        note()();
        device->key(dialog, VK_RIGHT).call(note()).key(dialog, VK_DOWN).call(note()).key(dialog, VK_ESCAPE);
    });
    run();
    EXPECT_EQ(said_, (std::vector<std::string>{
                         "Deal Number. Deal number (1 to 2147483647), edit, empty.",
                         "42.",
                         "Change Deck. Ok, button. Back 3 of 8: maze.",
                         "Back 4 of 8: checkerboard.",
                         "Back 8 of 8: coloured strokes.",
                     }));
}

TEST_F(SpeechTest, MenusSayEachItemItsShortcutAndWhetherItIsGrayed)
{
    startAt(kSpeaking);
    (void)heard();
    // The menus run in a loop of their own: the keys are given at once and
    // what was said is noted between them.
    openMenu('G').call(note());
    device->key(main, VK_DOWN).call(note()).key(main, VK_DOWN).call(note());
    device->key(main, VK_DOWN).key(main, VK_DOWN).call(note());
    device->key(main, VK_RIGHT).call(note()).key(main, VK_UP).call(note());
    device->key(main, VK_ESCAPE).key(main, VK_ESCAPE);
    run();
    said_.push_back(after({}));
    EXPECT_EQ(said_, (std::vector<std::string>{
                         "Game menu. Deal, F2.",
                         "Deal Number.",
                         "Restore.",
                         "Undo, Backspace, unavailable.",
                         "Other menu. Deck.",
                         "Speech, checked.",
                         "Foundation 1: empty.",
                     }));
}

TEST_F(SpeechTest, DialogsSayTheirCaptionTextsAndTheFocusedControl)
{
    startAt(kSpeaking);
    (void)heard();
    // The Preference dialog: the caption, then each control as Tab reaches
    // it, and a check box as it changes.
    openMenu('O');
    device->key(main, 'P').call([this] {
        Window* dialog = system->activeWindow();
        note()();
        device->key(dialog, VK_TAB).call(note()).key(dialog, VK_TAB).key(dialog, VK_TAB).call(note());
        device->key(dialog, VK_SPACE).call(note()).key(dialog, VK_ESCAPE);
    });
    run();
    said_.push_back(after({}));
    EXPECT_EQ(said_, (std::vector<std::string>{
                         "Preference. Ok, button.",
                         "Cancel, button.",
                         "Status bar, check box, checked.",
                         "Status bar, check box, not checked.",
                         "Foundation 1: empty.",
                     }));

    // The Restore dialog: its labels stand beside and above their controls.
    said_.clear();
    openMenu('G');
    device->key(main, 'R').call([this] {
        Window* dialog = system->activeWindow();
        note()();
        device->key(dialog, VK_TAB).key(dialog, VK_TAB).call(note()).key(dialog, VK_ESCAPE);
    });
    run();
    ASSERT_EQ(said_.size(), 2u);
    EXPECT_EQ(said_[0], "Restore a Saved Game. Filename, edit, *.kvn.");
    EXPECT_TRUE(said_[1].ends_with(", list, 1 item, none selected.")) << said_[1] << " (the parent folder only)";
    EXPECT_NE(said_[1].find(workFolder().filename().string()), std::string::npos) << "named by the folder above it";

    // The About box reads its lines as its sentences.
    said_.clear();
    openMenu('H');
    device->key(main, 'A').call([this] {
        note()();
        device->key(system->activeWindow(), VK_RETURN);
    });
    run();
    EXPECT_EQ(said_, (std::vector<std::string>{
                         "About Kovani. KOVANI  v1.10. A patience game for two decks and one player. Build the runs, "
                         "clear the board and enter the Hall of Fame. Made for today's desktop by the Kovani "
                         "developers. Ok, button.",
                     }));

    // A message box: its text, then its focused button.
    said_.clear();
    (void)after({'9', VK_RETURN, '3', VK_RETURN});
    device->key(main, VK_F2).call([this] {
        note()();
        system->sendMessage(system->activeWindow(), WM_COMMAND, IDNO, 0);
    });
    run();
    ASSERT_EQ(said_.size(), 1u);
    EXPECT_TRUE(said_[0].starts_with("Kovani. Deal a new game?")) << said_[0];
    EXPECT_TRUE(said_[0].ends_with("lost. Buttons: Yes, No. No, button.")) << said_[0];
}

TEST_F(SpeechTest, HelpSaysTheTopicAndEachLinkTheKeyboardReaches)
{
    startAt(kSpeaking);
    (void)heard();
    device->key(main, VK_F1);
    run();
    Window* help = HelpViewer::find();
    ASSERT_NE(help, nullptr);
    const std::vector<std::string> words = heard();
    ASSERT_FALSE(words.empty());
    EXPECT_TRUE(words.back().starts_with("Help: ")) << words.back();
    EXPECT_GT(words.back().size(), 40u) << "the topic's text";
    const std::string link = after({VK_TAB}, help);
    EXPECT_TRUE(link.ends_with(", link.")) << link;
}

TEST_F(SpeechTest, NothingIsSaidWithSpeechOffOrInTheClassicGame)
{
    const struct {
        const char* ini;
        bool screenReader;
        bool speaks;
    } cases[] = {
        {"[Defaults]\n", false, false},
        {"[Defaults]\n", true, true},
        {"[Defaults]\nSpeech=0\n", true, false},
        {"[Defaults]\nSpeech=1\n", false, true},
        {"[Defaults]\nSpeech=7\n", true, true},
        {"[Defaults]\nSpeech=1\nClassic=1\n", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        freshServer();
        startAt(c.ini, c.screenReader);
        (void)after({'3', VK_RETURN, '4', VK_RETURN, VK_SPACE});
        const bool classic = std::string_view(c.ini).find("Classic=1") != std::string_view::npos;
        EXPECT_EQ(shell->state().cursorInColumns, classic ? 0 : 1) << "the digits are no keys of the classic game";
        openMenu('G');
        device->key(main, VK_DOWN).key(main, VK_ESCAPE).key(main, VK_ESCAPE);
        run();
        EXPECT_EQ(shell->speaking(), c.speaks);
        EXPECT_EQ(opened_, c.speaks ? 1 : 0);
        EXPECT_EQ(heard().empty(), !c.speaks);
        EXPECT_EQ(server_->connections(), c.speaks ? 1 : 0) << "nothing is sent with speech off";
    }
    // The classic game has no Speech item.
    EXPECT_FALSE(menuItemText(getMenu(main), command::Speech).has_value());
}

TEST_F(SpeechTest, TheMenuItemSwitchesSpeechAndKeepsTheChoice)
{
    startAt("[Defaults]\n");
    const auto ini = *profilePath("kovani.ini");
    const auto speechKey = [&] { return readProfileFile(ini).file.intValue("Defaults", "Speech", -1); };
    choose('O', 'C');
    EXPECT_EQ(after({}), "Speech on.");
    EXPECT_TRUE(shell->speaking());
    EXPECT_EQ(speechKey(), 1);
    EXPECT_EQ(after({'1'}), "Column 1: red 5. Under it 2 cards face down.");
    choose('O', 'C');
    (void)heard();  // the walk to the item, said while speech was on
    EXPECT_FALSE(shell->speaking());
    EXPECT_EQ(speechKey(), 0);
    EXPECT_EQ(after({'2', VK_SPACE}), "");
}

// The keyboard's place is framed on the board once the keyboard moves, at
// the classic pixel scale and a finer one, and the frame goes with the
// next move of the mouse itself; a repaint always draws what the screen
// shows.
TEST_F(SpeechTest, TheKeyboardsPlaceIsMarkedUntilTheMouseMoves)
{
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        startAt("[Defaults]\nDeck=2\n");
        device->setPixelScale(scale);
        run();
        EXPECT_FALSE(shell->keyboardMark().has_value());
        (void)after({'9', VK_UP});
        ASSERT_TRUE(shell->keyboardMark().has_value());
        const GameState& state = shell->state();
        const CardRecord& red8 = state.cards[state.columns[8].slots[2]];
        const CardRecord& red7 = state.cards[state.columns[8].top()];
        EXPECT_EQ(*shell->keyboardMark(), (Rect{red8.x, red8.y, red8.x + kCardSize, red7.y + kCardSize}));
        const Point band = Point{red8.x - 2, red8.y + 20} + main->clientArea().topLeft();
        const Bitmap* shown = device->frame(main);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->pixel(band.x, band.y), toPixel(rgb(86, 180, 233)));
        EXPECT_EQ(shown->row(band.y * scale + scale - 1)[band.x * scale + scale - 1], toPixel(rgb(86, 180, 233)));
        expectTheScreenOfAFullRepaint("marked");
        // Carried cards hide it; put down, it marks the place again.
        (void)after({VK_RETURN});
        EXPECT_FALSE(shell->keyboardMark().has_value());
        (void)after({VK_RETURN});
        EXPECT_TRUE(shell->keyboardMark().has_value());
        expectTheScreenOfAFullRepaint("marked again");
        device->move(main, Point{300, 400} + main->clientArea().topLeft());
        run();
        EXPECT_FALSE(shell->keyboardMark().has_value());
        EXPECT_NE(device->frame(main)->pixel(band.x, band.y), toPixel(rgb(86, 180, 233)));
        expectTheScreenOfAFullRepaint("no longer marked");
    }
}

}  // namespace
}  // namespace kovani
