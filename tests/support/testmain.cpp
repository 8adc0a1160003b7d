// Test entry: a QApplication on the offscreen platform at 1024 x 768, and program ends that throw.
#include "platform/form.h"
#include "platform/screens.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test process gets temporary files of its own: the single-copy locks live there, and a test
    // run elsewhere on the machine (or beside this one) must not hold them.
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/fracdrill-test-XXXXXX"));
    if (tmp.isValid()) {
        // Open to others as /tmp is: the private print server's filters run as another user.
        QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther);
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    }
    QApplication app(argc, argv);
    plat::initApplication();
    plat::setEndThrows(true);
    // A screen asked for by a name nobody registered fails the test that asked.
    plat::setMissingFormHandler(
        [](const QString& name) { ADD_FAILURE() << "no screen named " << name.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
