// The voice readout of results and the amount in Chinese financial capitals.
//
// When the voice readout is on, the main window hands each numeric result to 语音报数 10 ms after
// writing it into the pad: "等于", then the integer part read the way a sum of money is read
// (十, 百, 千, 万, 亿), then "点" and the first decimals digit by digit, each word a file in the
// sound folder played to its end. Meanwhile the tips bar shows the amount in capitals.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// What the readout needs from the main window.
class ReadoutHost {
  public:
    virtual ~ReadoutHost() = default;
    // Plays a file of the sound folder ("一.wav") to its end; a missing file plays nothing.
    virtual void PlayWordSync(const std::u16string &fileName) = 0;
    // Sets the tips bar's text.
    virtual void ShowTip(const std::u16string &text) = 0;
    // Handles pending messages once (the stop button, window moves, timers).
    virtual void PumpMessages() = 0;
};

// The value in financial capitals: 12.34 gives 壹拾贰元叁角肆分, 105 壹佰零伍元正, 0 正. The value is
// taken to the nearest cent, a half cent upwards, from its 15-digit decimal form. Nothing for a
// negative value (or one that is not a number).
std::optional<std::u16string> AmountToCapitals(double value);

// The text the tips bar shows during a readout of the given result: "              读数：" and the
// capitals of its leading number; nothing for a negative one.
std::optional<std::u16string> ReadingTipText(std::u16string_view result);

// 语音报数: reads the result text aloud and shows its reading in the tips bar. At most
// decimalPlaces (and at most four) decimals are spoken. stopReadout is the window's flag that the
// stop button sets: it is cleared before the digits, read after each character, and ends the
// readout when set.
void 语音报数(std::u16string_view text, int decimalPlaces, ReadoutHost &host, bool &stopReadout);

} // namespace app
