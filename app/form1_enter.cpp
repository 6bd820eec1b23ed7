// Enter as the window serves it: the evaluation under the hourglass with the window disabled,
// the result on the clipboard, the parameter window and the clearing of the pad.
#include "app/form1_input_parts.h"

#include "evaluator/evaluator.h"
#include "platform/forms/app.h"
#include "platform/user/user.h"

namespace app {

namespace forms = platform::forms;

std::u16string Form1::InputParts::Evaluate(const std::u16string &expression) {
    return 计算::EvaluateExpression(expression, form.Settings.CustomFunctions);
}

void Form1::InputParts::BeginWait() {
    padHadFocus = form.c_.Picture1 && form.c_.Picture1->hasFocus();
    forms::Screen::SetMousePointer(forms::vbHourglass);
    form.SetEnabled(false);
}

void Form1::InputParts::EndWait() {
    form.SetEnabled(true);
    forms::Screen::SetMousePointer(forms::vbDefault);
    // Disabling the window took the focus from the pad; it goes back where it was.
    if (padHadFocus)
        form.FocusPad();
}

void Form1::InputParts::CopyToClipboard(const std::u16string &text) {
    if (form.outside_.ClipboardSetText)
        form.outside_.ClipboardSetText(text);
}

std::u16string Form1::InputParts::AskArguments(const std::u16string &functionTag,
                                               const std::u16string &argumentText) {
    std::u16string answer =
        form.outside_.AskArguments ? form.outside_.AskArguments(functionTag, argumentText) : argumentText;
    if (form.isVisible())
        platform::user::SetForegroundWindow(form.hWnd());
    form.FocusPad();
    return answer;
}

void Form1::InputParts::ClearPad() {
    form.全部清空_Click();
}

} // namespace app
