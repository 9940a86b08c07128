#include "platform/drives/name_origin.h"

#include "platform/core/ansi.h"
#include "platform/core/code_points.h"
#include "platform/drives/windows_names.h"

namespace qm::drives {

namespace {
// One record reused for every name a search returns, so noting one costs no
// allocation once the buffer has grown.
struct Found {
    NameOrigin origin;
    bool ascii = false;  // and nothing mapped: compared without decoding
    bool present = false;
};
Found& found()
{
    static Found f;
    return f;
}

struct Selected {
    QString text;
    NameOrigin origin;
};
// Equal but for the case of A to Z; a plain loop, where Qt's comparison folds
// every code point.
bool sameAsciiFolded(const QString& text, const QByteArray& name)
{
    if (text.size() != name.size()) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const auto byte = char16_t(static_cast<unsigned char>(name[i]));
        if (LowerAsciiLetter(text.at(i).unicode()) != LowerAsciiLetter(byte)) return false;
    }
    return true;
}

std::optional<Selected>& selected()
{
    static std::optional<Selected> s;
    return s;
}
}  // namespace

void noteFound(const QByteArray& folder, const char* name, bool mapped)
{
    Found& f = found();
    bool ascii = true;
    bool upper = false;
    for (const char* p = name; *p != 0; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        ascii = ascii && c < 0x80;
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    // Plain lower-case ASCII names are their own entry text: most names of a scan.
    f.present = !ascii || upper || mapped;
    if (!f.present) return;
    f.ascii = ascii && !mapped;
    if (f.origin.folder != folder) f.origin.folder = folder;
    f.origin.name = name;
}

void forgetFound() { found().present = false; }

const NameOrigin* takeFound(const QString& text)
{
    Found& f = found();
    if (!f.present) return nullptr;
    f.present = false;
    // Lower-casing keeps the length; the fold compares the rest.
    const bool same =
        f.ascii ? sameAsciiFolded(text, f.origin.name)
                : [&] {
                      const QString shown = WindowsName(FromAnsi(f.origin.name));
                      return shown.size() == text.size() && shown.compare(text, Qt::CaseInsensitive) == 0;
                  }();
    return same ? &f.origin : nullptr;
}

void setSelectedOrigin(const QString& text, const std::optional<NameOrigin>& origin)
{
    if (origin)
        selected() = Selected{text, *origin};
    else
        selected().reset();
}

std::optional<QByteArray> selectedName(const QByteArray& folder, const QString& text)
{
    const std::optional<Selected>& s = selected();
    if (!s || s->text != text) return std::nullopt;
    const bool here = folder.endsWith('/') ? s->origin.folder == folder
                                           : s->origin.folder.size() == folder.size() + 1 &&
                                                 s->origin.folder.startsWith(folder);
    if (!here) return std::nullopt;
    return s->origin.name;
}

}  // namespace qm::drives
