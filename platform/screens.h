// Screens: forms by name, yielding to the event loop, message boxes, the end of the program.
#pragma once
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QObject;

namespace plat {

class Form;

// ---- forms by name -------------------------------------------------------------------------------
using FormFactory = std::function<Form*()>;
void registerForm(const QString& name, FormFactory factory);
bool isRegistered(const QString& name);
Form* loadedForm(const QString& name);              // nullptr when not loaded
template <class T> T* loaded(const QString& name) { return dynamic_cast<T*>(loadedForm(name)); }
Form* loadForm(const QString& name);                // loads when not loaded (runs its Load)
// Loads when needed, shows it full screen and runs its Activate once for this showing.
Form* showForm(const QString& name);
// Once in the program, when the event loop is next idle: makes the named form, draws it offscreen
// (Form::drawOffscreenOnce) and deletes it again, so that its first showing is quicker. None of its
// events run. Nothing happens when it is loaded by then or nobody registered it.
void prepareForm(const QString& name);
// Shows a form as a modal dialog; returns when it is closed.
void showModal(const QString& name);
// Unload = hide and deleteLater, never delete: safe inside the form's own handler.
void unloadForm(const QString& name);
void unloadAllForms();                              // last loaded first
QStringList loadedFormNames();                      // in loading order
QStringList registeredFormNames();                  // sorted
void forgetRegistrations();                         // tests

// Loading, showing or unloading a name nobody registered is a fault of the program, not of the
// pupil: the pupil's screen would just not change. By default it is written on stderr, said in a box
// and the program ends (endProgram(1)); tests turn it into a test failure. An empty handler restores
// the default. When the handler returns, the call goes on as a no-op (load and show give nullptr).
// Gives back the handler it replaces.
using MissingFormHandler = std::function<void(const QString& name)>;
MissingFormHandler setMissingFormHandler(MissingFormHandler handler);

// ---- event loop ----------------------------------------------------------------------------------
// Whatever runs during a yield may unload a form and the event loop may delete it there and then.
// A form's own code yields through yieldFor and stops at once, touching nothing of the form, when
// it answers false:
//     if (!plat::yieldFor(this)) return;
[[nodiscard]] bool yieldFor(const QObject* form);
// A yield after which no form is touched: foundation routines, which look a form up again by name
// after each yield, and the last steps of a handler that only calls on other screens by name.
void doEvents();
// Waits the given milliseconds of the monotonic clock while yielding to the event loop; touches no
// form.
void waitYielding(int ms);

// ---- message boxes -------------------------------------------------------------------------------
enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual Answer ask(const QString& text, const QString& title, Buttons b) = 0;
};
// Title "" shows the program's own name, as the original's boxes without a title did.
Answer msgBox(const QString& text, const QString& title = QString(), Buttons b = Buttons::Ok);
void setMessageBoxes(MessageBoxes* m);  // nullptr restores real boxes

// Records every box and answers with `answer`.
class FakeMessageBoxes : public MessageBoxes {
public:
    struct Shown { QString text, title; };
    QList<Shown> shown;
    Answer answer = Answer::Ok;
    Answer ask(const QString& text, const QString& title, Buttons) override {
        shown.push_back({text, title});
        return answer;
    }
};

// ---- end of the program --------------------------------------------------------------------------
// Unloads every form and ends the process with the given status. In tests it throws ProgramEnded
// instead, so a test can see that the program would have ended.
struct ProgramEnded : std::exception {
    int code;
    explicit ProgramEnded(int c) : code(c) {}
    const char* what() const noexcept override { return "program ended"; }
};
[[noreturn]] void endProgram(int code = 0);
void setEndThrows(bool throws);

}  // namespace plat
