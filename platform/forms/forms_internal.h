// What the form framework's files share inside the platform: the pointer shapes of the
// MousePointer codes, colour values as toolkit colours, and fonts made as the framework made them.
#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>
#include <string_view>

class QWidget;

namespace platform::forms::detail {

// The toolkit's pointer shape of a MousePointer code (an arrow for the codes it has none for).
Qt::CursorShape CursorShapeOf(int pointer);
// A colour value of the framework (0x00BBGGRR, or 0x800000xx for a system colour).
QColor ColourOf(std::uint32_t oleColor);
// The font that the framework made from a face, a size in points and the four styles.
QFont FrameworkFont(std::u16string_view face, double points, bool bold, bool italic, bool underline,
                    bool strikethru);
// Pixels per unit of a container's scale: the twips per pixel inside a twips-scale surface, else 1
// (a frame or other control passes the question on to its own container).
double UnitsPerPixelOf(const QWidget *container, bool vertical);

} // namespace platform::forms::detail
