// qt_floor_window: the least a Qt Widgets program does, for comparison with the calculator under
// the paint probe: an 800 × 600 window that paints a plain background at its start, and repaints
// one strip the size of a pad line (775 × 29 at (4, 193)) in another shade on every key.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class FloorWindow : public QWidget {
  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        p.fillRect(kStrip, shade_ ? QColor(200, 200, 200) : QColor(220, 220, 220));
    }
    void keyPressEvent(QKeyEvent *) override {
        shade_ = !shade_;
        update(kStrip);
    }

  private:
    static constexpr QRect kStrip{4, 193, 775, 29};
    bool shade_ = false;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    FloorWindow window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}
