// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/CardImages.h"

#include "engine/GameState.h"
#include "platform/gdi/AreaResampling.h"
#include "platform/gdi/BitmapLoading.h"
#include "platform/gdi/PngReading.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <cstdio>

namespace kovani {

namespace {

// The base name of an image's file: face-NN, marked-face-NN, back-NNN,
// marker-NNN, frame-NNNN, trophy.
std::string_view baseName(int id, bool isFace, bool marked, std::array<char, 24>& buffer)
{
    const char* format = isFace ? (marked ? "marked-face-%02d" : "face-%02d") : id == 54 ? "trophy" : id < 300 ? "back-%d" : id < 1000 ? "marker-%d" : "frame-%d";
    const int length = std::snprintf(buffer.data(), buffer.size(), format, id);
    return {buffer.data(), static_cast<std::size_t>(std::max(0, std::min<int>(length, buffer.size() - 1)))};
}

// The rendition of one image at `scale`, from its PNG; nothing where
// there is none or it cannot be read. Safe on any thread: it only reads
// the art and its own variables.
std::optional<platform::Bitmap> makeRendition(const CardImages::FineArt& art, int id, bool isFace, bool marked,
                                              int scale)
{
    std::array<char, 24> name{};
    const std::optional<platform::Bitmap> png = platform::decodePng(art(baseName(id, isFace, isFace && marked, name)));
    // A rendition of any size is brought to the image's 56 x 56 units at
    // this scale; one of another shape is no card's.
    if (!png || png->width() != png->height()) {
        return std::nullopt;
    }
    platform::Bitmap fine = platform::resampleArea(*png, {kCardSize * scale, kCardSize * scale});
    if (!fine.setScale(scale)) {
        return std::nullopt;
    }
    return fine;
}

}  // namespace

void CardImages::useScale(int scale)
{
    if (scale != fineScale_) {
        // Another scale: the renditions of the last one are of no more use.
        fineFaces_.clear();
        fineOthers_.clear();
        fineScale_ = scale;
    }
}

const platform::Bitmap* CardImages::fineImage(int id, bool isFace, int scale)
{
    if (!art_ || scale <= 1) {
        return nullptr;
    }
    finishPreparing();
    useScale(scale);
    auto& table = isFace ? fineFaces_ : fineOthers_;
    auto it = table.find(id);
    if (it == table.end()) {
        it = table.emplace(id, makeRendition(art_, id, isFace, colourBlind_, scale)).first;
    }
    return it->second ? &*it->second : nullptr;
}

void CardImages::prepareFineImages(std::span<const Image> images, int scale)
{
    if (!art_ || scale <= 1) {
        return;
    }
    finishPreparing();
    auto job = std::make_unique<Preparing>();
    job->scale = scale;
    job->marked = colourBlind_;
    for (const Image& image : images) {
        const auto& table = image.isFace ? fineFaces_ : fineOthers_;
        if ((scale != fineScale_ || !table.contains(image.id)) && std::find(job->images.begin(), job->images.end(), image) == job->images.end()) {
            job->images.push_back(image);
        }
    }
    if (job->images.empty()) {
        return;
    }
    job->results.resize(job->images.size());
    // The threads take the images one at a time, in turn.
    const std::size_t threads = std::min<std::size_t>(2, job->images.size());
    for (std::size_t t = 0; t < threads; ++t) {
        job->threads.emplace_back([work = job.get(), art = art_] {
            for (std::size_t i = work->next++; i < work->images.size(); i = work->next++) {
                work->results[i] =
                    makeRendition(art, work->images[i].id, work->images[i].isFace, work->marked, work->scale);
            }
        });
    }
    preparing_ = std::move(job);
}

void CardImages::finishPreparing()
{
    if (!preparing_) {
        return;
    }
    const std::unique_ptr<Preparing> job = std::move(preparing_);
    for (std::jthread& thread : job->threads) {
        thread.join();
    }
    useScale(job->scale);
    for (std::size_t i = 0; i < job->images.size(); ++i) {
        auto& table = job->images[i].isFace ? fineFaces_ : fineOthers_;
        table.emplace(job->images[i].id, std::move(job->results[i]));
    }
}

void CardImages::loadFaceImages()
{
    // The table is made here; each face is decoded the first time it is
    // drawn and kept, so that start-up decodes only the faces of the deal.
    faces_ = std::make_unique<FaceTable>();
}

void CardImages::freeFaceImages() { faces_.reset(); }

void CardImages::setColourBlindFaces(bool on)
{
    if (on == colourBlind_) {
        return;
    }
    finishPreparing();
    colourBlind_ = on;
    // The faces of the other set are decoded again as they are drawn.
    if (faces_ != nullptr) {
        faces_ = std::make_unique<FaceTable>();
    }
    fineFaces_.clear();
}

const platform::Bitmap* CardImages::face(int face) const
{
    if (faces_ == nullptr || face < 1 || face > kFaceCount) {
        return nullptr;
    }
    FaceTable& table = *faces_;
    const auto index = static_cast<std::size_t>(face);
    if (!table.decoded[index]) {
        table.decoded[index] = true;
        table.images[index] = platform::loadBitmap(resources_, colourBlind_ ? kMarkedFaceBase + face : face);
    }
    return table.images[index] ? &*table.images[index] : nullptr;
}

const platform::Bitmap* CardImages::bitmap(int bitmapId)
{
    // Deviation: the classic game loaded backs, markers and frames from the
    // resources for every drawing and deleted them after; they are decoded
    // once and kept here, so that painting and animating allocate nothing.
    auto it = others_.find(bitmapId);
    if (it == others_.end()) {
        it = others_.emplace(bitmapId, platform::loadBitmap(resources_, bitmapId)).first;
    }
    return it->second ? &*it->second : nullptr;
}

int CardImages::blit(platform::DeviceContext& dc, int x, int y, const platform::Bitmap* image)
{
    if (image == nullptr) {
        return 1;
    }
    platform::DeviceContext memory = platform::DeviceContext::memory();
    // The image is only read; selecting needs a mutable pointer.
    platform::Bitmap* previous = memory.selectBitmap(const_cast<platform::Bitmap*>(image));
    dc.bitBlt(x, y, kCardSize, kCardSize, memory, 0, 0, platform::Rop::SrcCopy);
    memory.selectBitmap(previous);
    return 1;
}

int CardImages::drawCardToDC(platform::DeviceContext& dc, int x, int y, int faceId)
{
    const platform::Bitmap* classic = face(faceId);
    const platform::Bitmap* fine = classic != nullptr ? fineImage(faceId, true, dc.scale()) : nullptr;
    return blit(dc, x, y, fine != nullptr ? fine : classic);
}

int CardImages::drawBitmapToDC(platform::DeviceContext& dc, int x, int y, int bitmapId)
{
    const platform::Bitmap* classic = bitmap(bitmapId);
    const platform::Bitmap* fine = classic != nullptr ? fineImage(bitmapId, false, dc.scale()) : nullptr;
    return blit(dc, x, y, fine != nullptr ? fine : classic);
}

int CardImages::drawCardToWindow(platform::Window* window, int x, int y, int faceId)
{
    auto& system = platform::ui();
    if (!system.isWindow(window)) {
        return 1;
    }
    platform::WindowDC dc(system, *window, window->clientRect());
    return drawCardToDC(dc.dc(), x, y, faceId);
}

int CardImages::drawBitmapToWindow(platform::Window* window, int x, int y, int bitmapId)
{
    auto& system = platform::ui();
    if (!system.isWindow(window)) {
        return 1;
    }
    platform::WindowDC dc(system, *window, window->clientRect());
    return drawBitmapToDC(dc.dc(), x, y, bitmapId);
}

}  // namespace kovani
