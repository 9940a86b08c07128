// The window's layout: every control at its place, with its texts, fonts,
// colours and styles, the popup menu tree, and the events wired to procedures.
#include "main_window/explorer_form.h"

#include "main_window/window_pictures.h"
#include "platform/core/picture.h"
#include "platform/forms/accessible_name.h"
#include "platform/forms/control.h"
#include "platform/picture/load_picture.h"

#include <QWidget>

namespace qm {

namespace {
// System colours of the classic desktop scheme.
const QColor kInfoBk(255, 255, 225);    // COLOR_INFOBK
const QColor kWindow(255, 255, 255);    // COLOR_WINDOW
const QColor kWindowText(0, 0, 0);      // COLOR_WINDOWTEXT
const QColor kHighlightText(255, 255, 255);  // COLOR_HIGHLIGHTTEXT
const QString kSansSerif = QStringLiteral("MS Sans Serif");
}  // namespace

ExplorerForm::ExplorerForm()
    : Text1(form), Combo1(form), drvList(form), Dir1(form), pixSmall(form), pixDummy(form), ListView1(form),
      Label3(form), Label2(form), Label1(form), Label7(form), Image1(form), popFeatures(QString())
{
    layOutControls();
    buildPopupMenu();
    wireEvents();
    offerReadAhead();
}

ExplorerForm::~ExplorerForm() { withdrawReadAhead(); }

void ExplorerForm::layOutControls()
{
    form.setCaption(QStringLiteral("Quelmaro"));
    form.setClientSize(9615, 6615);
    form.setBackColor(QColor(255, 192, 255));
    form.setForeColor(QColor(192, 192, 192));
    form.setIcon(WindowIcon());

    Text1.setBounds(120, 5160, 9375, 1335);
    Text1.setTabIndex(6);
    Text1.setFont(QStringLiteral("Courier New"), 8.25, true);
    Text1.setBackColor(kInfoBk);
    Text1.setForeColor(QColor(128, 0, 0));
    Text1.setMultiLine(true, true);
    Text1.setLocked(true);

    Combo1.setBounds(6120, 120, 2115, 315);
    Combo1.setTabIndex(5);
    Combo1.setFont(kSansSerif, 8.25, true);
    Combo1.setBackColor(kWindow);

    drvList.setBounds(120, 120, 3375, 315);
    drvList.setTabIndex(3);
    drvList.setFont(kSansSerif, 8.25, true);
    drvList.setBackColor(kWindow);

    Dir1.setBounds(120, 480, 3375, 1215);
    Dir1.setTabIndex(2);
    Dir1.setBackColor(kInfoBk);

    for (PictureBox* box : {&pixSmall, &pixDummy}) {
        box->setVisible(false);
        box->setBackColor(kWindow);
        box->setForeColor(kWindowText);
    }
    pixSmall.setBounds(1560, 5880, 240, 240);
    pixSmall.setTabIndex(1);
    pixSmall.setAutoRedraw(true);
    pixDummy.setBounds(2160, 6000, 240, 240);
    pixDummy.setTabIndex(0);
    pixDummy.setPicture(Picture(DummyPicture()));

    ListView1.setBounds(120, 1680, 3375, 3015);
    ListView1.setTabIndex(4);
    ListView1.setBackColor(kWindow);
    ListView1.setForeColor(kWindowText);
    ListView1.addColumn(QStringLiteral("Name"), ListView::Align::Left, 1700);
    ListView1.addColumn(QStringLiteral("Size"), ListView::Align::Right, 900);
    ListView1.addColumn(QStringLiteral("Type"), ListView::Align::Left, 1800);
    ListView1.addColumn(QStringLiteral("Created"), ListView::Align::Right, 900);
    // The report view shows the column header the start-up makes bold.
    ListView1.setView(3);

    Label3.setBounds(4200, 120, 1815, 255);
    Label3.setCaption(QStringLiteral("Tipo de archivo:"));
    Label3.setFont(QStringLiteral("Arial"), 11.25, true);
    Label3.setTransparent(true);
    Label3.setForeColor(QColor(0, 0, 192));
    Label3.setAlignment(Label::Alignment::Left);

    Label2.setBounds(3600, 4680, 5895, 255);
    Label2.setCaption(QStringLiteral("Haga un click sobre la imagen para verla a pantalla completa"));
    Label2.setFont(kSansSerif, 8.25, true);
    Label2.setTransparent(true);
    Label2.setForeColor(QColor(192, 0, 0));
    Label2.setAlignment(Label::Alignment::Center);

    Label1.setBounds(120, 4920, 9375, 255);
    Label1.setCaption(QStringLiteral(" PROPIEDADES DEL ARCHIVO :"));
    Label1.setFont(kSansSerif, 8.25, true);
    Label1.setTransparent(false);
    Label1.setBackColor(QColor(0, 0, 192));
    Label1.setForeColor(kHighlightText);
    Label1.setAlignment(Label::Alignment::Left);

    Image1.setBounds(3600, 480, 5895, 4215);
    Image1.setStretch(true);
    Image1.setBorder(true);
    // Pictures are decoded straight to the size the preview stretches them to,
    // in the screen's pixels (twice the box's at a scale factor of 2).
    SetPictureTargetSize(Image1.widget()->size() * Image1.widget()->devicePixelRatioF());

    // A screen reader speaks the notice whenever the preview shows it.
    Label7.setNotice();
    Label7.setBounds(4320, 2160, 4575, 1095);
    Label7.setCaption(QStringLiteral("Vista Previa no disponible"));
    Label7.setFont(kSansSerif, 18, false);
    Label7.setTransparent(true);
    Label7.setForeColor(QColor(128, 0, 0));
    Label7.setAlignment(Label::Alignment::Center);
    // The notice lies over the preview and lets clicks through to it.
    Label7.widget()->raise();
    Label7.widget()->setAttribute(Qt::WA_TransparentForMouseEvents);

    ImageList1.setImageSize(16, 16);
    ImageList1.setMaskColor(QColor(192, 192, 192));
    QImage stored(1, 1, QImage::Format_Mono);
    stored.fill(0);
    ImageList1.listImages().Add(QString(), Picture(stored));

    // What a screen reader calls each control: the label a sighted user reads
    // beside it, else what the control holds.
    NameAfterLabel(Combo1, Label3);
    NameAfterLabel(Text1, Label1);
    SetAccessibleName(drvList, QStringLiteral("Unidad"));
    SetAccessibleName(Dir1, QStringLiteral("Carpetas"));
    SetAccessibleName(ListView1, QStringLiteral("Archivos"));
    SetAccessibleName(Image1, QStringLiteral("Vista previa"));
    SetAccessibleDescription(Image1, Label2.Caption());

    form.applyTabOrder();
}

void ExplorerForm::buildPopupMenu()
{
    popFeatures.setVisible(false);
    popFeatures.setEnabled(false);
    mnuView0 = &popFeatures.add(QStringLiteral("View"));
    mnuView = &mnuView0->addArray();
    mnuView->add(QStringLiteral("List View"));
    mnuView->add(QStringLiteral("Detailed Report"));
    zzmnuSep1 = &popFeatures.add(QStringLiteral("-"));
    mnuInvertAll = &popFeatures.add(QStringLiteral("In&vert All"));
    mnuSelectAll = &popFeatures.add(QStringLiteral("Select &All"));
    mnuSep8 = &popFeatures.add(QStringLiteral("-"));
    mnuSortAZ = &popFeatures.add(QStringLiteral("Ascending Order"));
    mnuSortZA = &popFeatures.add(QStringLiteral("Decending Order"));
    zzmnuSep2 = &popFeatures.add(QStringLiteral("-"));
    zzmnuOrderBy = &popFeatures.add(QStringLiteral("Order By"));
    mnuOrder = &zzmnuOrderBy->addArray();
    for (const char* caption : {"Name", "Size", "Type", "Created Date"}) mnuOrder->add(QString::fromLatin1(caption));
}

void ExplorerForm::wireEvents()
{
    form.Load = [this] { Form_Load(); };
    Combo1.Click = [this] { Combo1_Click(); };
    drvList.Change = [this] { drvList_Change(); };
    Dir1.Change = [this] { Dir1_Change(); };
    ListView1.Click = [this] { ListView1_Click(); };
    ListView1.KeyPress = [this](int16_t& keyAscii) { ListView1_KeyPress(keyAscii); };
    ListView1.KeyUp = [this](int16_t& keyCode, int16_t shift) { ListView1_KeyUp(keyCode, shift); };
    ListView1.MouseUp = [this](int16_t button, int16_t shift, float x, float y) {
        ListView1_MouseUp(button, shift, x, y);
    };
    ListView1.ColumnClick = [this](const ColumnHeader& header) { ListView1_ColumnClick(header); };
    ListView1.ItemActivate = [this] { ListView1_ItemActivate(); };
    Image1.Click = [this] { Image1_Click(); };
    mnuView->Click = [this](int16_t index) { mnuView_Click(index); };
    mnuOrder->Click = [this](int16_t index) { mnuOrder_Click(index); };
    mnuSortAZ->Click = [this] { mnuSortAZ_Click(); };
    mnuSortZA->Click = [this] { mnuSortZA_Click(); };
    mnuInvertAll->Click = [this] { mnuInvertAll_Click(); };
}

void ExplorerForm::Show() { form.Show(); }

}  // namespace qm
