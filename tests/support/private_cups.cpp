/*
 * Runs a private cupsd for the print tests. The constructor checks its prerequisites, writes the
 * configuration into a temporary folder, forks the server, waits for its socket, and then points
 * this process's CUPS client at it; the first failure sets skip_ and returns. addQueue and
 * setDefault configure queues through lpadmin on that socket, and jobTitles, activeJobs and
 * waitUntilDone query its jobs. stop, also called by the destructor, ends the server and restores
 * the environment. pdfPageImage renders a PDF's first page at 72 dpi.
 */
#include "tests/support/private_cups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cups/cups.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tsupport {

namespace {

const char* const Cupsd = "/usr/sbin/cupsd";
const char* const PdfPrinterPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";

// True only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void restoreEnv(const char* name, bool had, const QByteArray& value) {
    if (had) qputenv(name, value);
    else qunsetenv(name);
}

// A connection to this server only, whatever the process's default is.
http_t* connectTo(const QString& socket) {
    // With AF_LOCAL the host is the socket path and the port is not used for addressing. The
    // connection is unencrypted and blocking, with a 1000 ms time-out.
    return httpConnect2(QFile::encodeName(socket).constData(), 631, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1,
                        1000, nullptr);
}

// The print server's filters run as its own user (lp), who must reach the spool: every folder on the
// way there has to let others pass. A private temporary folder (mode 700) does not, so the server's
// folder goes to the first temporary folder that does; empty when none does.
QString reachableTempBase() {
    // Candidates are tried in order, and the first writable one whose whole chain of folders is
    // passable wins.
    for (const QString& base : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
        bool passable = true;
        // Walks from the canonical path up to "/", one parent per step, then stops; for /tmp it
        // checks /tmp and then /. Each step needs a folder that has the execute bit for others.
        for (QString d = QDir(base).canonicalPath(); passable && !d.isEmpty(); d = d == u'/' ? QString() : QFileInfo(d).path()) {
            struct stat st {};
            passable = ::stat(QFile::encodeName(d).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IXOTH);
        }
        if (passable && QFileInfo(base).isWritable()) return base;
    }
    return {};
}

// With no passable base the template still uses tempPath so that dir_ can be built; the
// constructor then skips before using it.
QString serverFolderTemplate() {
    const QString base = reachableTempBase();
    return (base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/cups-test-XXXXXX");
}

}  // namespace

// The checks run in order, and the first failure sets skip_ and returns.
PrivateCups::PrivateCups() : dir_(serverFolderTemplate()) {
    if (reachableTempBase().isEmpty()) {
        skip_ = QStringLiteral("no temporary folder the print server's user (lp) may pass through: TMPDIR, /tmp "
                               "and /var/tmp are all closed to others");
        return;
    }
    if (geteuid() != 0) {
        skip_ = QStringLiteral("a private cupsd needs root here (its queues write through the file device)");
        return;
    }
    if (!QFile::exists(QString::fromLatin1(Cupsd))) {
        skip_ = QStringLiteral("cupsd is not installed (scripts/setup installs cups)");
        return;
    }
    if (!QFile::exists(QString::fromLatin1(PdfPrinterPpd))) {
        skip_ = QStringLiteral("the PDF printer's description is missing (scripts/setup installs printer-driver-cups-pdf)");
        return;
    }
    if (!dir_.isValid()) {
        skip_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString root = dir_.path();
    socket_ = root + QStringLiteral("/cups.sock");
    // These subfolders are the ones cups-files.conf points the server at.
    for (const char* sub : {"spool", "cache", "state", "tmp", "log", "out"}) QDir(root).mkdir(QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/tmp"), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(root + QStringLiteral("/out"), QFileDevice::Permissions(0x7777));
    // Only the socket: no network port, no browsing, nothing shared.
    const QByteArray cupsd = "Listen " + QFile::encodeName(socket_) +
                             "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                             "ErrorPolicy abort-job\nPreserveJobHistory Yes\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                             "</Policy>\n";
    // Every place the server stores state, spool, cache, temp files and logs lies under root.
    const QByteArray r = QFile::encodeName(root);
    const QByteArray files = "FileDevice Yes\nServerRoot " + r + "\nRequestRoot " + r + "/spool\nCacheDir " + r +
                             "/cache\nStateDir " + r + "/state\nTempDir " + r + "/tmp\nErrorLog " + r +
                             "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r +
                             "/log/page_log\nSystemGroup root\n";
    if (!writeFile(root + QStringLiteral("/cupsd.conf"), cupsd) ||
        !writeFile(root + QStringLiteral("/cups-files.conf"), files)) {
        skip_ = QStringLiteral("cannot write the server's configuration");
        return;
    }

    const QByteArray conf = QFile::encodeName(root + QStringLiteral("/cupsd.conf"));
    const QByteArray filesConf = QFile::encodeName(root + QStringLiteral("/cups-files.conf"));
    const pid_t pid = fork();
    if (pid == 0) {
        // The server dies with the test, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl took effect leaves the child reparented to pid 1; it
        // exits so that no orphan server starts.
        if (getppid() == 1) _exit(1);
        execl(Cupsd, Cupsd, "-f", "-c", conf.constData(), "-s", filesConf.constData(), static_cast<char*>(nullptr));
        // Reached only when execl fails.
        _exit(127);
    }
    if (pid < 0) {
        skip_ = QStringLiteral("cannot start cupsd");
        return;
    }
    pid_ = pid;

    QElapsedTimer t;
    t.start();
    http_t* http = nullptr;
    // Polls for up to 15 seconds, every 50 ms. A server that has already exited ends the wait with
    // the tail of its log.
    while (!http && t.elapsed() < 15000) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            skip_ = QStringLiteral("cupsd ended at start: ") + log();
            return;
        }
        if (QFile::exists(socket_)) http = connectTo(socket_);
        if (!http) QThread::msleep(50);
    }
    if (!http) {
        skip_ = QStringLiteral("cupsd did not answer on its socket: ") + log();
        // stop is needed here because the child is still running.
        stop();
        return;
    }
    // The connection only proves the server answers, so it is closed at once.
    httpClose(http);

    // Every print call of this process goes to this server from now on.
    hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    // The old values are kept so that stop can restore each variable exactly, including whether it
    // was set at all.
    oldServer_ = qgetenv("CUPS_SERVER");
    hadDest_ = qEnvironmentVariableIsSet("LPDEST");
    oldDest_ = qgetenv("LPDEST");
    hadPrinter_ = qEnvironmentVariableIsSet("PRINTER");
    oldPrinter_ = qgetenv("PRINTER");
    redirected_ = true;
    qputenv("CUPS_SERVER", QFile::encodeName(socket_));
    // PRINTER is removed so that it cannot name a queue outside this server.
    qunsetenv("PRINTER");
    // CUPS_SERVER covers child processes; cupsSetServer also switches this process's client, which
    // may already have read its server.
    cupsSetServer(QFile::encodeName(socket_).constData());
    if (QString::fromLocal8Bit(cupsServer()) != socket_) {
        skip_ = QStringLiteral("the print client could not be pointed at the private server");
        stop();
    }
}

PrivateCups::~PrivateCups() { stop(); }

// The server gets SIGTERM and up to 5 seconds to exit, then SIGKILL and a blocking wait. pid_ = -1
// and redirected_ = false make a second call do nothing.
void PrivateCups::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        QElapsedTimer t;
        t.start();
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (t.elapsed() > 5000) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            QThread::msleep(20);
        }
        pid_ = -1;
    }
    if (redirected_) {
        restoreEnv("CUPS_SERVER", hadServer_, oldServer_);
        restoreEnv("LPDEST", hadDest_, oldDest_);
        restoreEnv("PRINTER", hadPrinter_, oldPrinter_);
        cupsSetServer(nullptr);
        redirected_ = false;
    }
}

// Runs an admin tool against this server only, with output merged. The result is false when the
// server was skipped, or when the tool runs past 20 seconds, crashes or exits non-zero.
bool PrivateCups::admin(const QString& program, const QStringList& args) {
    if (!skip_.isEmpty()) return false;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socket_);
    p.setProcessEnvironment(env);
    p.start(program, args);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Margins are in points on A4 (595 × 842). For example, left 10, bottom 20, right 30, top 40 gives
// "10 20 565 802". The line changes only where the PPD holds the full-page entry word for word.
bool PrivateCups::addQueue(const QString& name, QMarginsF m) {
    QFile base(QString::fromLatin1(PdfPrinterPpd));
    if (!base.open(QIODevice::ReadOnly)) return false;
    QByteArray ppd = base.readAll();
    if (!m.isNull()) {
        const QByteArray area = QStringLiteral("*ImageableArea A4/A4: \"%1 %2 %3 %4\"")
                                    .arg(m.left())
                                    .arg(m.bottom())
                                    .arg(595 - m.right())
                                    .arg(842 - m.top())
                                    .toLatin1();
        ppd.replace("*ImageableArea A4/A4: \"0 0 595 842\"", area);
    }
    // The job's PDF goes to the file as the program made it.
    ppd += "\n*cupsFilter2: \"application/pdf application/pdf 0 gziptoany\"\n";
    const QString ppdPath = dir_.filePath(name + QStringLiteral(".ppd"));
    if (!writeFile(ppdPath, ppd)) return false;
    return admin(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                             QStringLiteral("file://") + outputOf(name), QStringLiteral("-P"), ppdPath});
}

bool PrivateCups::setDefault(const QString& name) {
    if (!admin(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name})) return false;
    // LPDEST is set as well, for clients that take the default from the environment.
    qputenv("LPDEST", name.toLocal8Bit());
    return true;
}

QString PrivateCups::outputOf(const QString& name) const { return dir_.filePath(QStringLiteral("out/") + name + QStringLiteral(".pdf")); }

// Lists every job, finished ones included; the server's PreserveJobHistory keeps them. The list is
// empty when the server cannot be reached.
QStringList PrivateCups::jobTitles(const QString& name) const {
    QStringList out;
    http_t* http = connectTo(socket_);
    if (!http) return out;
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(http, &jobs, name.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i) out << QString::fromUtf8(jobs[i].title);
    cupsFreeJobs(n, jobs);
    httpClose(http);
    return out;
}

// Returns -1 when the server cannot be reached. Since -1 is not 0, waitUntilDone keeps polling
// until its time limit.
int PrivateCups::activeJobs(const QString& name) const {
    http_t* http = connectTo(socket_);
    if (!http) return -1;
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(http, &jobs, name.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    httpClose(http);
    return n;
}

// Polls every 20 ms and gives up after 20 seconds.
bool PrivateCups::waitUntilDone(const QString& name) const {
    QElapsedTimer t;
    t.start();
    while (activeJobs(name) != 0) {
        if (t.elapsed() > 20000) return false;
        QThread::msleep(20);
    }
    return true;
}

// The last 3000 bytes of the error log, appended to skip messages.
QString PrivateCups::log() const {
    QFile f(dir_.filePath(QStringLiteral("log/error_log")));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll().right(3000));
}

// Renders at 72 dpi and does not check the tool's result: a failed run leaves no page.png, so the
// image is null. The folder is removed only after the image has been read.
QImage pdfPageImage(const QString& pdf) {
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf,
                                         dir.filePath(QStringLiteral("page"))});
    p.waitForFinished(30000);
    return QImage(dir.filePath(QStringLiteral("page.png")));
}

}  // namespace tsupport
