// Wires the main window's seams that open the panel and the about box.
#pragma once

namespace app {

class Form1;

// Sets ShowPanel (the panel on a page, for 按 and 配置), ShowAbout (关于Vexilo) and the frame's
// caption-icon click (the about box too), each owned by the main window.
void WirePanelAndAbout(Form1 &form);

} // namespace app
