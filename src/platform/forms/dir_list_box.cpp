#include "platform/forms/dir_list_box.h"

#include "platform/core/ansi.h"
#include "platform/core/failure.h"
#include "platform/drives/drive_calls.h"
#include "platform/drives/drives.h"
#include "platform/drives/windows_names.h"
#include "platform/forms/focus_mark.h"
#include "platform/forms/folder_icons.h"
#include "platform/forms/folder_listing.h"
#include "platform/forms/folder_tree_accessible.h"
#include "platform/forms/user_action.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include <sys/stat.h>

namespace qm {

namespace {
constexpr int kPathRole = Qt::UserRole;

// The drive root, each folder down to the one shown (open icons, each indented
// below the one before), then its subfolders (closed icons, one more step in).
// Entries show the names as they are; their paths keep the mapping.
class FolderTree : public QTreeWidget {
public:
    std::function<void(const QString& path)> opened;

    FolderTree()
    {
        setHeaderHidden(true);
        setRootIsDecorated(false);
        setItemsExpandable(false);
        setExpandsOnDoubleClick(false);
        setUniformRowHeights(true);
        setIndentation(10);
        setItemDelegate(new FocusMarkDelegate(this));
        MakeFolderTreeAccessible(this);
    }

protected:
    // Indentation alone shows the levels; there is nothing to expand or collapse.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
    // Opens the entry under the pointer, whichever press came before.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) open(itemAt(event->position().toPoint()));
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            open(currentItem());
            return;
        }
        QTreeWidget::keyPressEvent(event);
        AnnounceCurrentFolder(this);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        QTreeWidget::mousePressEvent(event);
        AnnounceCurrentFolder(this);
    }

private:
    void open(const QTreeWidgetItem* item)
    {
        if (item != nullptr && opened) opened(item->data(0, kPathRole).toString());
    }
};

FolderTree* tree(QWidget* widget) { return static_cast<FolderTree*>(widget); }

// A drive letter and colon, alone or with a space and more on one line (the
// drive list's "c: [label]"). Plain code: a pattern would be compiled at start-up.
bool isDriveText(const QString& text)
{
    if (text.size() < 2 || text.at(1) != u':') return false;
    const char16_t letter = text.at(0).unicode();
    const bool ascii = (letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z');
    return ascii && (text.size() == 2 || (text.at(2) == u' ' && !text.contains(u'\n')));
}

const drives::Drive& readyDrive(QChar letter)
{
    const drives::Drive* drive = drives::find(letter);
    if (drive == nullptr || !drive->ready()) Raise(kErrDeviceUnavailable);
    return *drive;
}

// Long enough for a local folder of many thousand entries; short enough that
// the window never seems to stop.
constexpr int kSubfoldersAtOnceMs = 50;

QString rootOf(QChar letter) { return letter.toUpper() + QStringLiteral(":\\"); }

// "C:\" + components; "\" only at the root.
QString joined(QChar letter, const QStringList& components)
{
    return rootOf(letter) + components.join(QLatin1Char('\\'));
}
}  // namespace

DirListBox::DirListBox(Form& form) : Control(form, new FolderTree)
{
    tree(widget())->opened = [this](const QString& path) { open(path); };
    // Starts on the working folder, as the classic list does.
    if (const auto here = drives::toWindows(QFile::encodeName(QDir::currentPath()))) {
        try {
            setPath(*here);
        } catch (const Failure&) {
        }
    }
}

QString DirListBox::Path() const { return path_; }

void DirListBox::setPath(const QString& path)
{
    const QString folder = resolve(path);
    const bool changed = folder != path_;
    path_ = folder;
    // Naming the folder shown again reads its subfolders afresh.
    showFolder();
    if (changed) RaiseEvent(Change);
}

QString DirListBox::resolve(const QString& path) const
{
    QString full = path.trimmed();
    if (full.isEmpty()) {
        if (path_.isEmpty()) Raise(kErrPathNotFound);
        full = path_.left(2);
    }
    if (isDriveText(full)) {
        const QChar letter = full.at(0);
        readyDrive(letter);
        full = drives::currentFolder(letter);
    }
    const bool hasDrive = full.size() >= 2 && full.at(1) == u':' && full.at(0).isLetter();
    if (!hasDrive) {
        if (path_.isEmpty()) Raise(kErrPathNotFound);
        full = full.startsWith(u'\\') || full.startsWith(u'/') ? path_.left(2) + full : path_ + u'\\' + full;
    }
    const QChar letter = full.at(0).toUpper();
    const drives::Drive& drive = readyDrive(letter);

    QStringList components;
    for (const QString& part : full.mid(2).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts)) {
        if (part == u"..") {
            if (!components.isEmpty()) components.removeLast();
        } else if (part != u".") {
            components << part;
        }
    }
    const auto posix = drives::toPosix(joined(letter, components));
    if (!posix) Raise(kErrDeviceUnavailable);
    const std::optional<struct stat> st = drives::lookUp(*posix, true);
    if (!st || !S_ISDIR(st->st_mode)) Raise(kErrPathNotFound);

    // The names as they are on disk, which the case-insensitive match found.
    QByteArray below = posix->mid(drive.root == "/" ? 0 : drive.root.size());
    QStringList onDisk;
    for (const QByteArray& part : below.split('/'))
        if (!part.isEmpty()) onDisk << drives::WindowsName(FromAnsi(part));
    return joined(letter, onDisk);
}

void DirListBox::showFolder()
{
    FolderTree* view = tree(widget());
    const QSignalBlocker blocker(view);
    view->clear();
    const QIcon& openIcon = OpenFolderIcon();

    const QChar letter = path_.at(0);
    const QStringList components = path_.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    auto* item = new QTreeWidgetItem(view, {letter.toLower() + QStringLiteral(":\\")});
    item->setIcon(0, openIcon);
    item->setData(0, kPathRole, rootOf(letter));
    for (qsizetype i = 0; i < components.size(); ++i) {
        item = new QTreeWidgetItem(item, {drives::ShownText(components.at(i))});
        item->setIcon(0, openIcon);
        item->setData(0, kPathRole, joined(letter, components.mid(0, i + 1)));
    }
    view->expandAll();
    SetFolderStates(item);
    view->setCurrentItem(item);
    AnnounceCurrentFolder(view);
    // The subfolders come with the folder's listing, which the scan shares: at
    // once from a local disk, later from a slow one while the window goes on.
    const QByteArray posix = drives::toPosix(path_).value_or(QByteArray());
    if (posix.isEmpty()) return;
    const std::shared_ptr<io::FolderRead> read = io::FolderRead::of(posix);
    if (read->waitComplete(kSubfoldersAtOnceMs)) {
        showSubfolders(*read);
    } else {
        read->whenComplete(view, [this, read, shown = path_] {
            if (path_ == shown) showSubfolders(*read);
        });
    }
}

void DirListBox::showSubfolders(const io::FolderRead& read)
{
    FolderTree* view = tree(widget());
    const QSignalBlocker blocker(view);
    QTreeWidgetItem* current = view->currentItem();
    if (current == nullptr) return;
    const QChar letter = path_.at(0);
    const QStringList components = path_.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    const QIcon& closedIcon = ClosedFolderIcon();
    for (const QString& name : SubfolderNames(read)) {
        auto* sub = new QTreeWidgetItem(current, {drives::ShownText(name)});
        sub->setIcon(0, closedIcon);
        sub->setData(0, kPathRole, joined(letter, QStringList(components) << name));
    }
    view->expandAll();
}

void DirListBox::open(const QString& path)
{
    RunUserAction([this, &path] { setPath(path); });
}

}  // namespace qm
