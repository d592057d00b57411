/*
 * Records requests for pages and dialogs and passes them to hooks the UI installs, so code below
 * the UI can ask for both without knowing it. The same record lets Press act on the latest dialog.
 * The text helpers expand language keys between dollar signs, keep a registry of the fields that
 * hold such formats, and change letter case.
 */
#include "game/data/seams/PageController.h"

#include <algorithm>
#include <cctype>

void PageController::ShowPopPage(const std::string& pageName, const Json& data) {
    // Recorded before the hook runs, so a page opened from inside the opener comes later in the
    // list.
    shown->push_back({pageName, data});
    opener(pageName, data);
}

void PageController::HidePage(const std::string& pageName) {
    if (pageName.empty()) return;
    hidden->push_back(pageName);
    hider(pageName);
}

void DialogFront::Show(const std::string& title, const std::string& message, const std::string& button,
                       std::function<void()> action, const Json& options) {
    shown->push_back({title, message, {{button, std::move(action)}}, options});
    // The hook gets a reference into the record, good only until another dialog is added and the
    // vector may move its elements.
    shower(shown->back());
}

void DialogFront::Show(const std::string& title, const std::string& message, const std::string& leftButton,
                       std::function<void()> leftAction, const std::string& rightButton,
                       std::function<void()> rightAction, const Json& options) {
    shown->push_back({title,
                      message,
                      {{leftButton, std::move(leftAction)}, {rightButton, std::move(rightAction)}},
                      options});
    shower(shown->back());
}

// True means the button exists, even when it has no action. The dialog stays in the record, so a
// second press runs the action again.
bool DialogFront::Press(size_t button) {
    if (shown->empty() || button >= shown->back().buttons.size()) return false;
    // A copy: the action may show the next dialog.
    std::function<void()> action = shown->back().buttons[button].action;
    if (action) action();
    return true;
}

std::string WidgetUtils::LocalizeFormat(const std::string& input) {
    return LocalizeFormat(input, [](const std::string& key) { return localizer(key); });
}

// "Win $coin$ for $$5" gives "Win ", the text for "coin", " for ", then "$5". Looked-up text is
// appended without another scan, so a dollar sign in it stays as it is. "a$b" gives just "a".
std::string WidgetUtils::LocalizeFormat(const std::string& input,
                                        const std::function<std::string(const std::string&)>& lookup) {
    std::string out;
    size_t i = 0;
    while (i < input.size()) {
        if (input[i] != '$') {
            out += input[i++];
            continue;
        }
        const size_t close = input.find('$', i + 1);
        if (close == std::string::npos) break;
        const std::string key = input.substr(i + 1, close - i - 1);
        if (key.empty())
            out += '$';
        else
            out += lookup(key);
        i = close + 1;
    }
    return out;
}

namespace {
std::map<std::string, std::vector<std::string>, std::less<>>& FormatFields() {
    // Built on the first call, so types can declare their fields during static initialisation,
    // whatever the order of the files.
    static std::map<std::string, std::vector<std::string>, std::less<>> fields;
    return fields;
}
}  // namespace

void WidgetUtils::DeclareLocalizedFormat(const std::string& typeName, const std::string& field) {
    auto& fields = FormatFields()[typeName];
    // A repeated declaration changes nothing, so each field is listed once for its type.
    if (std::find(fields.begin(), fields.end(), field) == fields.end()) fields.push_back(field);
}

const std::map<std::string, std::vector<std::string>, std::less<>>& WidgetUtils::LocalizedFormatFields() {
    return FormatFields();
}

std::string WidgetUtils::GetTextWithCase(const std::string& text, TextCase textCase) {
    std::string out = text;
    auto each = [&](auto f) {
        // The cast matters: toupper and tolower are undefined for negative values, which bytes
        // above 127 have where char is signed.
        for (char& c : out) c = static_cast<char>(f(static_cast<unsigned char>(c)));
    };
    switch (textCase) {
        case TextCase::UpperCase:
            each(::toupper);
            break;
        case TextCase::LowerCase:
            each(::tolower);
            break;
        case TextCase::TitleCase:
            // Only the first character of the whole text changes: "hello world" becomes "Hello
            // world".
            if (!out.empty()) out[0] = static_cast<char>(::toupper(static_cast<unsigned char>(out[0])));
            break;
        case TextCase::None:
            break;
    }
    return out;
}
