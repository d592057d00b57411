#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/PerWorld.h"
#include "game/core/base/Hook.h"
#include "game/core/base/Json.h"

// The page front as the data layer sees it. The UI installs `opener` once it exists; until then
// (and always, for tests) every request is recorded in `shown`, in order.
class PageController {
public:
    struct Shown {
        std::string pageName;
        Json data;  // null: no options
    };
    using Opener = std::function<void(const std::string&, const Json&)>;
    static inline Hook<void(const std::string&, const Json&)> opener{"PageController.opener"};
    static inline engine::PerWorld<std::vector<Shown>> shown;

    static void ShowPopPage(const std::string& pageName, const Json& data = nullptr);

    // Hides the shown page of that name; an empty name does nothing. Recorded in `hidden`.
    static inline Hook<void(const std::string&)> hider{"PageController.hider"};
    static inline engine::PerWorld<std::vector<std::string>> hidden;
    static void HidePage(const std::string& pageName);
};

// The standard dialog (DialogPage.Show) as the layers below ui ask for it: title, message and
// button texts are language keys; one button, or a left and a right one. Every dialog is
// recorded in `shown`, then handed to `shower`, which the UI installs.
class DialogFront {
public:
    struct Button {
        std::string text;
        std::function<void()> action;  // may be empty: the button only closes the dialog
    };
    struct Dialog {
        std::string title;
        std::string message;
        std::vector<Button> buttons;  // one (centre) or two (left, right)
        Json options;                 // the option bag: null or an object ("block", "depth", ...)
    };
    static inline Hook<void(const Dialog&)> shower{"DialogFront.shower"};
    static inline engine::PerWorld<std::vector<Dialog>> shown;

    static void Show(const std::string& title, const std::string& message, const std::string& button,
                     std::function<void()> action, const Json& options = nullptr);
    static void Show(const std::string& title, const std::string& message, const std::string& leftButton,
                     std::function<void()> leftAction, const std::string& rightButton,
                     std::function<void()> rightAction, const Json& options = nullptr);
    // Tests: presses a button of the last recorded dialog (0: centre or left, 1: right).
    static bool Press(size_t button = 0);
};

// Text helpers of the widgets. `localizer` is the language lookup of a key (the texts service
// installs it); without one a key reads as itself.
class WidgetUtils {
public:
    enum class TextCase { None = 0, UpperCase = 1, LowerCase = 2, TitleCase = 3 };
    static inline Hook<std::string(const std::string&)> localizer{"WidgetUtils.localizer",
                                                                  [](const std::string& key) { return key; }};

    // "$key$" sections replaced by their language text, "$$" gives "$", an unclosed "$" ends the
    // result there.
    static std::string LocalizeFormat(const std::string& input);
    // The same with another lookup of the keys (the content check collects them this way).
    static std::string LocalizeFormat(const std::string& input,
                                      const std::function<std::string(const std::string&)>& lookup);
    // A component field whose text is such a format, for the type and the types derived from it:
    // the content check looks every key it names up in the language files.
    static void DeclareLocalizedFormat(const std::string& typeName, const std::string& field);
    static const std::map<std::string, std::vector<std::string>, std::less<>>& LocalizedFormatFields();
    // ASCII letters only change case: the game's texts keep other scripts as they are.
    static std::string GetTextWithCase(const std::string& text, TextCase textCase);
};
