#include "platform/forms/display_connection.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace qm {

namespace {

struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::vector<Held>& held()
{
    static std::vector<Held> messages;
    return messages;
}

// The reason in one line: the platform's first complaint (the display it could
// not reach) says more than the toolkit's advice that follows it.
QByteArray reason(const QString& fatal)
{
    QString text = held().empty() ? fatal : held().front().text;
    text = text.section(u'\n', 0, 0).trimmed();
    return text.toLocal8Bit();
}

void holding(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        held().push_back({type, QByteArray(context.category), text});
        return;
    }
    const bool none = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QByteArray line = none ? QByteArray("quelmaro: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n")
                                 : "quelmaro: cannot open the window: " + reason(text) + '\n';
    (void)!::write(STDERR_FILENO, line.constData(), size_t(line.size()));
    ::_exit(1);
}

}  // namespace

DisplayConnection::DisplayConnection() : previous_(qInstallMessageHandler(holding)) {}

DisplayConnection::~DisplayConnection() { opened(); }

void DisplayConnection::opened()
{
    if (open_) return;
    open_ = true;
    qInstallMessageHandler(previous_);
    for (const Held& message : held())
        qt_message_output(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                          message.text);
    held().clear();
}

}  // namespace qm
