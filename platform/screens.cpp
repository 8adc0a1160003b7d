/*
 * Keeps a registry of form factories by name and a list of loaded forms, and every load, show,
 * modal show and unload goes through the two. loadForm makes a form once from its factory and runs
 * its Load. showForm and showModal then put it on screen and run its Activate once for each
 * showing. unloadForm takes the form out of the list before it hides it and schedules its
 * deletion. A name nobody registered goes to a replaceable handler, while message boxes and the
 * program's end go through switchable globals that tests can replace.
 */
#include "platform/screens.h"
#include "platform/clock.h"
#include "platform/form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace plat {
namespace {

QHash<QString, FormFactory>& factories() {
    static QHash<QString, FormFactory> f;
    return f;
}
// Each entry pairs a name with a guarded pointer, so a form deleted elsewhere turns null instead
// of dangling. prune drops such entries before any lookup, and the list keeps loading order.
struct Loaded {
    QString name;
    QPointer<Form> form;
};
std::vector<Loaded>& loadedList() {
    static std::vector<Loaded> l;
    return l;
}
void prune() {
    auto& l = loadedList();
    l.erase(std::remove_if(l.begin(), l.end(), [](const Loaded& x) { return x.form.isNull(); }), l.end());
}

class RealMessageBoxes : public MessageBoxes {
public:
    // The answer depends on the button kind. For YesNo, anything but a click on the yes button
    // counts as No. For OkCancel, only the cancel button gives Cancel. Every other outcome gives
    // Ok.
    Answer ask(const QString& text, const QString& title, Buttons b) override {
        QMessageBox box;
        box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
        box.setText(text);
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* yes = nullptr;
        switch (b) {
        case Buttons::Ok: ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole); break;
        case Buttons::OkCancel:
            ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
            break;
        case Buttons::YesNo:
            yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
            cancel = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
            break;
        }
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (b == Buttons::YesNo) return clicked == yes ? Answer::Yes : Answer::No;
        if (b == Buttons::OkCancel && clicked == cancel) return Answer::Cancel;
        (void)ok;
        return Answer::Ok;
    }
};
RealMessageBoxes realBoxes;
// setMessageBoxes repoints this, and nullptr restores the real boxes.
MessageBoxes* boxes = &realBoxes;
// When setEndThrows has made this true, endProgram throws ProgramEnded instead of ending the
// process.
bool endThrows = false;

// Going on would leave the pupil before a screen that never changes, perhaps in the middle of a
// run; what is on disk is whole (every write is), so the program ends and says why.
void endForMissingForm(const QString& name) {
    static bool ending = false;   // forms unloaded on the way out may ask for screens again
    if (ending) return;
    ending = true;
    std::fprintf(stderr, "no form named %s\n", qPrintable(name));
    try {
        msgBox(QStringLiteral("画面「%1」がありません。プログラムを終了します。").arg(name), QStringLiteral("注意"));
        endProgram(1);
    } catch (...) {   // in tests the end is an exception, and the next test goes on
        // The flag is cleared only when endProgram throws, so that a later missing form in the
        // same test run is reported again. In a real run, endProgram never returns.
        ending = false;
        throw;
    }
}
// This is empty by default, and known tests it for emptiness, so an empty handler means the
// built-in report-and-end.
MissingFormHandler& missingFormHandler() {
    static MissingFormHandler h;
    return h;
}
// True when the name is registered; otherwise the fault is reported.
bool known(const QString& name) {
    if (factories().contains(name)) return true;
    // If the handler returns, known still answers false and the caller becomes a no-op.
    if (missingFormHandler()) missingFormHandler()(name);
    else endForMissingForm(name);
    return false;
}

}  // namespace

void registerForm(const QString& name, FormFactory factory) { factories()[name] = std::move(factory); }
bool isRegistered(const QString& name) { return factories().contains(name); }

Form* loadedForm(const QString& name) {
    // A form already deleted through deleteLater leaves a null entry. Pruning it first makes the
    // name read as not loaded, so loadForm would make a fresh one.
    prune();
    for (auto& l : loadedList())
        if (l.name == name) return l.form.data();
    return nullptr;
}

Form* loadForm(const QString& name) {
    if (Form* f = loadedForm(name)) return f;
    if (!known(name)) return nullptr;
    Form* f = factories().value(name)();
    // The form is listed before its Load runs, so a lookup of the same name during Load finds this
    // form instead of making a second one.
    loadedList().push_back({name, f});
    f->Load();
    return f;
}

Form* showForm(const QString& name) {
    Form* f = loadForm(name);
    if (!f) return nullptr;
    // The form is shown only when hidden, and Activate runs only if it has not yet run for this
    // showing. Repeated calls on a visible form therefore do nothing more.
    if (!f->isVisible()) f->showFullScreenForm();
    if (!f->activatedThisShowing()) f->runActivate();
    return f;
}

void prepareForm(const QString& name) {
    static QSet<QString> prepared;
    // A name is remembered even if it was missing or loaded when the timer fired, so each name is
    // tried at most once.
    if (prepared.contains(name)) return;
    prepared.insert(name);
    QTimer::singleShot(0, qApp, [name] {
        // This is checked again when the timer fires, so a name registered after the call is still
        // prepared. The throwaway form never enters the loaded list, so its Load does not run, and
        // the unique_ptr deletes it at once.
        if (!factories().contains(name) || loadedForm(name)) return;
        const std::unique_ptr<Form> f(factories().value(name)());
        f->drawOffscreenOnce();
    });
}

void showModal(const QString& name) {
    Form* f = loadForm(name);
    if (!f) return;
    QPointer<Form> guard(f);
    f->setWindowModality(Qt::ApplicationModal);
    f->show();
    f->raise();
    f->activateWindow();
    if (!f->activatedThisShowing()) f->runActivate();
    QEventLoop loop;
    QObject::connect(f, &Form::hiddenNow, &loop, &QEventLoop::quit);
    QObject::connect(f, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Activate may already have hidden or unloaded the form. In that case no signal would come to
    // end the loop, so the wait is skipped.
    if (guard && guard->isVisible()) loop.exec();
}

void unloadForm(const QString& name) {
    if (!known(name)) return;
    prune();
    auto& l = loadedList();
    for (auto it = l.begin(); it != l.end(); ++it) {
        if (it->name == name) {
            QPointer<Form> f = it->form;
            // The entry is erased before Unload runs, so an Unload that asks for this name again
            // finds it no longer loaded.
            l.erase(it);
            if (f) {
                f->Unload();
                // The form lives on until the event loop deletes it; its clocks must not tick meanwhile.
                for (QTimer* t : f->findChildren<QTimer*>()) t->stop();
                f->hide();
                f->deleteLater();
            }
            return;
        }
    }
}

void unloadAllForms() {
    prune();
    while (!loadedList().empty()) unloadForm(loadedList().back().name);
}

QStringList loadedFormNames() {
    prune();
    QStringList n;
    for (auto& l : loadedList()) n << l.name;
    return n;
}

QStringList registeredFormNames() {
    QStringList n = factories().keys();
    n.sort();
    return n;
}

MissingFormHandler setMissingFormHandler(MissingFormHandler handler) {
    // std::exchange stores the new handler and hands back the one it replaced.
    return std::exchange(missingFormHandler(), std::move(handler));
}

void forgetRegistrations() {
    // Forms are unloaded while their names are still registered, because unloadForm first checks
    // the name with known.
    unloadAllForms();
    factories().clear();
}

void doEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool yieldFor(const QObject* form) {
    // The guarded pointer turns null if the form is deleted while events are processed.
    const QPointer<const QObject> alive(form);
    doEvents();
    return !alive.isNull();
}

void waitYielding(int ms) {
    const std::int64_t start = tickMs();
    // For example, waitYielding(10) keeps processing events and resting about 2 ms per round until
    // 10 ms of tickMs have passed. Zero or a negative value returns at once.
    while (tickMs() - start < ms) {
        doEvents();
        clock().restWhileWaiting(std::chrono::milliseconds(2));
    }
}

Answer msgBox(const QString& text, const QString& title, Buttons b) { return boxes->ask(text, title, b); }
void setMessageBoxes(MessageBoxes* m) { boxes = m ? m : &realBoxes; }

void endProgram(int code) {
    // In tests it throws before anything is unloaded. Otherwise it flushes every C stream, and
    // std::_Exit then ends the process without running atexit handlers or static destructors.
    if (endThrows) throw ProgramEnded(code);
    unloadAllForms();
    std::fflush(nullptr);
    std::_Exit(code);
}
void setEndThrows(bool throws) { endThrows = throws; }

}  // namespace plat
