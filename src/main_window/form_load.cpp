// Start-up: fills the filter list, binds the icon cache, makes the column header
// bold, and brings the window to C:\ with its files listed in ascending order.
#include "main_window/explorer_form.h"
#include "main_window/program_values.h"
#include "platform/core/failure.h"
#include "platform/win32/gdi.h"
#include "platform/win32/user.h"

namespace qm {

namespace {
// The font description as the start-up reads it: a LOGFONT with a face-name
// area one byte longer, 61 bytes in all.
#pragma pack(push, 1)
struct HeaderFontRecord {
    LOGFONTA font;
    char spare;
};
#pragma pack(pop)
static_assert(sizeof(HeaderFontRecord) == 61);
}  // namespace

void ExplorerForm::Form_Load()
{
    Label7.setCaption(QStringLiteral("Vista previa no disponible"));

    for (const char* entry : {"Archivos Jpg", "Archivos Gif", "Archivos Tif", "Archivos Bmp", "Archivos Pcx"})
        Combo1.AddItem(QString::fromLatin1(entry));
    Combo1.AddItem(QStringLiteral("Todos los Archivos"));
    Combo1.setListIndex(0);

    ListView1.setSortKey(0);
    ListView1.setSmallIcons(&ImageList1);

    BatchSize = 25;
    SortColumn = 0;

    const HWND header = static_cast<HWND>(SendMessageA(ListView1.hWnd(), LVM_GETHEADER, 0, 0));
    const HFONT headerFont = static_cast<HFONT>(SendMessageA(header, WM_GETFONT, 0, 0));
    HeaderFontRecord record{};
    ApiResult = GetObjectA(headerFont, sizeof record, &record);

    if (ApiResult > 0) {
        record.font.lfWeight = FW_BOLD;
        DeleteObject(HeaderFont);
        HeaderFont = CreateFontIndirectA(&record.font);
        SendMessageA(header, WM_SETFONT, static_cast<WPARAM>(HeaderFont), -1);
        CurrentPath = QStringLiteral("C:\\");
        RefreshFileList();

        // From here on a failing step is skipped and the next one runs.
        const ResumeNext resume;
        resume([&] { Dir1.setPath(CurrentPath); });
        resume([&] { RefreshFileList(); });
        resume([&] { drvList.setDrive(Dir1.Path()); });
        resume([&] { mnuSortAZ_Click(); });
        resume([&] { RefreshFileList(); });
        return;
    }
    RefreshFileList();
}

}  // namespace qm
