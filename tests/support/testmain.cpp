// Test entry: a QApplication on the offscreen platform at 1024 x 768, and program ends that throw.
#include "platform/form.h"
#include "platform/screens.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::initApplication();
    plat::setEndThrows(true);
    // A screen asked for by a name nobody registered fails the test that asked.
    plat::setMissingFormHandler(
        [](const QString& name) { ADD_FAILURE() << "no screen named " << name.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
