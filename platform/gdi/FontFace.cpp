// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

namespace platform {

namespace {

struct LibraryDeleter {
    void operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }
};

struct FaceDeleter {
    void operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }
};
using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// FreeType is started once, on first use. Faces hold a share of the library,
// so it ends only after the last face, whatever order statics die in.
class Registry {
public:
    static Registry& instance()
    {
        static Registry registry;
        return registry;
    }

    // Tries to start FreeType until there is an outcome: a failure sets libraryFailed_, so later
    // calls return null without a second attempt or message.
    std::shared_ptr<FT_LibraryRec_> library()
    {
        if (!library_ && !libraryFailed_) {
            FT_Library raw = nullptr;
            if (FT_Init_FreeType(&raw) == 0) {
                library_.reset(raw, LibraryDeleter{});
            } else {
                libraryFailed_ = true;
                std::fprintf(stderr, "kovani: the font engine could not be started; no text will be drawn\n");
            }
        }
        return library_;
    }

    // Opens the first face in the file, or returns null. It reads and changes library_ and
    // reported_ without locking, so the caller must hold mutex.
    FaceHandle open(const std::filesystem::path& file)
    {
        const auto library = this->library();
        if (!library) {
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(library.get(), file.c_str(), 0, &face) != 0 || face == nullptr) {
            // insert() reports true only for a new name, so get() at several sizes and design()
            // share one message per file.
            if (reported_.insert(file.string()).second) {
                std::fprintf(stderr, "kovani: font file %s could not be loaded; its text will not be drawn\n",
                             file.c_str());
            }
            return nullptr;
        }
        return FaceHandle(face);
    }

    // get() and design() hold this from lookup to insertion, so two threads can't open the same
    // entry twice.
    std::mutex mutex;
    std::map<std::tuple<std::string, int, int>, std::shared_ptr<FontFace>> faces;
    std::map<std::string, std::optional<FaceDesign>> designs;

private:
    // Destroyed before the maps above, being declared later; the faces hold their own shares, so
    // the library outlives them.
    std::shared_ptr<FT_LibraryRec_> library_;
    bool libraryFailed_ = false;
    std::set<std::string> reported_;
};

// FreeType gives these sizes in 64ths of a pixel; adding 63 before the shift rounds up: 705 gives
// 12, 704 gives 11.
int ceil26(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

}  // namespace

std::shared_ptr<FontFace> FontFace::get(const std::filesystem::path& file, int xSize, int ySize)
{
    Registry& registry = Registry::instance();
    const std::lock_guard lock(registry.mutex);
    const auto key = std::make_tuple(file.string(), xSize, ySize);
    if (const auto found = registry.faces.find(key); found != registry.faces.end()) {
        return found->second;
    }
    std::shared_ptr<FontFace> result;
    if (FaceHandle face = registry.open(file)) {
        // release() hands the face to the FontFace, whose destructor closes it, also when
        // setSize() fails and made is dropped.
        auto made = std::make_shared<FontFace>(registry.library(), face.release());
        if (made->setSize(xSize, ySize)) {
            result = std::move(made);
        }
    }
    // A failure is remembered too, so that a missing file is looked for once.
    registry.faces.emplace(key, result);
    return result;
}

std::optional<FaceDesign> FontFace::design(const std::filesystem::path& file)
{
    Registry& registry = Registry::instance();
    const std::lock_guard lock(registry.mutex);
    if (const auto found = registry.designs.find(file.string()); found != registry.designs.end()) {
        return found->second;
    }
    std::optional<FaceDesign> result;
    // The face is open only for this statement; the handle closes it once the numbers are copied.
    if (FaceHandle face = registry.open(file); face && face->units_per_EM > 0) {
        result = FaceDesign{face->units_per_EM, face->ascender, face->descender};
    }
    registry.designs.emplace(file.string(), result);
    return result;
}

FontFace::FontFace(std::shared_ptr<FT_LibraryRec_> library, FT_FaceRec_* face)
    : library_(std::move(library)), face_(face)
{
}

FontFace::~FontFace()
{
    // The body runs before library_ is destroyed, so the face is closed while the library still
    // lives.
    FT_Done_Face(face_);
}

bool FontFace::setSize(int xSize, int ySize)
{
    if (ySize <= 0 || xSize < 0 || FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(xSize),
                                                      static_cast<FT_UInt>(ySize)) != 0) {
        return false;
    }
    const FT_Size_Metrics& metrics = face_->size->metrics;
    ascent_ = ceil26(metrics.ascender);
    // FreeType's descender is negative below the baseline; negating it first gives a positive
    // descent, rounded up.
    descent_ = ceil26(-metrics.descender);
    maxAdvance_ = ceil26(metrics.max_advance);
    // The underline lies just below the baseline, as thick as the design asks.
    const double scale = static_cast<double>(ySize) / std::max<int>(face_->units_per_EM, 1);
    // underline_position is negative below the baseline: -200 units of 2048 at 16 pixels comes to
    // 1.56, rounded to 2 pixels down.
    underlinePosition_ = std::max(1, static_cast<int>(std::lround(-face_->underline_position * scale)));
    underlineThickness_ = std::max(1, static_cast<int>(std::lround(face_->underline_thickness * scale)));
    return true;
}

const Glyph& FontFace::glyph(std::uint8_t character) const
{
    Glyph& glyph = glyphs_[character];
    if (rendered_[character]) {
        return glyph;
    }
    // Set before rendering, so a control character or a failed load keeps its empty glyph with
    // advance 0 and isn't tried again.
    rendered_[character] = true;
    if (character < 0x20 || character == 0x7F) {
        return glyph;
    }
    // Deviation: the classic platform drew its fonts without smoothing; we render
    // the DejaVu faces anti-aliased because they are drawn for today's screens
    // and the metrics the layouts use are kept all the same.
    // Latin-1 bytes are the first 256 code points of Unicode.
    const FT_UInt index = FT_Get_Char_Index(face_, character);
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0
        || FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return glyph;
    }
    // The slot belongs to the face and the next load overwrites it, hence the copies.
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // Adding 32 rounds 64ths to the nearest pixel: 500 gives 8. This comes before the bitmap test
    // because a space has an advance but no coverage.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer != nullptr) {
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
        for (int y = 0; y < glyph.rows; ++y) {
            // pitch is the byte distance between rows and may exceed the width, so rows are copied
            // one by one into a buffer without padding.
            const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            std::copy(src, src + glyph.width, glyph.coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
        }
    }
    return glyph;
}

}  // namespace platform
