#include <QApplication>
#include <gtest/gtest.h>

// The sanitizer build looks for memory errors. Qt and the desktop libraries keep some allocations until the
// process ends, which the leak checker would report at random; leaks are not what this build is for.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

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
