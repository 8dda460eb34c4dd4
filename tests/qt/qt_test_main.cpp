// GoogleTest with a QApplication around it: the widgets need one.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The tests need no display; CTest sets this too, listing the tests does not.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
