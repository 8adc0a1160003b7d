// A print system of the test's own: a cupsd with its own configuration, spool and socket in a
// temporary folder, and queues whose jobs land as files there. While it lives, this process's
// printing goes to it and to nothing else; it is stopped when the object goes, or when the test
// process dies.
#pragma once
#include <QImage>
#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>

namespace tsupport {

class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Why the print system could not be started here (the test then skips); empty when it runs.
    QString skipReason() const { return skip_; }

    // A queue described as the packaged PDF printer, whose printable area leaves the margins given
    // in points (none: the whole sheet); each job replaces the file outputOf(name).
    bool addQueue(const QString& name, QMarginsF marginsPt = QMarginsF());
    bool setDefault(const QString& name);
    // An administration command (cupsreject, cupsaccept, cupsdisable, cupsenable, ...) on this server.
    bool admin(const QString& program, const QStringList& args);
    QString outputOf(const QString& name) const;
    // The titles of the queue's jobs, oldest first, and how many are not finished.
    QStringList jobTitles(const QString& name) const;
    int activeJobs(const QString& name) const;
    // Waits (up to 20 s) until the queue has no unfinished job, so that its output is whole.
    bool waitUntilDone(const QString& name) const;
    QString log() const;   // the end of the server's error log, for a failing test

private:
    QTemporaryDir dir_;
    QString skip_;
    QString socket_;
    pid_t pid_ = -1;
    QByteArray oldServer_, oldDest_, oldPrinter_;
    bool hadServer_ = false, hadDest_ = false, hadPrinter_ = false, redirected_ = false;
    void stop();
};

// The first page of a PDF as an image at 72 dots an inch (one pixel a point).
QImage pdfPageImage(const QString& pdf);

}  // namespace tsupport
