// SPDX-License-Identifier: GPL-3.0-or-later
// The Deck dialog over a dealt board: where the samples stand, the frame,
// the presses, and what Ok, a double-click and the ways to cancel do.

#include "display/DeckDialog.h"

#include "platform/controls/StandardControls.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/dialogs/DialogTemplates.h"
#include "resources/script/SettingsDialogs.h"
#include "tests/display/BoardWindow.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kovani {
namespace {

using namespace platform;

constexpr Pixel kWhite = pixelRgb(255, 255, 255);
constexpr Pixel kBlue = pixelRgb(0, 0, 255);

// In the template's 300-pixel-wide client area the gap is 15 pixels.
constexpr Point16 kSampleAt[8] = {{15, 15}, {86, 15}, {157, 15}, {228, 15},
                                  {15, 86}, {86, 86}, {157, 86}, {228, 86}};

// The middle of a dialog's control, in the dialog's surface.
Point centreOf(const Window* control)
{
    const Rect r = control->rect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class DeckDialogTest : public ::testing::Test {
protected:
    DeckDialogTest()
    {
        registerStandardControls(*board.system);
        resources::registerSettingsDialogTemplates();
        board.deal();
    }

    // Runs "DECK" (or another template) over the board; `script` gets the
    // dialog window once it is up and painted, and queues what happens in it.
    int run(const std::function<void(Window*)>& script, const DialogTemplate* other = nullptr)
    {
        board.device->call([this, script] { script(board.system->activeWindow()); });
        const DialogProc proc = [this](Window* dialog, unsigned message, WParam wParam, LParam lParam) {
            return deck.deckDialogProc(dialog, message, wParam, lParam);
        };
        return other != nullptr ? dialogBox(*other, board.window, proc) : dialogBox("DECK", board.window, proc);
    }

    // A step of the script that runs once what came before it was handled.
    void then(std::function<void()> check) { board.device->call(std::move(check)); }

    // What the screen shows at client point (x, y) of the dialog.
    Pixel shown(Window* dialog, int x, int y) const
    {
        const Point at = dialog->clientArea().topLeft();
        return board.device->frame(dialog)->pixel(at.x + x, at.y + y);
    }

    // What the screen shows of the dialog above its buttons.
    Bitmap sampleArea(Window* dialog) const
    {
        const Point at = dialog->clientArea().topLeft();
        return testsupport::cut(*board.device->frame(dialog), Rect::ofSize(at.x, at.y, 300, 150));
    }

    bool framed(Window* dialog, int k) const
    {
        const Point16 at = kSampleAt[k];
        return shown(dialog, at.x - 4, at.y - 4) == kBlue && shown(dialog, at.x + 60, at.y + 60) == kBlue;
    }

    [[nodiscard]] std::vector<std::uint16_t> faces() const
    {
        std::vector<std::uint16_t> out;
        for (int card = 1; card <= kCardCount; ++card) {
            out.push_back(board.state.cards[card].face);
        }
        return out;
    }

    test::BoardWindow board;
    std::vector<int> kept;  // what the dialog asked to keep, in order
    std::vector<bool> looks;  // the choices of "Classic pixel art" it asked to keep
    std::vector<bool> faceSets;  // the choices of "Faces for colour-blind eyes"
    DeckDialog deck{board.state,
                    board.settings,
                    board.images,
                    [this](int d) { kept.push_back(d); },
                    [this](bool pixelArt) { looks.push_back(pixelArt); },
                    [this](bool colourBlind) { faceSets.push_back(colourBlind); }};
};

// The eight backs in two rows of four, 15 pixels apart and from the edges,
// and a 2-pixel blue frame 4 pixels round the chosen one; nothing else is
// drawn above the buttons.
TEST_F(DeckDialogTest, SamplesStandInTwoRowsWithTheChosenOneFramed)
{
    for (const int chosen : {0, 5}) {
        board.settings.Deck = static_cast<std::uint16_t>(chosen);
        Bitmap expected(300, 150);
        expected.fill(kWhite);
        const Point16 at = kSampleAt[chosen];
        expected.fill({at.x - 4, at.y - 4, at.x + 61, at.y + 61}, kBlue);
        expected.fill({at.x - 2, at.y - 2, at.x + 59, at.y + 59}, kWhite);
        for (int k = 0; k < 8; ++k) {
            const Bitmap& back = *board.images.bitmap(deckBackIds[static_cast<std::size_t>(k)]);
            for (int y = 0; y < kCardSize; ++y) {
                for (int x = 0; x < kCardSize; ++x) {
                    expected.setPixel(kSampleAt[k].x + x, kSampleAt[k].y + y, back.pixel(x, y));
                }
            }
        }
        const int result = run([&](Window* dialog) {
            EXPECT_EQ(dialog->text(), "Change Deck");
            ASSERT_EQ(dialog->clientRect().width(), 300);
            for (int k = 0; k < 8; ++k) {
                EXPECT_EQ(deck.deckSamplePos()[static_cast<std::size_t>(k)], kSampleAt[k]) << "sample " << k;
            }
            EXPECT_EQ(deck.deckSelection(), chosen);
            const Bitmap drawn = sampleArea(dialog);
            testsupport::PictureOnFailure picture(drawn, "deck-" + std::to_string(chosen));
            EXPECT_EQ(testsupport::differingPixels(drawn, expected), 0) << "deck " << chosen;

            // A paint of a part of the dialog draws the same.
            const Rect part{0, 0, 100, 40};
            board.system->invalidateRect(dialog, &part, true);
            then([&, dialog] {
                const Bitmap again = sampleArea(dialog);
                EXPECT_EQ(testsupport::differingPixels(again, expected), 0) << "deck " << chosen;
                board.device->key(dialog, VK_ESCAPE);
            });
        });
        EXPECT_EQ(result, 0);
    }
}

// The gap is a fifth of what four samples leave of the width, cut toward
// zero in 16 bits: a narrow dialog overlaps its samples.
TEST_F(DeckDialogTest, TheGapFollowsTheWidthOfTheDialog)
{
    struct Case {
        int cx;  // dialog units; 2 pixels each
        Point16 first;
        Point16 last;
    };
    const Case cases[] = {
        {150, {15, 15}, {228, 86}},
        {155, {17, 17}, {236, 90}},
        {100, {-4, -4}, {152, 48}},  // (200 - 224) / 5 is -4, not -5
        {112, {0, 0}, {168, 56}},
    };
    for (const Case& c : cases) {
        DialogTemplate sized = *findDialogTemplate("DECK");
        sized.cx = c.cx;
        const int result = run(
            [&](Window* dialog) {
                EXPECT_EQ(deck.deckSamplePos()[0], c.first) << c.cx;
                EXPECT_EQ(deck.deckSamplePos()[7], c.last) << c.cx;
                board.device->key(dialog, VK_ESCAPE);
            },
            &sized);
        EXPECT_EQ(result, 0);
    }
}

// A press frames the sample under it, edges included; a press or a
// double-click between samples changes nothing and leaves the dialog open.
TEST_F(DeckDialogTest, PressesFrameTheSampleHitAndMissesChangeNothing)
{
    board.settings.Deck = 2;
    struct Press {
        Point at;
        int hit;
        int selection;
    };
    const Press presses[] = {
        {{15 + 56, 15 + 56}, 0, 0},  // the last pixel of the first sample
        {{78, 40}, -1, 0},           // between the first two
        {{86 + 56, 86}, 5, 5},
        {{157, 86 + 57}, -1, 5},     // just below the seventh
        {{14, 86}, -1, 5},
        {{228, 86}, 7, 7},
    };
    bool openAfterDoubleClick = false;
    const int result = run([&](Window* dialog) {
        EXPECT_TRUE(framed(dialog, 2));
        int previous = 2;
        for (const Press& p : presses) {
            board.device->click(dialog, p.at);
            then([&, dialog, previous, p] {
                EXPECT_EQ(deck.deckSampleHit(), p.hit) << p.at.x << "," << p.at.y;
                EXPECT_EQ(deck.deckSelection(), p.selection) << p.at.x << "," << p.at.y;
                EXPECT_TRUE(framed(dialog, p.selection)) << p.at.x << "," << p.at.y;
                if (previous != p.selection) {
                    EXPECT_FALSE(framed(dialog, previous)) << "the old frame is gone";
                    EXPECT_EQ(shown(dialog, kSampleAt[previous].x - 3, kSampleAt[previous].y + 20), kWhite);
                }
            });
            previous = p.selection;
        }
        board.device->click(dialog, {78, 40}).click(dialog, {78, 40});
        then([&, dialog] {
            openAfterDoubleClick = board.system->isWindow(dialog);
            EXPECT_EQ(deck.deckSelection(), 7);
            board.device->click(dialog, centreOf(getDlgItem(dialog, DeckDialog::kCancelId)));
        });
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(openAfterDoubleClick);
    EXPECT_EQ(deck.deckSampleHit(), -1) << "the last press missed";
}

// Cancel, Esc and the close button give 0 and leave the deck, the cards and
// the kept setting as they were, whatever was pressed before.
TEST_F(DeckDialogTest, EveryWayToCancelChangesNothing)
{
    board.settings.Deck = 1;
    board.state.cards[2].face = 17;  // turned up as a move would
    const std::vector<std::uint16_t> before = faces();
    const std::function<void(Window*)> cancels[] = {
        [this](Window* dialog) { board.device->click(dialog, centreOf(getDlgItem(dialog, DeckDialog::kCancelId))); },
        [this](Window* dialog) { board.device->key(dialog, VK_ESCAPE); },
        [this](Window* dialog) { board.device->close(dialog); },
    };
    for (const auto& cancel : cancels) {
        const int result = run([&](Window* dialog) {
            board.device->click(dialog, {20, 90}).click(dialog, {230, 20});
            cancel(dialog);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(board.settings.Deck, 1);
        EXPECT_EQ(faces(), before);
        EXPECT_TRUE(kept.empty());
    }
}

// Ok and a double-click on a sample both take the framed deck: the cards
// that lie face down get its back, the face-up ones stay, and the choice is
// kept, also when it is the deck that was chosen before.
TEST_F(DeckDialogTest, OkAndADoubleClickGiveTheFaceDownCardsTheChosenBack)
{
    board.state.cards[2].face = 17;  // turned up as a move would
    struct Case {
        const char* name;
        int deckBefore;
        std::function<void(Window*)> choose;
        int chosen;
    };
    const Case cases[] = {
        {"press and Ok", 0,
         [this](Window* d) {
             board.device->click(d, {157 + 10, 86 + 10}).click(d, centreOf(getDlgItem(d, DeckDialog::kOkId)));
         },
         6},
        {"double-click", 6, [this](Window* d) { board.device->click(d, {90, 20}).click(d, {90, 20}); }, 1},
        {"Enter, the same deck", 1, [this](Window* d) { board.device->key(d, VK_RETURN); }, 1},
    };
    for (const Case& c : cases) {
        board.settings.Deck = static_cast<std::uint16_t>(c.deckBefore);
        std::vector<std::uint16_t> expected = faces();
        for (int card = 1; card <= 20; ++card) {
            if (card != 2) {
                expected[static_cast<std::size_t>(card - 1)] = deckBackIds[static_cast<std::size_t>(c.chosen)];
            }
        }
        kept.clear();
        const int result = run(c.choose);
        EXPECT_EQ(result, 1) << c.name;
        EXPECT_EQ(board.settings.Deck, c.chosen) << c.name;
        EXPECT_EQ(kept, std::vector<int>{c.chosen}) << c.name;
        EXPECT_EQ(faces(), expected) << c.name;
        EXPECT_TRUE(board.device->scriptEmpty()) << c.name;
    }
}

// The dialog with "Classic pixel art": the box shows the setting, and only
// Ok with a changed box changes it and has it kept; Cancel leaves it.
TEST_F(DeckDialogTest, ClassicPixelArtIsShownAndKeptOnlyWhenOkChangesIt)
{
    const DialogTemplate* look = findDialogTemplate("DECKLOOK");
    ASSERT_NE(look, nullptr);
    struct Case {
        const char* name;
        int before;
        bool toggle;
        bool ok;
        int after;
        std::vector<bool> kept;
    };
    const Case cases[] = {
        {"checked and Ok", 0, true, true, 1, {true}},
        {"cleared and Ok", 1, true, true, 0, {false}},
        {"left and Ok", 1, false, true, 1, {}},
        {"checked and cancelled", 0, true, false, 0, {}},
    };
    for (const Case& c : cases) {
        board.settings.PixelArt = static_cast<std::uint16_t>(c.before);
        looks.clear();
        bool shownChecked = false;
        const int result = run(
            [&](Window* d) {
                shownChecked = isDlgButtonChecked(d, DeckDialog::kPixelArtId);
                if (c.toggle) {
                    board.device->click(d, centreOf(getDlgItem(d, DeckDialog::kPixelArtId)));
                }
                board.device->click(d, centreOf(getDlgItem(d, c.ok ? DeckDialog::kOkId : DeckDialog::kCancelId)));
            },
            look);
        EXPECT_EQ(result, c.ok ? 1 : 0) << c.name;
        EXPECT_EQ(shownChecked, c.before != 0) << c.name;
        EXPECT_EQ(board.settings.PixelArt, c.after) << c.name;
        EXPECT_EQ(looks, c.kept) << c.name;
        EXPECT_TRUE(board.device->scriptEmpty()) << c.name;
    }
    // The classic dialog has no such box, and Ok changes no look.
    board.settings.PixelArt = 1;
    looks.clear();
    EXPECT_EQ(run([&](Window* d) {
                  EXPECT_EQ(getDlgItem(d, DeckDialog::kPixelArtId), nullptr);
                  board.device->key(d, VK_RETURN);
              }),
              1);
    EXPECT_TRUE(looks.empty());
    EXPECT_EQ(board.settings.PixelArt, 1);
}

// "Faces for colour-blind eyes" likewise, each box on its own: a change of
// one keeps nothing of the other.
TEST_F(DeckDialogTest, ColourBlindFacesAreShownAndKeptOnlyWhenOkChangesThem)
{
    const DialogTemplate* look = findDialogTemplate("DECKLOOK");
    ASSERT_NE(look, nullptr);
    struct Case {
        const char* name;
        int before;
        int toggled;  // the box clicked, or 0
        bool ok;
        int after;
        std::vector<bool> kept;
    };
    const Case cases[] = {
        {"checked and Ok", 0, DeckDialog::kColourBlindId, true, 1, {true}},
        {"cleared and Ok", 1, DeckDialog::kColourBlindId, true, 0, {false}},
        {"left and Ok", 1, 0, true, 1, {}},
        {"checked and cancelled", 0, DeckDialog::kColourBlindId, false, 0, {}},
        {"the other box and Ok", 1, DeckDialog::kPixelArtId, true, 1, {}},
    };
    for (const Case& c : cases) {
        board.settings.ColourBlindFaces = static_cast<std::uint16_t>(c.before);
        board.settings.PixelArt = 0;
        faceSets.clear();
        looks.clear();
        bool shownChecked = false;
        const int result = run(
            [&](Window* d) {
                shownChecked = isDlgButtonChecked(d, DeckDialog::kColourBlindId);
                if (c.toggled != 0) {
                    board.device->click(d, centreOf(getDlgItem(d, c.toggled)));
                }
                board.device->click(d, centreOf(getDlgItem(d, c.ok ? DeckDialog::kOkId : DeckDialog::kCancelId)));
            },
            look);
        EXPECT_EQ(result, c.ok ? 1 : 0) << c.name;
        EXPECT_EQ(shownChecked, c.before != 0) << c.name;
        EXPECT_EQ(board.settings.ColourBlindFaces, c.after) << c.name;
        EXPECT_EQ(faceSets, c.kept) << c.name;
        EXPECT_EQ(looks.size(), c.toggled == DeckDialog::kPixelArtId && c.ok ? 1u : 0u) << c.name;
        EXPECT_TRUE(board.device->scriptEmpty()) << c.name;
    }
    // The classic dialog has no such box, and Ok changes no faces.
    board.settings.ColourBlindFaces = 1;
    faceSets.clear();
    EXPECT_EQ(run([&](Window* d) {
                  EXPECT_EQ(getDlgItem(d, DeckDialog::kColourBlindId), nullptr);
                  board.device->key(d, VK_RETURN);
              }),
              1);
    EXPECT_TRUE(faceSets.empty());
    EXPECT_EQ(board.settings.ColourBlindFaces, 1);
}

// Below the samples the two boxes and the buttons stand one under another,
// apart and inside the dialog, each box wide enough for its text.
TEST_F(DeckDialogTest, TheDialogWithBothBoxesFitsThemBelowTheSamples)
{
    const DialogTemplate* look = findDialogTemplate("DECKLOOK");
    ASSERT_NE(look, nullptr);
    run(
        [&](Window* d) {
            const Rect client = d->clientArea();
            const int ids[] = {DeckDialog::kPixelArtId, DeckDialog::kColourBlindId, DeckDialog::kOkId,
                               DeckDialog::kCancelId};
            std::vector<Rect> rects;
            for (const int id : ids) {
                Window* item = getDlgItem(d, id);
                ASSERT_NE(item, nullptr) << id;
                const Rect r = item->rect();
                EXPECT_GE(r.top, client.top + 150) << id << " overlaps the samples";
                EXPECT_LE(r.right, client.right) << id;
                EXPECT_LE(r.bottom, client.bottom) << id;
                for (const Rect& other : rects) {
                    EXPECT_TRUE(r.top >= other.bottom || r.left >= other.right || r.right <= other.left) << id;
                }
                rects.push_back(r);
            }
            const Bitmap drawn = testsupport::cut(*board.device->frame(d), client);
            (void)testsupport::savePicture(drawn, "deck-dialog-both-boxes");
            board.device->key(d, VK_ESCAPE);
        },
        look);
}

}  // namespace
}  // namespace kovani
