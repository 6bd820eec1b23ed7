// Test main for programs that need a QApplication. Headless programs run on the offscreen
// platform unless the environment already names one; X11 programs need a real display. Asked
// only for the list of its cases, a program makes no QApplication (and needs no display).
#include <QApplication>
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
#ifndef VEXILO_NEEDS_X11
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
