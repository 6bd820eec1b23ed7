// The panel's and the dialogs' pictures, drawn by draw_panel_art.cpp into the art output folder:
// input_picture.png (the text input dialog's 72 x 72 corner picture), about_background.png (the
// about box's 380 x 202 background) and page_button.png and page_button_selected.png (the
// panel's 35 x 21 page buttons, normal and selected).
#pragma once

#include <QString>

// Draws and saves the pictures into the folder; false when one could not be written.
bool DrawPanelArt(const QString &outFolder);
