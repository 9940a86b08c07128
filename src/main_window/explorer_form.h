// The program's one window: its controls, its fields, and the procedures that
// its events run. The procedures live in the folder of their subsystem:
//   main_window/    layout, start-up, folder navigation
//   file_list/      filter, folder scan, list entries and the type-icon cache
//   preview/        selection preview, properties text, opening the file
//   list_commands/  popup menu, sort, view, check-state command
#pragma once

#include "platform/comctl/image_list.h"
#include "platform/comctl/list_view.h"
#include "platform/core/win_types.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/dir_list_box.h"
#include "platform/forms/drive_list_box.h"
#include "platform/forms/form.h"
#include "platform/forms/image_control.h"
#include "platform/forms/label.h"
#include "platform/forms/menu.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/text_box.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace qm {

class ExplorerForm {
public:
    ExplorerForm();
    ~ExplorerForm();
    ExplorerForm(const ExplorerForm&) = delete;
    ExplorerForm& operator=(const ExplorerForm&) = delete;

    // Raises Load, then shows the window centred.
    void Show();

    // The window and its controls, in creation order.
    Form form;
    TextBox Text1;
    ComboBox Combo1;
    DriveListBox drvList;
    DirListBox Dir1;
    PictureBox pixSmall;
    PictureBox pixDummy;
    ListView ListView1;
    Label Label3;
    Label Label2;
    Label Label1;
    Label Label7;
    ImageControl Image1;
    ImageList ImageList1;

    // The popup menu; popFeatures owns its entries.
    Menu popFeatures;
    Menu* mnuView0;
    MenuArray* mnuView;
    Menu* zzmnuSep1;
    Menu* mnuInvertAll;
    Menu* mnuSelectAll;
    Menu* mnuSep8;
    Menu* mnuSortAZ;
    Menu* mnuSortZA;
    Menu* zzmnuSep2;
    Menu* zzmnuOrderBy;
    MenuArray* mnuOrder;

    // Fields.
    QString CurrentPath;
    int16_t BatchSize = 0;
    int16_t SortColumn = 0;
    int16_t DosIconAdded = 0;  // true is -1
    int32_t ApiResult = 0;

    // Start-up and navigation.
    void Form_Load();
    void Combo1_Click();
    void drvList_Change();
    void Dir1_Change();
    // Opens a folder, or a file's folder with the file previewed, named by a
    // command-line path; anything it cannot open leaves the window as it is.
    void OpenStartPath(const QByteArray& argument);

    // File list.
    QString GetFilterPattern();
    void RefreshFileList();
    bool ResetIconCache();
    void AddFileItem(const WIN32_FIND_DATAA& findData);
    int32_t DrawSmallIcon(int32_t imageListHandle);

    // Preview and details.
    void ListView1_Click();
    void ListView1_KeyPress(int16_t& keyAscii);
    void ListView1_KeyUp(int16_t& keyCode, int16_t shift);
    QVariant InfoFile();
    void Image1_Click();
    void ListView1_ItemActivate();
    void ShowInDisplayColours();  // the shown picture again, for a display profile that changed

    // List commands.
    void ListView1_MouseUp(int16_t button, int16_t shift, float x, float y);
    void ListView1_ColumnClick(const ColumnHeader& header);
    void mnuView_Click(int16_t index);
    void mnuOrder_Click(int16_t index);
    void mnuSortAZ_Click();
    void mnuSortZA_Click();
    void mnuInvertAll_Click();
    void SetAllChecks(bool checked);

private:
    void layOutControls();
    void buildPopupMenu();
    void wireEvents();
    QString selectedFilePath() const;
    QString filePathAt(int index);
    void offerReadAhead();
    void withdrawReadAhead();
    void refreshOrderMarks();
    QString recoveryFolder() const;

    // Each refresh takes a ticket; one that a newer refresh overtook during a
    // yield stops there, so the list holds one folder's entries.
    uint64_t refreshTicket_ = 0;
};

}  // namespace qm
