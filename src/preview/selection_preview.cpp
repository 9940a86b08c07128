// Previewing the selected entry: properties text, picture, or the notice.
#include "main_window/explorer_form.h"
#include "platform/core/failure.h"
#include "platform/forms/runtime.h"
#include "platform/picture/load_picture.h"

namespace qm {

void ExplorerForm::ListView1_Click()
{
    {
        const ResumeNext resume;
        resume([&] { Clipboard::Clear(); });
        resume([&] { InfoFile(); });
        resume([&] { Image1.setPicture(LoadPicture(selectedFilePath())); });
        resume([&] {
            if (Err().Number == kErrInvalidPicture) {
                Image1.setPicture(LoadPicture(QString()));
                Label7.setCaption(QStringLiteral("Imagen no disponible\nNo es un archivo gr\u00E1fico"));
            }
        });
    }
    Label7.setVisible(Image1.picture().Handle() == 0);
}

void ExplorerForm::ListView1_KeyPress(int16_t& /*keyAscii*/) { ListView1_Click(); }

void ExplorerForm::ListView1_KeyUp(int16_t& /*keyCode*/, int16_t /*shift*/) { ListView1_Click(); }

}  // namespace qm
