// The Foundation's own forms: the splash "Firstfrm", the backdrop "BASEFRM" and the version box
// "frmver".
#pragma once
#include "platform/form.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace fw {

class Firstfrm : public plat::Form {
    Q_OBJECT
public:
    Firstfrm();
    plat::PictureBox* Picture1;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label5;
    QLabel* Label3;
    QTimer* Timer1;

    void Load() override;
    // One shot: the rest of the start-up, then the splash goes.
    void Timer1_Timer();
};

class BASEFRM : public plat::Form {
    Q_OBJECT
public:
    BASEFRM();
    QLabel* Label19;
    void Load() override;
};

// A small fixed dialog, laid out at 15 twips a pixel rather than scaled to the screen.
class frmver : public plat::Form {
    Q_OBJECT
public:
    frmver();
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* Command1;
    QPushButton* Command2;

    void Load() override;
    void Activate() override;
    bool KeyPress(QChar ch) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

}  // namespace fw
