// The form base: a full-screen window laid out in twips on a 15360 x 11520 design (1024 x 768 at 15
// twips a pixel), the whole design scaled to the screen keeping its proportions. The form sees every
// key before its controls (the original's key preview).
#pragma once
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace plat {

constexpr int DesignWidth = 15360;
constexpr int DesignHeight = 11520;

// &HBBGGRR as the original wrote colours (blue in the high byte).
QColor vbColor(std::uint32_t bbggrr);
void setBackColor(QWidget* w, std::uint32_t bbggrr);
void setForeColor(QWidget* w, std::uint32_t bbggrr);

// The default gothic font: "ＭＳ ゴシック" and "MS Gothic" are substituted to IPAGothic.
QString gothicFamily();
void installFontSubstitutions();

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(const QString& name, QWidget* parent = nullptr);
    ~Form() override;
    QString formName() const { return objectName(); }

    // Events of the original forms. Load runs once when the form is loaded, Activate once per showing.
    virtual void Load() {}
    virtual void Activate() {}
    virtual void Unload() {}
    // Key preview: return true to swallow the key (the original's KeyCode/KeyAscii = 0).
    // KeyDown gets every key but lone modifiers; KeyPress gets keys that type a character, with that
    // character (Enter as 13, Backspace as 8, Escape as 27).
    virtual bool KeyDown(int qtKey, Qt::KeyboardModifiers mods) { return false; }
    virtual bool KeyPress(QChar ch) { return false; }

    // Layout in twips.
    void place(QWidget* w, int left, int top, int width, int height);
    void moveTo(QWidget* w, int left, int top);               // keeps the size
    void sizeTo(QWidget* w, int width, int height);           // keeps the position
    QRect twips(const QWidget* w) const;                      // as placed
    // Font in points, scaled with the form.
    void setFont(QWidget* w, double points, bool bold = false, bool italic = false,
                 const QString& family = QString());
    double scale() const { return scale_; }

    // Common controls, placed and named.
    QLabel* label(const QString& name, const QString& caption, int left, int top, int width, int height,
                  double points = 9, std::uint32_t fore = 0x000000, std::int64_t back = -1,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    QPushButton* button(const QString& name, const QString& caption, int left, int top, int width,
                        int height, double points = 9);
    // A bold, centred label in `parent`: the form itself or one of its panels.
    QLabel* boldCentredLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                             int width, int height, double points, std::uint32_t fore = 0x000000);
    // The same for a label of the caller's own kind, made in its parent.
    QLabel* makeBoldCentred(QLabel* l, const QString& name, const QString& caption, int left, int top, int width,
                            int height, double points, std::uint32_t fore = 0x000000);
    // Control arrays: a new element copies the template's geometry, colours, font and caption and
    // starts hidden.
    QLabel* cloneLabel(QLabel* tmpl, const QString& name);
    QPushButton* cloneButton(QPushButton* tmpl, const QString& name);

    // Shows this form full screen (maximised, borderless).
    void showFullScreenForm();
    // Lays the form out at the screen's size and draws each of its controls once into an image,
    // hidden ones too, without showing anything. Font engines, glyphs and the style's pieces are
    // made at their first drawing; drawn so while the program waits for a key, a form's first
    // showing does not pay for them.
    void drawOffscreenOnce();
    // The characters drawn offscreen in the font of each caption, list and box still empty: those
    // they are given after the form is made. Figures unless the form says more.
    virtual QString offscreenSample() const;
    bool activatedThisShowing() const { return activated_; }
    void runActivate();   // screens.cpp calls this once per showing

signals:
    void hiddenNow();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void relayout();

private:
    // The controls placed in twips. A control may be deleted while the form lives: the table holds
    // it by a QPointer and forgets it then, so a relayout never reaches a deleted control. The key is
    // only its address, never followed.
    struct Placed { QPointer<QWidget> w; QRect r; double pt = 0; bool bold = false, italic = false; QString family; };
    QHash<const QWidget*, Placed> placed_;
    Placed& placedFor(QWidget* w);                 // a new entry for a control placed the first time
    const Placed* findPlaced(const QWidget* w) const;
    // What every clone takes of its template: colours, style, font, and its place (in twips when the
    // template was placed so); it starts hidden under its own name.
    void cloneOf(QWidget* clone, const QWidget* tmpl, const QString& name);
    double scale_ = 1.0;
    int offX_ = 0, offY_ = 0;
    bool activated_ = false;
    void applyOne(QWidget* w, const Placed& p);
};

// While one lives, the forms are drawn at most once a frame. A handler's yields then draw nothing of
// the states it passes through within a frame (a wait panel, a bar moving, a list refilled): what is
// held is drawn once the handler is done, as soon as the event loop runs. A handler that takes longer
// is drawn a frame at a time, as before. Guards nest; the outermost one decides.
class FramePaint {
public:
    FramePaint();
    ~FramePaint();
    FramePaint(const FramePaint&) = delete;
    FramePaint& operator=(const FramePaint&) = delete;
};

// A picture box: a plain area with a back colour and an optional painter.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    std::function<void(QPainter&, const QRect&)> painter;
protected:
    void paintEvent(QPaintEvent* e) override;
};

// A filled rectangle or a line (the original's Shape and Line controls).
class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QWidget* parent = nullptr);
    std::uint32_t fillColor = 0xFFFFFF;
    bool filled = true;
    std::uint32_t borderColor = 0x000000;
    int borderWidth = 1;
protected:
    void paintEvent(QPaintEvent* e) override;
};

// Sets up QApplication for the programs and tests: font substitutions, Japanese default font.
void initApplication();

// Milliseconds between the key press a form is handling and the key press before it, anywhere in
// the program (a large value for the first). Tells a key pressed on purpose from one of a run of
// typing that began on an earlier screen.
std::int64_t keyPauseMs();
// Forgets the key presses so far (a test starting afresh).
void forgetKeyPresses();

}  // namespace plat
