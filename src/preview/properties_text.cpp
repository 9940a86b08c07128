// The six-line properties text of the selected file.
#include "main_window/explorer_form.h"
#include "platform/forms/automation.h"
#include "platform/forms/runtime.h"
#include "platform/scripting/variant_text.h"

namespace qm {

namespace {
// Labels and blanks take 33 columns, so every value starts in column 34.
QString line(const QString& label, const QString& value)
{
    return label.leftJustified(33, QLatin1Char(' ')) + value + QStringLiteral("\r\n");
}
}  // namespace

QVariant ExplorerForm::InfoFile()
{
    QVariant result;
    const Object fileSystem = CreateObject(QStringLiteral("Scripting.FileSystemObject"));
    const Object file = ToObject(fileSystem->Invoke(QStringLiteral("GetFile"), {selectedFilePath()}));
    QString text = line(QStringLiteral(" Nombre del archivo:"), StrConv(ListView1.SelectedItem().Text(), vbProperCase));
    text += line(QStringLiteral(" Fecha/Hora de creaci\u00F3n:"), CStr(file->Invoke(QStringLiteral("DateCreated"))));
    text += line(QStringLiteral(" Fecha/Hora \u00FAltima modificaci\u00F3n:"),
                 CStr(file->Invoke(QStringLiteral("DateLastModified"))));
    text += line(QStringLiteral(" Fecha/Hora \u00FAltimo acceso:"), CStr(file->Invoke(QStringLiteral("DateLastAccessed"))));
    text += line(QStringLiteral(" Tama\u00F1o del archivo:"),
                 CStr(file->Invoke(QStringLiteral("Size"))) + QStringLiteral(" Bytes"));
    text += line(QStringLiteral(" T\u00EDpo de archivo:"), CStr(file->Invoke(QStringLiteral("Type"))));
    Text1.setText(text);
    return result;
}

}  // namespace qm
