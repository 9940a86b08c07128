/*
 * Carries numbered failures as exceptions and ends the program when one escapes an event
 * procedure. Raise throws a Failure; a ResumeNext guard may catch it and copy it into the one
 * object that Err returns. What reaches RaiseEvent is logged and passed to the installed handler
 * or, when none is set, to defaultFatal, which exits.
 */
#include "platform/core/failure.h"

#include "platform/core/call_log.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace qm {

// what_ is built from the members because the parameter has already been moved from, so both must
// stay declared before it. The bytes are stored since what() returns a pointer into them: number
// 53 gives "53: File not found".
Failure::Failure(int number, QString description)
    : number_(number), description_(std::move(description)),
      what_(QStringLiteral("%1: %2").arg(number_).arg(description_).toUtf8())
{
}

QString StandardDescription(int number)
{
    switch (number) {
    case kErrInvalidProcedureCall: return QStringLiteral("Invalid procedure call or argument");
    case kErrFileNotFound: return QStringLiteral("File not found");
    case kErrDeviceUnavailable: return QStringLiteral("Device unavailable");
    case kErrPathFileAccess: return QStringLiteral("Path/File access error");
    case kErrPathNotFound: return QStringLiteral("Path not found");
    case kErrNoObject: return QStringLiteral("Object variable or With block variable not set");
    case kErrCannotCreateObject: return QStringLiteral("ActiveX component can't create object");
    case kErrNoSuchMember: return QStringLiteral("Object doesn't support this property or method");
    case kErrInvalidPicture: return QStringLiteral("Invalid picture");
    case kErrInterrupted: return QStringLiteral("User interrupt occurred");
    case kErrElementNotFound: return QStringLiteral("Element not found");
    case kErrKeyNotUnique: return QStringLiteral("Key is not unique in collection");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

void Raise(int number) { throw Failure(number, StandardDescription(number)); }
void Raise(int number, const QString& description) { throw Failure(number, description); }

ErrObject& Err()
{
    static ErrObject err;
    return err;
}

namespace {
FatalHandler& fatalHandler()
{
    static FatalHandler handler;
    return handler;
}

// Where no one could answer a message box (no display, or QM_NO_MESSAGEBOX set)
// the text goes to standard error instead.
bool canShowMessageBox()
{
    return QApplication::instance() != nullptr && QGuiApplication::platformName() != u"offscreen" &&
           !qEnvironmentVariableIsSet("QM_NO_MESSAGEBOX");
}

void defaultFatal(const Failure& f)
{
    if (canShowMessageBox()) {
        QMessageBox::critical(nullptr, QApplication::applicationName(),
                              QStringLiteral("Run-time error '%1':\n\n%2").arg(f.number()).arg(f.description()));
    } else {
        std::fprintf(stderr, "Run-time error '%d': %s\n", f.number(), f.description().toLocal8Bit().constData());
    }
    // exit runs static destructors but does not unwind the stack, so destructors of the callers'
    // locals are skipped.
    std::exit(1);
}
}  // namespace

void SetFatalHandler(FatalHandler handler) { fatalHandler() = std::move(handler); }

void RaiseEvent(const std::function<void()>& procedure)
{
    if (!procedure) return;
    try {
        // ProgramEnded is not a Failure, so one thrown by a nested RaiseEvent passes through here
        // without a second report.
        procedure();
    } catch (const Failure& f) {
        // Logged first, because the handler may throw or exit.
        CallLog::record(QStringLiteral("UnhandledFailure"), f.number());
        if (fatalHandler())
            fatalHandler()(f);
        else
            defaultFatal(f);
        // A test handler that returns still must not let control go back.
        throw ProgramEnded(f.number());
    }
}

}  // namespace qm
