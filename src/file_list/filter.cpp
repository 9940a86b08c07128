// The wildcard of the selected filter entry; every call also re-runs the preview.
#include "main_window/explorer_form.h"
#include "platform/core/failure.h"

#include <array>

namespace qm {

namespace {
struct FilterRow {
    const char* entry;
    const char* pattern;
};
constexpr std::array<FilterRow, 6> kFilters{{
    {"Archivos Jpg", "*.jpg"},
    {"Archivos Gif", "*.gif"},
    {"Archivos Tif", "*.tif"},
    {"Archivos Bmp", "*.bmp"},
    {"Archivos Pcx", "*.pcx"},
    {"Todos los Archivos", "*.*"},
}};
}  // namespace

QString ExplorerForm::GetFilterPattern()
{
    QString pattern;
    for (const FilterRow& row : kFilters) {
        if (Combo1.List(Combo1.ListIndex()) == QLatin1String(row.entry)) pattern = QString::fromLatin1(row.pattern);
    }
    const ResumeNext resume;
    QString result = pattern;
    resume([&] { ListView1_Click(); });
    return result;
}

}  // namespace qm
