#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/UIWidget.h"

namespace engine {

enum class UITextAlignment { Left, Center, Right };
// ResizeFreely: the widget takes the text's size. ClampContent: the size stays; text is placed in it.
enum class UILabelOverflow { ResizeFreely, ClampContent };

// One stretch of a label's text with one colour and link.
struct UITextRun {
    std::string text;  // UTF-8, no line breaks
    Color color;
    std::string url;  // empty: not a link
    int line = 0;
};

// UTF-8 text through TrueType fonts. Each character takes the first font that has it: the label's
// own `font` (a resource path), then DejaVu Sans (Latin, Cyrillic, Greek), then Noto Sans CJK
// (Chinese, Japanese, Korean), so every display language shows. With `supportEncoding`, "[rrggbb]"
// starts a colour, "[-]" returns to the one before, and "[url=key]…[/url]" marks a link that
// GetUrlAtPosition finds. Text is laid out whenever it changes (also headless, so sizes and links
// hold); its picture is made only when something draws.
class UILabel : public UIWidget {
    SK_COMPONENT(UILabel, UIWidget)
public:
    static constexpr int kMaxFontSize = 512;
    // Widest or highest text picture, in pixels (what renderers take as a texture).
    static constexpr int kMaxPicture = 8192;
    ~UILabel() override;
    const std::string& text() const { return text_; }
    void text(std::string t);
    int fontSize() const { return fontSize_; }
    void fontSize(int s);
    const std::string& font() const { return font_; }
    void font(std::string path);
    UITextAlignment alignment() const { return alignment_; }
    void alignment(UITextAlignment a);
    UILabelOverflow overflow() const { return overflow_; }
    void overflow(UILabelOverflow o);
    bool supportEncoding() const { return supportEncoding_; }
    void supportEncoding(bool on);

    // Runs of the text as marked up; colours start from white.
    static std::vector<UITextRun> ParseMarkup(std::string_view text, bool encoding = true);
    // The text without markup.
    std::string processedText() const;
    // Size of the laid-out text in virtual units.
    Vector2 printedSize();
    // The link under a world point, or "".
    std::string GetUrlAtPosition(Vector3 world);
    const Texture* mainTexture() const override;
    void MakePixelPerfect() override;
    // Lays the text out now (it is done lazily otherwise).
    void ProcessText();

    void Awake() override;

protected:
    void OnFill(UIGeometry& g) override;

private:
    struct Chunk {
        std::string text;
        int font;  // index into the fallback list
        Color color;
        int x, y, w;  // pixels in the text's picture, y from the top
        std::string url;
    };
    void Layout();
    Vector2 BlockOrigin() const;  // lower left of the text block in local space

    std::string text_;
    int fontSize_ = 20;
    std::string font_;
    UITextAlignment alignment_ = UITextAlignment::Left;
    UILabelOverflow overflow_ = UILabelOverflow::ResizeFreely;
    bool supportEncoding_ = true;

    bool laidOut_ = false;
    std::vector<Chunk> chunks_;
    int textW_ = 0, textH_ = 0, lineH_ = 0;
    std::shared_ptr<const Texture> picture_;
};

}  // namespace engine
