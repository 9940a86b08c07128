// One search result becomes a list entry with its type name and a cached icon.
#include "file_list/trim_null.h"
#include "main_window/explorer_form.h"
#include "main_window/program_values.h"
#include "platform/core/ansi.h"
#include "platform/core/failure.h"
#include "platform/forms/runtime.h"
#include "platform/picture/load_picture.h"
#include "platform/win32/shell.h"

#include <optional>

namespace qm {

namespace {
constexpr UINT kFirstQueryFlags = SHGFI_SYSICONINDEX | SHGFI_EXETYPE | SHGFI_TYPENAME | SHGFI_DISPLAYNAME |
                                  SHGFI_SHELLICONSIZE | SHGFI_SMALLICON;
static_assert(kFirstQueryFlags == 0x6605);

// A fixed-width field's bytes; decoding stops at its first NUL, which TrimNull
// would cut at anyway, so no scan decodes 260 bytes a file.
QByteArray ansiField(const char* field, size_t size)
{
    return QByteArray(field, qsizetype(qstrnlen(field, size)));
}

bool inApplicationGroup(const QString& typeName)
{
    return typeName == u"application" || typeName == u"\u00EF\u00F0\u00E8\u00EB\u00EE\u00E6\u00E5\u00ED\u00E8\u00E5";
}

bool inShortcutGroup(const QString& typeName)
{
    return typeName == u"shortcut" || typeName == u"\u00FF\u00F0\u00EB\u00FB\u00EA";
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
    const QString name = TrimNull(FromAnsi(ansiField(findData.cFileName, sizeof findData.cFileName)));
    if (name == u"." || name == u"..") return;

    const QByteArray path = ToAnsi(CurrentPath + name);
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
        typeName = LCase(TrimNull(FromAnsi(ansiField(ShellInfo.szTypeName, sizeof ShellInfo.szTypeName))));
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
    repairing([&] { entry = ListView1.listItems().Add(LCase(name)); });
    if (!entry) return;
    repairing([&] { entry->setSmallIcon(ImageList1.listImages()(imageKey).Key); });
    repairing([&] { entry->setSubItems(2, typeName); });
}

}  // namespace qm
