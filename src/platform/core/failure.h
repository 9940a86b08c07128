// Failures of the forms runtime: numbered, carried by an exception, recorded in
// one error object. Three ways a procedure meets them:
//   raise (default)          - let the Failure propagate to the caller;
//   ignore step by step      - ResumeNext: each step runs in its own guard;
//   jump to recovery         - try { ... } catch (const Failure&) { recovery }.
// A failure inside a called procedure without a handler of its own goes back to
// the caller's mode: a caller that ignores failures goes on after the call.
#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace qm {

// The runtime's usual failure numbers.
enum FailureNumber : int {
    kErrNoObject = 91,            // object variable not set / nothing selected
    kErrFileNotFound = 53,
    kErrPathFileAccess = 75,
    kErrPathNotFound = 76,
    kErrDeviceUnavailable = 68,
    kErrInvalidProcedureCall = 5,
    kErrCannotCreateObject = 429,
    kErrNoSuchMember = 438,
    kErrInvalidPicture = 481,
    kErrInterrupted = 18,         // a wait given up: the user moved on first
    kErrElementNotFound = 35601,
    kErrKeyNotUnique = 35602,
};

class Failure : public std::exception {
public:
    Failure(int number, QString description);
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    int number_;
    QString description_;
    QByteArray what_;
};

// Throws a Failure with the runtime's standard description for the number.
[[noreturn]] void Raise(int number);
[[noreturn]] void Raise(int number, const QString& description);
QString StandardDescription(int number);

// The error object.
struct ErrObject {
    int Number = 0;
    QString Description;
    void Clear()
    {
        Number = 0;
        Description.clear();
    }
};
ErrObject& Err();

// Ignore-failures mode. Constructing it switches the mode on (the number goes to
// 0); each step runs guarded: a failing step is abandoned where it failed, the
// error object keeps the number, the next step runs.
class ResumeNext {
public:
    ResumeNext() { Err().Clear(); }
    template <class F>
    void operator()(F&& step) const
    {
        try {
            std::forward<F>(step)();
        } catch (const Failure& f) {
            Err().Number = f.number();
            Err().Description = f.description();
        }
    }
};

// Runs an event procedure. A failure escaping it goes to the fatal handler, which
// shows the number and description and ends the program; it never returns into
// the code that raised the event.
void RaiseEvent(const std::function<void()>& procedure);

// What ends the program on an unhandled failure. The default shows a message box
// and exits with status 1. Tests install a handler that records and throws
// ProgramEnded (not a Failure, so no ignore-mode guard swallows it).
struct ProgramEnded : std::exception {
    int number;
    explicit ProgramEnded(int n) : number(n) {}
    const char* what() const noexcept override { return "program ended by an unhandled failure"; }
};
using FatalHandler = std::function<void(const Failure&)>;
void SetFatalHandler(FatalHandler handler);  // empty handler restores the default

}  // namespace qm
