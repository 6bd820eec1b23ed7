// The password dialog's pictures, drawn by draw_password_art.cpp into the art output folder:
// progress_strip.bmp (the progress bar's 38 x 17 strip) and hand_pointer.bmp (the drawn button's
// 32 x 32 hand pointer: black and white on the colour key RGB(255, 0, 255)).
#pragma once

#include <QString>

// Draws and saves both pictures into the folder; false when one could not be written.
bool DrawPasswordArt(const QString &outFolder);
