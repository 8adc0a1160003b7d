/*
 * Posts a key press and its release to the event queue, to be delivered the next time events are
 * processed; the QChar overload works out the key code for a character and types that character.
 */
#include "tests/support/postkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tsupport {

void postKey(QWidget* w, Qt::Key key, const QString& text, Qt::KeyboardModifiers mods) {
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, mods, text));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
}

void postKey(QWidget* w, QChar c) {
    // Letter key codes equal the upper-case code points, so 'a' gives Qt::Key_A while the typed
    // text stays "a".
    postKey(w, c == u' ' ? Qt::Key_Space : Qt::Key(c.toUpper().unicode()), QString(c));
}

}  // namespace tsupport
