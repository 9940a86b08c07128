// One search result becomes a list entry with its type name and a cached icon.
#include "file_list/trim_null.h"
#include "main_window/explorer_form.h"
#include "main_window/program_values.h"
#include "platform/core/ansi.h"
#include "platform/core/failure.h"
#include "platform/forms/runtime.h"
#include "platform/picture/load_picture.h"
#include "platform/win32/shell.h"

#include <QHash>

#include <cstring>
#include <optional>
#include <utility>

namespace qm {

namespace {
constexpr UINT kFirstQueryFlags = SHGFI_SYSICONINDEX | SHGFI_EXETYPE | SHGFI_TYPENAME | SHGFI_DISPLAYNAME |
                                  SHGFI_SHELLICONSIZE | SHGFI_SMALLICON;
static_assert(kFirstQueryFlags == 0x6605);

// A fixed-width field's bytes, up to its first NUL (where TrimNull would cut
// anyway), read in place: no scan copies or decodes 260 bytes a file.
QByteArray ansiField(const char* field, size_t size)
{
    return QByteArray::fromRawData(field, qsizetype(qstrnlen(field, size)));
}

// The lower-cased type name of a shell answer. A folder holds few types, so
// each one's text is made once, not once per file.
QString typeNameOf(const char* field, size_t size)
{
    static QHash<QByteArray, QString> made;
    const QByteArray bytes = ansiField(field, size);
    const auto it = made.constFind(bytes);
    if (it != made.constEnd()) return *it;
    return *made.insert(QByteArray(bytes.constData(), bytes.size()), LCase(TrimNull(FromAnsi(bytes))));
}

// The ANSI path of a found name: the folder part made once per folder, the
// buffer reused, so a scan allocates no path per file.
const QByteArray& ansiPathOf(const QString& folder, const QByteArray& name)
{
    static QString last;
    static QByteArray ansiFolder;
    static QByteArray path;
    if (folder != last) {
        last = folder;
        ansiFolder = ToAnsi(folder);
    }
    path.resize(ansiFolder.size());
    std::memcpy(path.data(), ansiFolder.constData(), size_t(ansiFolder.size()));
    path.append(name);
    return path;
}

// Made once: a comparison with a plain literal measures the literal on every call.
bool inApplicationGroup(const QString& typeName)
{
    static const QString names[] = {QStringLiteral("application"),
                                    QStringLiteral("\u00EF\u00F0\u00E8\u00EB\u00EE\u00E6\u00E5\u00ED\u00E8\u00E5")};
    return typeName == names[0] || typeName == names[1];
}

bool inShortcutGroup(const QString& typeName)
{
    static const QString names[] = {QStringLiteral("shortcut"), QStringLiteral("\u00FF\u00F0\u00EB\u00FB\u00EA")};
    return typeName == names[0] || typeName == names[1];
}
}  // namespace

int32_t ExplorerForm::DrawSmallIcon(int32_t imageListHandle)
{
    pixSmall.setPicture(LoadPicture());
    ImageList_Draw(imageListHandle, ShellInfo.iIcon, pixSmall.hDC(), 0, 0, ILD_TRANSPARENT);
    pixSmall.setPicture(pixSmall.Image());
    return imageListHandle;
}

void ExplorerForm::AddFileItem(const WIN32_FIND_DATAA& findData)
{
    const QByteArray found = ansiField(findData.cFileName, sizeof findData.cFileName);
    QString name = TrimNull(FromAnsi(found));
    if (name == u"." || name == u"..") return;

    // The ANSI bytes of CurrentPath followed by the name, as the name's bytes
    // came: decoding and encoding again would give the same bytes.
    const QByteArray& path = ansiPathOf(CurrentPath, found);
    int32_t listHandle = 0;
    QString typeName;
    QString imageKey;
    int32_t exeType = 0;
    std::optional<ListItem> entry;

    // A failing step draws the current file's icon, caches it under the type
    // name and runs again. When nothing could be drawn the step would only fail
    // the same way again: the entry then goes on without it.
    const auto repairing = [&](auto&& step) {
        for (;;) {
            try {
                step();
                return;
            } catch (const Failure&) {
                if (DrawSmallIcon(listHandle) == 0) return;
                ImageList1.listImages().Add(typeName, pixSmall.picture());
            }
        }
    };
    // An image of the file's own, keyed by its name as found.
    const auto addOwnImage = [&] {
        repairing([&] { DrawSmallIcon(listHandle); });
        repairing([&] { ImageList1.listImages().Add(name, pixSmall.picture()); });
        imageKey = name;
    };

    repairing([&] {
        listHandle = static_cast<int32_t>(SHGetFileInfoA(path.constData(), 0, &ShellInfo, sizeof ShellInfo,
                                                         kFirstQueryFlags));
    });
    repairing([&] {
        typeName = typeNameOf(ShellInfo.szTypeName, sizeof ShellInfo.szTypeName);
        imageKey = typeName;
    });
    repairing([&] {
        if (inApplicationGroup(typeName))
            exeType = static_cast<int32_t>(SHGetFileInfoA(path.constData(), 0, &ShellInfo, sizeof ShellInfo,
                                                          SHGFI_EXETYPE));
    });
    if (inShortcutGroup(typeName)) {
        addOwnImage();
    } else if (inApplicationGroup(typeName)) {
        // Real executables share one image; application-typed files that do not
        // run get their own.
        if (exeType != 0) {
            imageKey = QStringLiteral("DOSExeIcon");
            if (DosIconAdded == 0) {
                repairing([&] { DrawSmallIcon(listHandle); });
                repairing([&] { ImageList1.listImages().Add(QStringLiteral("DOSExeIcon"), pixSmall.picture()); });
                DosIconAdded = -1;
            }
        } else {
            addOwnImage();
        }
    }
    // The name is not needed any more: it is lowered in its own buffer.
    const QString text = LCase(std::move(name));
    repairing([&] { entry = ListView1.listItems().Add(text); });
    if (!entry) return;
    repairing([&] { entry->setSmallIcon(ImageList1.listImages()(imageKey).Key); });
    repairing([&] { entry->setSubItems(2, typeName); });
}

}  // namespace qm
