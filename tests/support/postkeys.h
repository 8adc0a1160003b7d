// Key presses posted to the event loop, which delivers them later: keys typed while the program is
// busy, waiting in the queue until it next looks.
#pragma once
#include <QString>
#include <QWidget>

namespace tsupport {

// A press and a release of `key` typing `text` (empty for a key that types nothing).
void postKey(QWidget* w, Qt::Key key, const QString& text = QString(), Qt::KeyboardModifiers mods = {});
// The key that types c (' ' is Space).
void postKey(QWidget* w, QChar c);

}  // namespace tsupport
