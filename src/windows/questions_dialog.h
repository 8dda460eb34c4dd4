#pragma once

// What a service's definition leaves to the user, asked before its request:
// a modal dialog titled with the service's name, one row per question (a
// line to type, or a list to choose from, its first entry chosen), "确定"
// and "取消".

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/service_questions.h"
#include "windows/message_font.h"
#include "windows/object_window.h"

namespace tamlo {

class QuestionsDialog {
public:
    // Row `n` (from 0): its label and its field, for whoever drives the
    // dialog (the tests).
    static constexpr int FirstLabelId = 100;
    static constexpr int FirstFieldId = 200;

    // Asks `questions` in a dialog owned by `owner` titled `title` (UTF-8)
    // until it closes: the answers on "确定", nothing on "取消", Esc or the
    // dialog closed.
    static std::optional<Answers> Ask(HWND owner, const std::string& title, const std::vector<Placeholder>& questions);

    QuestionsDialog(const QuestionsDialog&) = delete;
    QuestionsDialog& operator=(const QuestionsDialog&) = delete;
    ~QuestionsDialog();

private:
    explicit QuestionsDialog(std::vector<QuestionField> fields) : fields_(std::move(fields)) {}
    friend LRESULT CALLBACK ObjectWindowProcedure<QuestionsDialog>(HWND, UINT, WPARAM, LPARAM);
    void OnWindowGone() { window_ = nullptr; }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    // The client area the rows and buttons need at dpi_.
    SIZE ClientSize() const;
    // Places the controls at dpi_.
    void Layout();
    // Moved to a monitor of `dpi`: a new font and places, in the frame the
    // system suggests.
    void ChangeDpi(UINT dpi, const RECT& suggested);
    // Each field's value, UTF-8: its text, or its chosen entry.
    std::vector<std::string> Values() const;

    HWND window_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    OwnedFont font_;
    std::vector<QuestionField> fields_;
    bool done_ = false;
    bool answered_ = false;
};

}  // namespace tamlo
