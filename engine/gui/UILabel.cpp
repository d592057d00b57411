/*
 * Turns marked-up UTF-8 text into positioned chunks and, when something draws, into one texture.
 * Most setters clear laidOut_ and call ProcessText, which runs Layout: ParseMarkup splits the text
 * into runs, the runs are cut into single-font chunks, and SDL_ttf measures them. Layout also
 * drops the old picture, and OnFill paints a new one from the chunks on the next fill with an
 * active renderer. Link lookup uses the same chunks, so it works without a picture. Chunks refer
 * to fonts by index, so layout and painting must build the same fallback list through Fonts.
 */
#include "engine/gui/UILabel.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/gui/UIFields.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"

namespace engine {

template <>
struct EnumNames<UITextAlignment> {
    static constexpr std::pair<UITextAlignment, const char*> values[] = {{UITextAlignment::Left, "Left"},
                                                                         {UITextAlignment::Center, "Center"},
                                                                         {UITextAlignment::Right, "Right"}};
};
template <>
struct EnumNames<UILabelOverflow> {
    static constexpr std::pair<UILabelOverflow, const char*> values[] = {
        {UILabelOverflow::ResizeFreely, "ResizeFreely"}, {UILabelOverflow::ClampContent, "ClampContent"}};
};

// Values are bound straight to the members and don't pass through the setters; laidOut_ starts
// false, so Awake lays out whatever was loaded.
SK_REGISTER(UILabel) {
    t.Field("text", &UILabel::text_)
        .Field("fontSize", &UILabel::fontSize_)
        .Field("font", &UILabel::font_)
        .Field("alignment", &UILabel::alignment_)
        .Field("overflow", &UILabel::overflow_)
        .Field("supportEncoding", &UILabel::supportEncoding_);
}

namespace {

// Debian's fonts-dejavu-core and fonts-noto-cjk.
constexpr const char* kSystemFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};

// Open fonts of this World by file and size; TTF is up while it lives.
class FontLibrary {
public:
    FontLibrary() = default;
    // PerWorld can move a first value in; the fonts go with it.
    FontLibrary(FontLibrary&& o) noexcept
        : fonts_(std::move(o.fonts_)), up_(o.up_), warned_(std::move(o.warned_)) {
        // The source must no longer count as having started TTF, or its destructor would shut the
        // library down under the fonts that moved here.
        o.up_ = false;
    }
    // Fonts are closed before TTF_Quit, as SDL_ttf requires. Entries for files that failed to open
    // are null and skipped.
    ~FontLibrary() {
        for (auto& [key, f] : fonts_)
            if (f) TTF_CloseFont(f);
        if (up_) TTF_Quit();
    }
    // Returns a font owned by the library, which callers must not close, or null. TTF starts on
    // the first request, and a failed start is tried again on the next one.
    TTF_Font* Get(const std::string& file, int size) {
        if (!up_) {
            if (TTF_Init() != 0) {
                Warn("fonts", std::string("text cannot be laid out: ") + TTF_GetError());
                return nullptr;
            }
            up_ = true;
        }
        auto key = std::make_pair(file, size);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(file.c_str(), size);
        if (!f) Warn(file, std::string("font cannot be opened: ") + TTF_GetError());
        // A failure is stored as null too, so a missing file is not opened again for each layout.
        fonts_.emplace(key, f);
        return f;
    }

private:
    // Warns once for each distinct `what`; later failures under the same key stay silent, even at
    // another font size.
    void Warn(const std::string& what, const std::string& why) {
        if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
        warned_.push_back(what);
        Log::Warning(what + ": " + why);
    }
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    bool up_ = false;
    std::vector<std::string> warned_;
};
PerWorld<FontLibrary> g_fonts;

// Gives each text picture its own number and so its own texture name.
std::atomic<unsigned> g_pictureSerial{0};

// The fallback list of a label: its own font, then the system ones; those that open.
std::vector<TTF_Font*> Fonts(const std::string& own, int size) {
    std::vector<TTF_Font*> fonts;
    if (!own.empty())
        if (auto f = Resources::Load<Font>(own)) fonts.push_back(g_fonts->Get(f->file(), size));
    for (const char* file : kSystemFonts) fonts.push_back(g_fonts->Get(file, size));
    // Fonts that did not open are taken out, so an index counts only usable fonts and the list may
    // be empty.
    std::erase(fonts, nullptr);
    return fonts;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes 6 or 8 hex digits; with 6 the alpha stays 1. "ff8000" gives 1, 128/255 and 0. `out` is
// written only on success, so a failed parse leaves it alone.
bool ParseHexColor(std::string_view s, Color& out) {
    if (s.size() != 6 && s.size() != 8) return false;
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size(); i += 2) {
        const int a = HexDigit(s[i]), b = HexDigit(s[i + 1]);
        if (a < 0 || b < 0) return false;
        v[i / 2] = static_cast<float>(a * 16 + b) / 255.0f;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Next code point of UTF-8 text (a broken byte counts as one character).
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is read as a single byte, so the loop below stays
    // inside the view.
    if (i + n > s.size()) n = 1;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

}  // namespace

std::vector<UITextRun> UILabel::ParseMarkup(std::string_view text, bool encoding) {
    std::vector<UITextRun> runs;
    // A stack of colours whose white base is never popped, so back() is valid even after surplus
    // "[-]" tags.
    std::vector<Color> colors{Color{1, 1, 1, 1}};
    std::string url;
    int line = 0;
    std::string cur;
    // Closes the current run with the state it was collected under, so it must run before the
    // colour, link or line changes. Empty runs are not stored.
    auto flush = [&] {
        if (!cur.empty()) runs.push_back({cur, colors.back(), url, line});
        cur.clear();
    };
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            flush();
            ++line;
            ++i;
            continue;
        }
        // A bracket without a closing one, or around an unknown tag, falls through and is kept as
        // ordinary text: "[x]" shows as typed.
        if (encoding && c == '[') {
            const size_t close = text.find(']', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                Color col;
                if (tag == "-") {
                    flush();
                    if (colors.size() > 1) colors.pop_back();
                    i = close + 1;
                    continue;
                }
                if (ParseHexColor(tag, col)) {
                    flush();
                    colors.push_back(col);
                    i = close + 1;
                    continue;
                }
                if (tag.substr(0, 4) == "url=") {
                    flush();
                    url = std::string(tag.substr(4));
                    i = close + 1;
                    continue;
                }
                if (tag == "/url") {
                    flush();
                    url.clear();
                    i = close + 1;
                    continue;
                }
            }
        }
        cur += c;
        ++i;
    }
    flush();
    return runs;
}

UILabel::~UILabel() = default;

void UILabel::Awake() {
    ProcessText();
}

void UILabel::text(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    laidOut_ = false;
    ProcessText();
}

void UILabel::fontSize(int s) {
    // Raised before the comparison, so asking for 0 on a label of size 1 causes no new layout. The
    // upper limit is applied in Layout.
    s = std::max(s, 1);
    if (s == fontSize_) return;
    fontSize_ = s;
    laidOut_ = false;
    ProcessText();
}

void UILabel::font(std::string path) {
    if (path == font_) return;
    font_ = std::move(path);
    laidOut_ = false;
    ProcessText();
}

void UILabel::alignment(UITextAlignment a) {
    alignment_ = a;
    MarkAsChanged();
}

void UILabel::overflow(UILabelOverflow o) {
    overflow_ = o;
    laidOut_ = false;
    ProcessText();
}

void UILabel::supportEncoding(bool on) {
    if (on == supportEncoding_) return;
    supportEncoding_ = on;
    laidOut_ = false;
    ProcessText();
}

std::string UILabel::processedText() const {
    std::string out;
    int line = 0;
    for (const UITextRun& r : ParseMarkup(text_, supportEncoding_)) {
        // Line breaks are not part of the runs and are rebuilt from their line numbers, several in
        // a row where lines are empty.
        while (line < r.line) {
            out += '\n';
            ++line;
        }
        out += r.text;
    }
    return out;
}

// The layout has to come first, because ResizeFreely copies its size to the widget. With
// ClampContent the dimensions are left alone.
void UILabel::ProcessText() {
    if (!laidOut_) Layout();
    if (overflow_ == UILabelOverflow::ResizeFreely) SetDimensions(textW_, textH_);
    MarkAsChanged();
}

Vector2 UILabel::printedSize() {
    if (!laidOut_) Layout();
    return {static_cast<float>(textW_), static_cast<float>(textH_)};
}

void UILabel::Layout() {
    // Set before the early return below, so a label with no text or no font counts as laid out and
    // is not processed again at each query.
    laidOut_ = true;
    // A template can ask for anything: keep sizes to what a font and a texture can take.
    fontSize_ = std::clamp(fontSize_, 1, kMaxFontSize);
    // OnFill paints only when there is no picture, so keeping the old one would go on showing the
    // former text.
    picture_.reset();
    chunks_.clear();
    textW_ = textH_ = 0;
    const std::vector<TTF_Font*> fonts = Fonts(font_, fontSize_);
    if (fonts.empty() || text_.empty()) return;

    int ascent = 0, descent = 0;
    // Lines take the greatest ascent and descent of all fallback fonts, so their height does not
    // depend on which fonts the text uses. SDL_ttf reports descent as a negative number, hence the
    // sign.
    for (TTF_Font* f : fonts) {
        ascent = std::max(ascent, TTF_FontAscent(f));
        descent = std::max(descent, -TTF_FontDescent(f));
    }
    lineH_ = ascent + descent;
    std::vector<int> lineW;
    // The first font with the glyph wins. If none has it the answer is 0, a valid index because
    // the list is not empty here, and that font draws its substitute. Code points above 0xFFFF
    // need the 32-bit query.
    auto fontFor = [&](char32_t cp) {
        for (size_t k = 0; k < fonts.size(); ++k)
            if (cp <= 0xFFFF && TTF_GlyphIsProvided(fonts[k], static_cast<Uint16>(cp)))
                return static_cast<int>(k);
        if (cp > 0xFFFF)
            for (size_t k = 0; k < fonts.size(); ++k)
                if (TTF_GlyphIsProvided32(fonts[k], cp)) return static_cast<int>(k);
        return 0;
    };
    int lines = 0;
    for (const UITextRun& run : ParseMarkup(text_, supportEncoding_)) {
        lines = std::max(lines, run.line + 1);
        while (static_cast<int>(lineW.size()) <= run.line) lineW.push_back(0);
        // Width of the line so far, which is where the next chunk starts; runs of different colour
        // on one line continue from each other.
        int& x = lineW[run.line];
        size_t i = 0;
        while (i < run.text.size()) {
            size_t start = i;
            const int f = fontFor(NextCodePoint(run.text, i));
            size_t end = i;
            // Extends the chunk while characters resolve to the same font. j tries a character and
            // end moves only once it fits, so a chunk never ends inside a sequence.
            while (end < run.text.size()) {
                size_t j = end;
                if (fontFor(NextCodePoint(run.text, j)) != f) break;
                end = j;
            }
            i = end;
            Chunk c{run.text.substr(start, end - start), f, run.color, x, 0, 0, run.url};
            int w = 0, h = 0;
            TTF_SizeUTF8(fonts[f], c.text.c_str(), &w, &h);
            c.w = w;
            // Puts fonts on a common baseline: with a line ascent of 23, a chunk whose font has 19
            // starts 4 pixels lower.
            c.y = run.line * lineH_ + (ascent - TTF_FontAscent(fonts[f]));
            x += w;
            chunks_.push_back(std::move(c));
        }
    }
    // Text made of nothing but tags gives no runs, yet keeps the height of one line.
    if (lines == 0) lines = 1;
    textH_ = lines * lineH_;
    for (int w : lineW) textW_ = std::max(textW_, w);
    // Only the block is cut; chunks keep their positions, and OnFill drops the pixels that fall
    // outside.
    if (textW_ > kMaxPicture || textH_ > kMaxPicture) {
        Log::Warning(gameObject()->name() + ": text of " + std::to_string(textW_) + " x " +
                     std::to_string(textH_) + " pixels is cut to " + std::to_string(kMaxPicture));
        textW_ = std::min(textW_, kMaxPicture);
        textH_ = std::min(textH_, kMaxPicture);
    }
    // Alignment shifts each line inside the block.
    for (Chunk& c : chunks_) {
        // The baseline shift in c.y is less than a line, so division recovers the line: 60 / 28
        // gives 2. In a block 200 wide, a line of 120 has a slack of 80 and moves by 40 when
        // centred or 80 when right-aligned.
        const int line = lineH_ > 0 ? c.y / lineH_ : 0;
        const int slack = textW_ - lineW[std::min<size_t>(line, lineW.size() - 1)];
        if (alignment_ == UITextAlignment::Center) c.x += slack / 2;
        if (alignment_ == UITextAlignment::Right) c.x += slack;
    }
}

// Text larger than a fixed rectangle runs over it: below the bottom, and sideways according to the
// alignment. Rounding keeps the picture's corner on whole local units.
Vector2 UILabel::BlockOrigin() const {
    const Rect r = localRect();
    float x = r.x;
    if (alignment_ == UITextAlignment::Center) x = r.x + (r.width - textW_) * 0.5f;
    if (alignment_ == UITextAlignment::Right) x = r.x + r.width - textW_;
    // Text sits at the top of its rectangle.
    return {std::round(x), std::round(r.y + r.height - textH_)};
}

std::string UILabel::GetUrlAtPosition(Vector3 world) {
    if (!laidOut_) Layout();
    const Vector3 p = transform()->InverseTransformPoint(world);
    const Vector2 o = BlockOrigin();
    // Local y goes up while chunk y goes down from the top: with textH_ 60 and the origin at 10, a
    // point at y = 50 gives py = 20.
    const float px = p.x - o.x, py = textH_ - (p.y - o.y);  // from the block's top-left
    for (const Chunk& c : chunks_) {
        if (c.url.empty()) continue;
        const int line = lineH_ > 0 ? c.y / lineH_ : 0;
        // The whole line height counts as the link, whatever the height of the chunk's own font.
        if (px >= c.x && px <= c.x + c.w && py >= line * lineH_ && py <= (line + 1) * lineH_) return c.url;
    }
    return {};
}

const Texture* UILabel::mainTexture() const {
    return picture_.get();
}

void UILabel::MakePixelPerfect() {
    const Vector2 s = printedSize();
    SetDimensions(static_cast<int>(s.x), static_cast<int>(s.y));
}

void UILabel::OnFill(UIGeometry& g) {
    if (!laidOut_) Layout();
    if (textW_ <= 0 || textH_ <= 0) return;
    const Vector2 o = BlockOrigin();
    RenderSystem* rs = RenderSystem::TryGet();
    // Without a drawing renderer only the rectangle is added, and the picture waits for a later
    // fill.
    if (rs && rs->drawing() && !picture_) {
        // The text's picture: each chunk rendered white, tinted by its colour, set in place.
        const std::vector<TTF_Font*> fonts = Fonts(font_, fontSize_);
        auto px = std::make_shared<std::vector<std::uint8_t>>(static_cast<size_t>(textW_) * textH_ * 4, 0);
        for (const Chunk& c : chunks_) {
            if (c.font >= static_cast<int>(fonts.size())) continue;
            // Rendered in white, so the surface's alpha carries the glyph coverage and the run's
            // colour can be written separately.
            SDL_Surface* s =
                TTF_RenderUTF8_Blended(fonts[c.font], c.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) continue;
            // RGBA32 fixes the byte order as red, green, blue, alpha on any platform, which the
            // reads at x * 4 + 3 rely on.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (!rgba) continue;
            const Color32 tint(c.color);
            for (int y = 0; y < rgba->h; ++y) {
                const int ty = c.y + y;
                if (ty < 0 || ty >= textH_) continue;
                // Rows are stepped by pitch, as SDL may pad them beyond w * 4 bytes.
                const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
                for (int x = 0; x < rgba->w; ++x) {
                    const int tx = c.x + x;
                    if (tx < 0 || tx >= textW_) continue;
                    const std::uint8_t a = row[x * 4 + 3];
                    // Empty pixels are skipped so that a chunk's blank margin does not recolour a
                    // neighbour it overlaps.
                    if (!a) continue;
                    std::uint8_t* d = &(*px)[(static_cast<size_t>(ty) * textW_ + tx) * 4];
                    d[0] = tint.r;
                    d[1] = tint.g;
                    d[2] = tint.b;
                    // Coverage times the tint's alpha: 128 * 128 / 255 gives 64. The maximum keeps
                    // the stronger value where chunks overlap.
                    d[3] = static_cast<std::uint8_t>(std::max<int>(d[3], a * tint.a / 255));
                }
            }
            SDL_FreeSurface(rgba);
        }
        picture_ =
            std::make_shared<Texture>("#text/" + std::to_string(++g_pictureSerial), textW_, textH_, px);
    }
    // Run colours are already in the picture; the widget's color_ goes on the rectangle, so
    // changing it needs no new picture.
    g.AddRect(o.x, o.y, o.x + textW_, o.y + textH_, 0, 0, 1, 1, color_);
}

}  // namespace engine
