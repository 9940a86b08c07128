#include "platform/drives/name_origin.h"

#include "platform/core/ansi.h"
#include "platform/drives/windows_names.h"

namespace qm::drives {

namespace {
std::optional<NameOrigin>& found()
{
    static std::optional<NameOrigin> origin;
    return origin;
}

struct Selected {
    QString text;
    NameOrigin origin;
};
std::optional<Selected>& selected()
{
    static std::optional<Selected> s;
    return s;
}

// Plain lower-case ASCII names are their own entry text: most names of a
// scan, so they cost no copy here.
bool ownText(const char* name)
{
    for (const char* p = name; *p != 0; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80 || (c >= 'A' && c <= 'Z')) return false;
    }
    return !NeedsWindowsName(name);
}
}  // namespace

void noteFound(const QByteArray& folder, const char* name)
{
    if (ownText(name))
        found().reset();
    else
        found() = NameOrigin{folder, QByteArray(name)};
}

void forgetFound() { found().reset(); }

std::optional<NameOrigin> takeFound(const QString& text)
{
    std::optional<NameOrigin> origin;
    origin.swap(found());
    if (!origin) return origin;
    const QString shown = WindowsName(FromAnsi(origin->name));
    // Lower-casing keeps the length; the fold compares the rest.
    if (shown.size() != text.size() || shown.compare(text, Qt::CaseInsensitive) != 0) origin.reset();
    return origin;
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
