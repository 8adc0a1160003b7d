#include "tests/drills/mixed_support.h"

#include "framework/foundation/results.h"
#include "framework/foundation/run.h"
#include "framework/foundation/startup.h"
#include "platform/system.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>

namespace fractest {

namespace {
class StandIn : public plat::Form {
public:
    using plat::Form::Form;
};
}  // namespace

Program::Program(const QString& name, void (*install)(), void (*levels)(), bool realScreens,
                 const QList<QList<double>>& criteria) {
    inst = std::make_unique<tsupport::Installation>(name);
    inst->writeStandardSetup();
    if (!criteria.isEmpty()) inst->writeCriteria(criteria);
    plat::forgetRegistrations();
    install();
    if (!realScreens)
        for (const char* n : {"seisekitime1", "FrmSyuuryou", "BASEFRM", "namesel"}) {
            const QString form = QString::fromUtf8(n);
            plat::registerForm(form, [form] { return new StandIn(form); });
        }
    fw::LoadStartupData();
    levels();
    auto& p = fw::S().pupil;
    p.CurrentPupil = 1;
    p.CurrentPupilName = QStringLiteral("山田　太郎          ");
    // Every reading of the fake clock moves it a little, so that waits end; run clocks are ticked by
    // hand.
    env.clock.autoStepMs = 1;
}

void Program::startRun(int level) {
    fw::S().run.SelectedLevel = level;
    fw::StartRun();
}

int Program::recordCount() const {
    return int(tsupport::Installation::readBytes(inst->resultsFile()).size() / fw::ResultRecordSize);
}

fw::ResultRecord Program::record(int n) const {
    const QByteArray b = tsupport::Installation::readBytes(inst->resultsFile());
    return fw::decodeResultRecord(b.constData() + (n - 1) * fw::ResultRecordSize);
}

int Program::played(const QString& base) const {
    int n = 0;
    for (const QString& p : env.sound.played)
        if (QFileInfo(p).completeBaseName() == base) ++n;
    return n;
}

void RoadTest::SetUp() { qputenv("TMPDIR", tmp.path().toLocal8Bit()); }

void RoadTest::TearDown() {
    plat::releaseSingleInstance();
    if (oldTmp.isEmpty()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", oldTmp);
}

void RoadTest::signIn(const QString& name) {
    plat::Form* sign = plat::showForm(QStringLiteral("namesel"));
    ASSERT_NE(sign, nullptr);
    auto* list = sign->findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_NE(list, nullptr);
    auto onName = [&] { return list->currentItem() && list->currentItem()->text().contains(name); };
    for (int i = 0; i <= list->count() && !onName(); ++i) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(onName());
    QTest::keyClick(list, Qt::Key_Return);
    plat::doEvents();
}

void typeKeys(QWidget* w, const QString& keys) {
    for (QChar c : keys) {
        switch (c.unicode()) {
        case u'\b': QTest::keyClick(w, Qt::Key_Backspace); break;
        case u'<': QTest::keyClick(w, Qt::Key_Left); break;
        case u'>': QTest::keyClick(w, Qt::Key_Right); break;
        case u'^': QTest::keyClick(w, Qt::Key_Up); break;
        case u'v': QTest::keyClick(w, Qt::Key_Down); break;
        default: QTest::keyClicks(w, QString(c)); break;
        }
    }
}

void postKey(QWidget* w, QChar c) {
    const int key = c == u' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
}

bool shown(const QWidget* w) { return w && !w->isHidden(); }

}  // namespace fractest
