// A captionless test host wearing the frame, in a temporary program folder of its own.
#pragma once

#include "frame/skin_frame.h"
#include "platform/forms/app.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "runtime/codepage.h"
#include "services/ini_file.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace frame_test {

namespace gdi = platform::gdi;
namespace forms = platform::forms;

inline std::u16string U16(const QString &s) {
    return s.toStdU16String();
}

// SetUp points the program folder at dir_, MakeHost builds the form and its frame, and Move, Press
// and Release then call the frame's handlers directly, so a test needs no real input. Settings a
// frame should load must be written before MakeHost.
class FrameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The trailing slash is needed because Ini() appends its relative path directly.
        folder_ = U16(dir_.path()) + u"/";
        forms::App::SetPathForTesting(folder_);
    }
    void TearDown() override {
        // The host owns the frame, so the pointer is cleared before the reset destroys both.
        frame_ = nullptr;
        host_.reset();
        // The path is static state that would outlive this test, while dir_ deletes its folder.
        forms::App::SetPathForTesting(u"");
    }

    std::u16string Ini() const { return folder_ + u"皮肤/配置.INI"; }
    void WriteIni(std::u16string_view key, std::u16string_view value) {
        QDir().mkpath(dir_.path() + "/皮肤");
        services::操作INI文件的函数::WriteIniString(Ini(), u"设置", key, value);
    }
    std::u16string ReadIni(std::u16string_view key) {
        return services::操作INI文件的函数::ReadIniString(Ini(), u"设置", key, u"<none>");
    }
    QString PicturePath(const QString &name) const { return dir_.path() + "/皮肤/背景/" + name; }
    void SavePicture(const QString &name, const QImage &image) {
        QDir().mkpath(dir_.path() + "/皮肤/背景");
        // QImage picks the format from the suffix of name. A failed assertion leaves only this
        // helper, and the calling test runs on.
        ASSERT_TRUE(image.save(PicturePath(name)));
    }

    // A host of the given client size wearing a frame loaded from bag. The host is shown.
    void MakeHost(int w, int h, const forms::PropertyBag &bag = {}, bool show = true) {
        host_ = std::make_unique<forms::Form>();
        host_->SetHasCaption(false);
        host_->SetCaption(u"测试窗口");
        // Move takes twips: at 15 per pixel, a width of 400 becomes 6000.
        double tx = forms::Screen::TwipsPerPixelX(), ty = forms::Screen::TwipsPerPixelY();
        host_->Move(100 * tx, 100 * ty, w * tx, h * ty);
        frame_ = new frame::窗口(host_.get());
        frame_->ReadProperties(bag);
        host_->MouseDown = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
            frame_->处理鼠标按下(b, s, x, y);
        };
        host_->MouseMove = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
            frame_->处理鼠标移动(b, s, x, y);
        };
        host_->MouseUp = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
            frame_->处理鼠标释放(b, s, x, y);
        };
        // Set after the Move above and after the frame exists, so no earlier resize can reach a
        // null frame_.
        host_->Resize = [this] { frame_->显示(); };
        if (show) {
            host_->Show();
            frame_->显示();
        }
    }

    // Button 0 means none is held; pass 1 to simulate a drag. The handler takes references, hence
    // the local s.
    void Move(float x, float y, std::int16_t button = 0) {
        std::int16_t s = 0;
        frame_->处理鼠标移动(button, s, x, y);
    }
    void Press(float x, float y, std::int16_t button = 1) {
        std::int16_t s = 0;
        frame_->处理鼠标按下(button, s, x, y);
    }
    void Release(float x, float y, std::int16_t button = 1) {
        std::int16_t s = 0;
        frame_->处理鼠标释放(button, s, x, y);
    }
    // A click on a caption button: the pointer moves onto it, presses and releases.
    void Click(float x, float y) {
        Move(x, y);
        Press(x, y);
        Release(x, y);
    }

    gdi::COLORREF Pixel(int x, int y) const { return gdi::GetPixel(host_->hDC(), x, y); }
    // Read from the host on each call, so it follows a resize, such as 400 growing to 500 when the
    // chooser opens.
    int W() const { return static_cast<int>(host_->ScaleWidth()); }
    int H() const { return static_cast<int>(host_->ScaleHeight()); }

    QTemporaryDir dir_;
    std::u16string folder_;
    std::unique_ptr<forms::Form> host_;
    frame::窗口 *frame_ = nullptr; // owned by the host
};

// COLORREF keeps red in the low byte, unlike QRgb: 0x0000FF gives R 255 and B 0.
inline int R(gdi::COLORREF c) {
    return gdi::GetRValue(c);
}
inline int G(gdi::COLORREF c) {
    return gdi::GetGValue(c);
}
inline int B(gdi::COLORREF c) {
    return gdi::GetBValue(c);
}

// One uniform colour survives scaling, so a thumbnail can be checked by a single pixel.
inline QImage Solid(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

} // namespace frame_test
