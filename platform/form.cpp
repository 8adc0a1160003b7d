#include "platform/form.h"
#include "platform/clock.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <limits>

namespace plat {

namespace {
constexpr std::int64_t NoKeyYet = std::numeric_limits<std::int64_t>::min() / 2;
constexpr std::int64_t LongPause = std::numeric_limits<std::int64_t>::max() / 2;
std::int64_t lastKeyPressAt = NoKeyYet;
std::int64_t keyPause = LongPause;

// The frame of FramePaint, on the program's monotonic tick.
constexpr std::int64_t FrameMs = 16;
struct PaintPacing {
    int depth = 0;
    std::int64_t frameStart = 0;
    QList<QPointer<Form>> held;
    QList<QPointer<QWindow>> heldExposes;   // windows shown within the frame, not yet drawn
    bool timerSet = false;
};
PaintPacing& pacing() {
    static PaintPacing p;
    return p;
}

// The held forms asked to draw again: the request reaches them when the event loop next runs.
void releaseHeld() {
    const QList<QPointer<Form>> held = std::exchange(pacing().held, {});
    // A window shown meanwhile gets its first drawing whole, as its exposure would have drawn it.
    for (const QPointer<QWindow>& w : std::exchange(pacing().heldExposes, {}))
        QTimer::singleShot(0, w, [w] {
            if (!w || !w->isExposed()) return;
            QExposeEvent shown{QRegion(QRect(QPoint(), w->size()))};
            QCoreApplication::sendEvent(w, &shown);
        });
    for (const QPointer<Form>& f : held)
        if (f) QCoreApplication::postEvent(f, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

// Whether a form's request to draw waits for the frame to end.
bool holdPaint(Form* f, QWindow* exposed = nullptr) {
    PaintPacing& p = pacing();
    if (p.depth == 0) return false;
    const std::int64_t now = tickMs();
    const std::int64_t elapsed = now - p.frameStart;
    if (elapsed >= FrameMs || elapsed < 0) {
        p.frameStart = now;
        return false;
    }
    if (exposed) {
        if (!p.heldExposes.contains(exposed)) p.heldExposes << exposed;
    } else if (!p.held.contains(f)) {
        p.held << f;
    }
    // Drawn at the frame's end if the handler is still running then (a nested loop, a long step).
    if (!p.timerSet) {
        p.timerSet = true;
        QTimer::singleShot(int(FrameMs - elapsed), qApp, [] {
            pacing().timerSet = false;
            releaseHeld();
        });
    }
    return true;
}

}  // namespace

FramePaint::FramePaint() {
    if (pacing().depth++ == 0) pacing().frameStart = tickMs();
}

FramePaint::~FramePaint() {
    if (--pacing().depth == 0) releaseHeld();
}

std::int64_t keyPauseMs() { return keyPause; }
void forgetKeyPresses() {
    lastKeyPressAt = NoKeyYet;
    keyPause = LongPause;
}

QColor vbColor(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

namespace {
// One colour for the roles a label, a button and an entry field each take it from.
void setColour(QWidget* w, std::uint32_t c, std::initializer_list<QPalette::ColorRole> roles) {
    QPalette p = w->palette();
    for (const QPalette::ColorRole r : roles) p.setColor(r, vbColor(c));
    w->setPalette(p);
}
}  // namespace

void setBackColor(QWidget* w, std::uint32_t c) {
    setColour(w, c, {QPalette::Window, QPalette::Button, QPalette::Base});
    w->setAutoFillBackground(true);
}

void setForeColor(QWidget* w, std::uint32_t c) {
    setColour(w, c, {QPalette::WindowText, QPalette::ButtonText, QPalette::Text});
}

QString gothicFamily() { return QStringLiteral("IPAGothic"); }

void installFontSubstitutions() {
    for (const char* n : {"ＭＳ ゴシック", "MS Gothic", "ＭＳ Ｐゴシック", "MS PGothic", "ＭＳ 明朝", "MS UI Gothic"})
        QFont::insertSubstitution(QString::fromUtf8(n), gothicFamily());
}

void initApplication() {
    installFontSubstitutions();
    // The painter hands large fills to the global pool in slices. For these screens the hand-offs
    // between threads cost more processor time than the fills; one helper thread keeps them few.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QFont f(gothicFamily());
    f.setPixelSize(12);
    QApplication::setFont(f);
}

Form::Form(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setAccessibleName(name);
    setWindowTitle(name);
    setAutoFillBackground(true);
    QWidget::resize(1024, 768);
    qApp->installEventFilter(this);
}

Form::~Form() {
    if (qApp) qApp->removeEventFilter(this);
}

Form::Placed& Form::placedFor(QWidget* w) {
    Placed& p = placed_[w];
    // A stale entry: a deleted control once lay at this address.
    if (p.w != w) {
        p = Placed();
        p.w = w;
    }
    return p;
}

const Form::Placed* Form::findPlaced(const QWidget* w) const {
    auto it = placed_.constFind(w);
    return it != placed_.constEnd() && it->w == w ? &*it : nullptr;
}

void Form::place(QWidget* w, int left, int top, int width, int height) {
    Placed& p = placedFor(w);
    p.r = QRect(left, top, width, height);
    applyOne(w, p);
}

void Form::moveTo(QWidget* w, int left, int top) {
    Placed& p = placedFor(w);
    p.r.moveTo(left, top);
    applyOne(w, p);
}

void Form::sizeTo(QWidget* w, int width, int height) {
    Placed& p = placedFor(w);
    p.r.setSize(QSize(width, height));
    applyOne(w, p);
}

QRect Form::twips(const QWidget* w) const {
    const Placed* p = findPlaced(w);
    return p ? p->r : QRect();
}

void Form::setFont(QWidget* w, double points, bool bold, bool italic, const QString& family) {
    Placed& p = placedFor(w);
    p.pt = points;
    p.bold = bold;
    p.italic = italic;
    p.family = family;
    applyOne(w, p);
}

void Form::applyOne(QWidget* w, const Placed& p) {
    if (w != this && !p.r.isNull()) {
        // Positions are relative to the parent; only top-level children of the form are offset.
        const bool direct = w->parentWidget() == this;
        const int x = (direct ? offX_ : 0) + int(p.r.x() * scale_ + 0.5);
        const int y = (direct ? offY_ : 0) + int(p.r.y() * scale_ + 0.5);
        w->setGeometry(x, y, std::max(1, int(p.r.width() * scale_ + 0.5)),
                       std::max(1, int(p.r.height() * scale_ + 0.5)));
    }
    if (p.pt > 0) {
        QFont f(p.family.isEmpty() ? gothicFamily() : p.family);
        f.setPixelSize(std::max(1, int(p.pt * 20.0 * scale_ + 0.5)));
        f.setBold(p.bold);
        f.setItalic(p.italic);
        w->QWidget::setFont(f);
    }
}

void Form::relayout() {
    // px per twip, the whole design kept in proportion and centred.
    const double sx = double(width()) / DesignWidth;
    const double sy = double(height()) / DesignHeight;
    scale_ = std::min(sx, sy);
    offX_ = int((width() - DesignWidth * scale_) / 2);
    offY_ = int((height() - DesignHeight * scale_) / 2);
    for (auto it = placed_.begin(); it != placed_.end();) {
        if (QWidget* w = it->w.data()) {
            applyOne(w, *it);
            ++it;
        } else {
            it = placed_.erase(it);
        }
    }
}

void Form::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

void Form::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    activated_ = false;
    emit hiddenNow();
}

void Form::runActivate() {
    activated_ = true;
    Activate();
}

void Form::showFullScreenForm() {
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->geometry());
    showFullScreen();
    raise();
    activateWindow();
}

void Form::drawOffscreenOnce() {
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->geometry());
    // A hidden form gets its resize event only when shown: the controls are laid out here.
    relayout();
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Each control by itself, so that none is left out for lying under another or being hidden; plain
    // areas and pictures hold nothing to make. A caption still empty shows, once in each font, the
    // characters the form's captions are later given.
    const QString sample = offscreenSample();
    QSet<QString> sampled;
    for (QWidget* w : findChildren<QWidget*>()) {
        auto* rows = qobject_cast<QAbstractItemView*>(w);
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w) &&
            !qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QProgressBar*>(w) &&
            !rows)
            continue;
        w->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        // A list's rows are its captions (a box's items are too: its list is one of the controls).
        const QVariant text = rows ? QVariant(QString()) : w->property("text");
        if (!text.isValid() || !text.toString().isEmpty() || sampled.contains(w->font().key())) continue;
        sampled.insert(w->font().key());
        // A glyph is made for each quarter of a pixel it may start at; the captions start anywhere.
        painter.setFont(w->font());
        for (int quarter = 0; quarter < 4; ++quarter)
            painter.drawText(QPointF(quarter / 4.0, w->fontMetrics().ascent()), sample);
    }
}

QString Form::offscreenSample() const { return QStringLiteral("0123456789"); }

bool Form::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::UpdateRequest) return watched == this && holdPaint(this);
    // A form shown while a handler runs is drawn first when the frame ends, not once with the wait
    // panel and again with what the handler then put on it.
    if (e->type() == QEvent::Expose)
        return watched == windowHandle() && windowHandle()->isExposed() && holdPaint(this, windowHandle());
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this || !isVisible()) return false;
    // The same press reaches the filter again as it travels up to the parents: it was seen once. A
    // new press may sit at the same address (events live on the stack), so only a delivery to an
    // ancestor of the last receiver counts as the same press.
    static const QEvent* lastPress = nullptr;
    static int lastKey = 0;
    static quint64 lastStamp = 0;
    static QPointer<QWidget> lastReceiver;
    auto* k = static_cast<QKeyEvent*>(e);
    if (e->type() == QEvent::KeyRelease) {
        lastPress = nullptr;
        return false;
    }
    if (e == lastPress && k->key() == lastKey && k->timestamp() == lastStamp && lastReceiver &&
        lastReceiver != w && w->isAncestorOf(lastReceiver)) {
        lastReceiver = w;
        return true;
    }
    lastPress = e;
    lastKey = k->key();
    lastStamp = k->timestamp();
    lastReceiver = w;
    switch (k->key()) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
    case Qt::Key_AltGr: case Qt::Key_CapsLock: case Qt::Key_NumLock:
        return false;
    default: break;
    }
    const std::int64_t now = tickMs();
    // A clock set back (a test's fresh clock) leaves no run of typing behind.
    keyPause = now >= lastKeyPressAt ? now - lastKeyPressAt : LongPause;
    lastKeyPressAt = now;
    QPointer<Form> self(this);
    bool swallow = KeyDown(k->key(), k->modifiers());
    if (!self) {
        lastPress = nullptr;
        return true;
    }
    QString text = k->text();
    if (text.isEmpty()) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) text = QStringLiteral("\r");
        else if (k->key() == Qt::Key_Backspace) text = QStringLiteral("\b");
        else if (k->key() == Qt::Key_Escape) text = QStringLiteral("\x1b");
    }
    if (!text.isEmpty() && (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0)
        swallow = KeyPress(text.at(0)) || swallow;
    // A swallowed press travels no further, so the next press is new whatever its address.
    if (swallow || !self) lastPress = nullptr;
    return swallow;
}

QLabel* Form::label(const QString& name, const QString& caption, int left, int top, int width, int height,
                    double points, std::uint32_t fore, std::int64_t back, Qt::Alignment align) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(name);
    l->setAlignment(align);
    setForeColor(l, fore);
    if (back >= 0) setBackColor(l, std::uint32_t(back));
    setFont(l, points);
    place(l, left, top, width, height);
    return l;
}

QLabel* Form::boldCentredLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                               int width, int height, double points, std::uint32_t fore) {
    return makeBoldCentred(new QLabel(parent), name, caption, left, top, width, height, points, fore);
}

QLabel* Form::makeBoldCentred(QLabel* l, const QString& name, const QString& caption, int left, int top, int width,
                              int height, double points, std::uint32_t fore) {
    l->setText(caption);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    setForeColor(l, fore);
    setFont(l, points, true);
    place(l, left, top, width, height);
    return l;
}

QPushButton* Form::button(const QString& name, const QString& caption, int left, int top, int width, int height,
                          double points) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    setFont(b, points);
    place(b, left, top, width, height);
    return b;
}

QLabel* Form::cloneLabel(QLabel* t, const QString& name) {
    auto* l = new QLabel(t->text(), t->parentWidget());
    l->setAlignment(t->alignment());
    l->setFrameStyle(t->frameStyle());
    l->setWordWrap(t->wordWrap());
    cloneOf(l, t, name);
    return l;
}

QPushButton* Form::cloneButton(QPushButton* t, const QString& name) {
    auto* b = new QPushButton(t->text(), t->parentWidget());
    b->setFocusPolicy(t->focusPolicy());
    cloneOf(b, t, name);
    return b;
}

void Form::cloneOf(QWidget* clone, const QWidget* t, const QString& name) {
    clone->setObjectName(name);
    clone->setPalette(t->palette());
    clone->setAutoFillBackground(t->autoFillBackground());
    clone->setStyleSheet(t->styleSheet());
    clone->setFont(t->font());
    clone->hide();
    if (const Placed* tp = findPlaced(t)) {
        Placed p = *tp;   // copied first: inserting may rehash
        p.w = clone;
        applyOne(clone, placed_[clone] = p);
    } else {
        clone->setGeometry(t->geometry());
    }
}

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) { setAutoFillBackground(true); }

void PictureBox::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    if (painter) {
        QPainter p(this);
        painter(p, rect());
    }
}

Shape::Shape(QWidget* parent) : QWidget(parent) {}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (filled) p.fillRect(rect(), vbColor(fillColor));
    if (borderWidth > 0) {
        p.setPen(QPen(vbColor(borderColor), borderWidth));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace plat
