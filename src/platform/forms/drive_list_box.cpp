#include "platform/forms/drive_list_box.h"

#include "platform/core/failure.h"
#include "platform/drives/drives.h"
#include "platform/forms/accessible_events.h"
#include "platform/forms/drop_down.h"
#include "platform/forms/drop_down_accessible.h"
#include "platform/forms/user_action.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

namespace qm {

namespace {
QComboBox* combo(QWidget* widget) { return static_cast<QComboBox*>(widget); }

int rowOf(QChar letter)
{
    const auto& table = drives::table();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].letter == letter) return static_cast<int>(i);
    return -1;
}
}  // namespace

// Starts on the drive that holds the working folder, as the folder list does.
DriveListBox::DriveListBox(Form& form) : Control(form, new DropDown)
{
    QComboBox* box = combo(widget());
    box->setEditable(false);
    if (const auto here = drives::toWindows(QFile::encodeName(QDir::currentPath())))
        letter_ = here->at(0).toUpper();
    else if (!drives::table().empty())
        letter_ = drives::table().front().letter;
    fill();
    QObject::connect(box, &QComboBox::activated, box, [this, box](int row) {
        RunUserAction([this, text = box->itemText(row)] { setDrive(text); });
    });
}

void DriveListBox::fill()
{
    QComboBox* box = combo(widget());
    const QSignalBlocker blocker(box);
    const QuietEvents quiet(box, {QAccessible::ValueChanged});
    QStringList texts;
    for (const auto& drive : drives::table()) texts << drive.displayText();
    // Entries rewritten only when the table changed: a list made again would
    // pass through other values on the way.
    bool same = box->count() == texts.size();
    for (int row = 0; same && row < box->count(); ++row) same = box->itemText(row) == texts.at(row);
    if (!same) {
        box->clear();
        box->addItems(texts);
    }
    box->setCurrentIndex(rowOf(letter_));
}

QString DriveListBox::Drive() const
{
    const drives::Drive* drive = drives::find(letter_);
    return drive != nullptr ? drive->displayText() : QString();
}

void DriveListBox::setDrive(const QString& pathOrDrive)
{
    const QChar letter = pathOrDrive.isEmpty() ? QChar() : pathOrDrive.at(0).toUpper();
    if (!letter.isLetter() || drives::find(letter) == nullptr) Raise(kErrDeviceUnavailable);
    const bool changed = letter != letter_;
    letter_ = letter;
    // Refilled each time: the table may have been reloaded since.
    fill();
    if (!changed) return;
    AnnounceDropDownValue(combo(widget()));
    RaiseEvent(Change);
    announceNotReady();
}

// A screen reader hears that the drive chosen is not ready, which the folder
// list, left where it was, does not show.
void DriveListBox::announceNotReady() const
{
    if (!QAccessible::isActive()) return;
    const drives::Drive* drive = drives::find(letter_);
    if (drive == nullptr || drive->ready()) return;
    AnnounceDropDownNotice(combo(widget()), QStringLiteral("La unidad %1 no está lista").arg(drive->displayText()));
}

}  // namespace qm
