#include "platform/forms/text_box.h"

#include "platform/drives/windows_names.h"

#include <QPlainTextEdit>

namespace qm {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");

QPlainTextEdit* edit(QWidget* widget) { return static_cast<QPlainTextEdit*>(widget); }
}  // namespace

TextBox::TextBox(Form& form) : Control(form, new QPlainTextEdit)
{
    QPlainTextEdit* box = edit(widget());
    box->setTabChangesFocus(true);
    setMultiLine(false, false);
    // What the user types reads back with the line ends a written text has.
    QObject::connect(box, &QPlainTextEdit::textChanged, box,
                     [this, box] { text_ = box->toPlainText().replace(kLf, kCrLf); });
}

void TextBox::setMultiLine(bool multiLine, bool verticalScrollBar)
{
    QPlainTextEdit* box = edit(widget());
    box->setLineWrapMode(multiLine ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TextBox::setLocked(bool locked)
{
    QPlainTextEdit* box = edit(widget());
    box->setReadOnly(locked);
    if (locked) box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QString TextBox::Text() const { return text_; }

void TextBox::setText(const QString& text)
{
    text_ = text;
    QPlainTextEdit* box = edit(widget());
    const QSignalBlocker blocker(box);
    // Names in the text are shown, and copied, with the characters they hold.
    box->setPlainText(drives::ShownText(text).replace(kCrLf, kLf));
}

}  // namespace qm
