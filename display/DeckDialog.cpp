// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/DeckDialog.h"

#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogItems.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowSystem.h"

#include <array>
#include <string>
#include <utility>

namespace kovani {

using namespace platform;

namespace {

constexpr int kSamplesPerRow = 4;
// Four samples across leave this much of the client width for the five gaps.
constexpr int kSamplesWidth = kSamplesPerRow * kCardSize;
// The opening deal lays the only cards that can lie face down: two on each
// column, card indices 1 to 20.
constexpr int kFaceDownCards = 2 * kColumnCount;
// The frame lies 4 pixels outside the sample, 2 pixels thick.
constexpr int kFrameMargin = 4;
constexpr int kFrameWidth = 2;

}  // namespace

DeckDialog::DeckDialog(GameState& state, Settings& settings, CardImages& images, KeepDeck keepDeck, KeepLook keepLook,
                       KeepFaces keepFaces)
    : state_(state),
      settings_(settings),
      images_(images),
      keepDeck_(std::move(keepDeck)),
      keepLook_(std::move(keepLook)),
      keepFaces_(std::move(keepFaces))
{
}

LResult DeckDialog::deckDialogProc(Window* dialog, unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        deckSelection_ = static_cast<std::int16_t>(settings_.Deck);
        if (getDlgItem(dialog, kPixelArtId) != nullptr) {
            checkDlgButton(dialog, kPixelArtId, settings_.PixelArt != 0);
        }
        if (getDlgItem(dialog, kColourBlindId) != nullptr) {
            checkDlgButton(dialog, kColourBlindId, settings_.ColourBlindFaces != 0);
        }
        if (getDlgItem(dialog, kPixelArtId) != nullptr) {
            // Told once the dialog has said its caption and focus.
            ui().postMessage(dialog, kTellChoice, 0, 0);
        }
        return 1;
    case kTellChoice:
        tellChoice();
        return 1;
    case WM_DIALOGKEY:
        return getDlgItem(dialog, kPixelArtId) != nullptr && onKey(dialog, wParam) ? 1 : 0;
    case WM_PAINT:
        onPaint(dialog);
        // The default handling validates what is left of the paint.
        return 0;
    case WM_LBUTTONDOWN:
        onButtonDown(dialog, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        // The press that began the double-click has already framed the sample.
        if (deckSampleHit_ != -1) {
            ui().sendMessage(dialog, WM_COMMAND, kOkId, 0);
        }
        return 0;
    case WM_COMMAND:
        switch (loWord(static_cast<LParam>(wParam))) {
        case kOkId:
            accept(dialog);
            return 1;
        case kCancelId:
        case IDCANCEL:
            endDialog(dialog, 0);
            return 1;
        default:
            return 0;
        }
    case WM_SYSCOMMAND:
        return endDialogOnClose(dialog, wParam);
    default:
        return 0;
    }
}

std::string DeckDialog::choiceWords(int index)
{
    static constexpr std::array<const char*, kSampleCount> names = {
        "sunset over the sea", "mountains under the stars", "maze", "checkerboard",
        "geometric solids",    "hot-air balloon",           "fruit and wine", "coloured strokes",
    };
    if (index < 0 || index >= kSampleCount) {
        return {};
    }
    return "Back " + std::to_string(index + 1) + " of " + std::to_string(kSampleCount) + ": "
         + names[static_cast<std::size_t>(index)] + ".";
}

// Deviation: the classic dialog chose a back with the mouse only; the
// arrow keys choose one here (left and right along a row, up and down
// between the rows), and the choice is told to a player who listens.
bool DeckDialog::onKey(Window* dialog, WParam key)
{
    int next = deckSelection_;
    switch (key) {
    case VK_LEFT: next = (next + kSampleCount - 1) % kSampleCount; break;
    case VK_RIGHT: next = (next + 1) % kSampleCount; break;
    case VK_UP:
    case VK_DOWN: next = (next + kSamplesPerRow) % kSampleCount; break;
    default: return false;
    }
    const int old = deckSelection_;
    deckSelection_ = static_cast<std::int16_t>(next);
    drawDeckFrame(dialog, deckSelection_, old);
    tellChoice();
    return true;
}

void DeckDialog::tellChoice() const
{
    if (Announcements* listener = ui().announcements()) {
        listener->told(choiceWords(deckSelection_));
    }
}

void DeckDialog::onPaint(Window* dialog)
{
    // The gap between the samples, across and down, shares out what the four
    // samples leave of the width; it is worked out in 16 bits and truncated
    // toward zero, so a narrow dialog gives a small negative gap.
    const auto spare = static_cast<std::int16_t>(dialog->clientRect().width() - kSamplesWidth);
    const auto gap = static_cast<std::int16_t>(spare / (kSamplesPerRow + 1));
    {
        WindowDC dc(ui(), *dialog, dialog->clientRect());
        for (int k = 0; k < kSampleCount; ++k) {
            const int row = k / kSamplesPerRow;
            const int col = k % kSamplesPerRow;
            const auto x = static_cast<std::int16_t>(col * kCardSize + (col + 1) * gap);
            const auto y = static_cast<std::int16_t>(row * (gap + kCardSize) + gap);
            images_.drawBitmapToDC(dc.dc(), x, y, deckBackIds[static_cast<std::size_t>(k)]);
            deckSamplePos_[static_cast<std::size_t>(k)] = {x, y};
        }
    }
    drawDeckFrame(dialog, deckSelection_, deckSelection_);
}

void DeckDialog::onButtonDown(Window* dialog, LParam lParam)
{
    deckSampleHit_ = static_cast<std::int16_t>(hitDeckSample(xOf(lParam), yOf(lParam)));
    if (deckSampleHit_ == -1) {
        return;
    }
    const int old = deckSelection_;
    deckSelection_ = deckSampleHit_;
    drawDeckFrame(dialog, deckSelection_, old);
}

void DeckDialog::accept(Window* dialog)
{
    const std::uint16_t back = deckBackIds[static_cast<std::size_t>(deckSelection_)];
    for (int card = 1; card <= kFaceDownCards; ++card) {
        if (isFaceDown(state_.cards[card].face)) {
            state_.cards[card].face = back;
        }
    }
    settings_.Deck = static_cast<std::uint16_t>(deckSelection_);
    keepDeck_(deckSelection_);
    if (getDlgItem(dialog, kPixelArtId) != nullptr) {
        const std::uint16_t pixelArt = isDlgButtonChecked(dialog, kPixelArtId) ? 1 : 0;
        if (pixelArt != settings_.PixelArt) {
            settings_.PixelArt = pixelArt;
            if (keepLook_) {
                keepLook_(pixelArt != 0);
            }
        }
    }
    // Deviation: the faces for colour-blind eyes are chosen here too.
    if (getDlgItem(dialog, kColourBlindId) != nullptr) {
        const std::uint16_t colourBlind = isDlgButtonChecked(dialog, kColourBlindId) ? 1 : 0;
        if (colourBlind != settings_.ColourBlindFaces) {
            settings_.ColourBlindFaces = colourBlind;
            if (keepFaces_) {
                keepFaces_(colourBlind != 0);
            }
        }
    }
    endDialog(dialog, 1);
}

int DeckDialog::drawDeckFrame(Window* dialog, int newIndex, int oldIndex)
{
    WindowDC dc(ui(), *dialog, dialog->clientRect());
    const Pen pen = Pen::solid(kFrameWidth, rgb(0, 0, 255));
    const Pen* previous = dc.dc().selectPen(&pen);
    // The brush stays the default white one, which changes nothing inside
    // the frame in either mode. On the white background "merge not pen"
    // turns the blue frame white and "mask pen" draws it blue again.
    const auto frame = [&dc](const Point16& at) {
        dc.dc().rectangle(at.x - kFrameMargin, at.y - kFrameMargin, at.x + kCardSize + kFrameMargin + 1,
                          at.y + kCardSize + kFrameMargin + 1);
    };
    dc.dc().setDrawMode(DrawMode::MergeNotPen);
    frame(deckSamplePos_.at(static_cast<std::size_t>(oldIndex)));
    dc.dc().setDrawMode(DrawMode::MaskPen);
    frame(deckSamplePos_.at(static_cast<std::size_t>(newIndex)));
    dc.dc().selectPen(previous);
    return newIndex;
}

int DeckDialog::hitDeckSample(int x, int y) const
{
    for (int k = 0; k < kSampleCount; ++k) {
        const Point16& at = deckSamplePos_[static_cast<std::size_t>(k)];
        if (at.x <= x && x <= at.x + kCardSize && at.y <= y && y <= at.y + kCardSize) {
            return k;
        }
    }
    return -1;
}

}  // namespace kovani
