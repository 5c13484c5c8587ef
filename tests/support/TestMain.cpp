#include <QApplication>
#include <gtest/gtest.h>

// Every suite runs without a display; the widgets still lay out and paint into offscreen buffers.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication qapp(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    return RUN_ALL_TESTS();
}
