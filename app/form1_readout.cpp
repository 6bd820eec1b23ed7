// The voice readout: the hand-off from Enter, c_.Timer3 running it 10 ms later with the pad disabled
// and the stop button "停止报数" shown, and the stop button itself.
//
// A result that arrives while a readout speaks (an Enter from the panel) replaces the text
// waiting in c_.Timer3's Tag and is read right after the current readout ends; later ticks of
// c_.Timer3 never start a second readout inside the first.
#include "app/form1_input_parts.h"

namespace app {

void Form1::InputParts::StartReadout(const std::u16string &text) {
    form.c_.Picture1->SetEnabled(false);
    form.Timer3Tag = text;
    if (form.readingAloud_)
        form.readoutPending_ = true;
    form.c_.Timer3.SetEnabled(true);
}

void Form1::Timer3_Timer() {
    if (readingAloud_)
        return;
    if (c_.Picture1->Enabled()) {
        c_.Timer3.SetEnabled(false);
        FocusPad();
        return;
    }
    c_.Command1->SetVisible(true);
    do {
        readoutPending_ = false;
        const std::u16string text = Timer3Tag;
        语音报数(text);
    } while (readoutPending_ && !StopReadout);
    readoutPending_ = false;
    c_.Picture1->SetEnabled(true);
    c_.Command1->SetVisible(false);
}

void Form1::语音报数(std::u16string_view text) {
    readingAloud_ = true;
    app::语音报数(text, Settings.DecimalPlaces, *input_, StopReadout);
    readingAloud_ = false;
}

void Form1::Command1_Click() {
    StopReadout = true;
}

} // namespace app
