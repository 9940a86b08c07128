#include "platform/forms/drive_list_box.h"

#include "platform/core/failure.h"
#include "platform/drives/drives.h"
#include "platform/forms/drop_down.h"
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
    box->clear();
    for (const auto& drive : drives::table()) box->addItem(drive.displayText());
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
    if (changed) RaiseEvent(Change);
}

}  // namespace qm
