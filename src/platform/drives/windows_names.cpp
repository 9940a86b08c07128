#include "platform/drives/windows_names.h"

#include <algorithm>
#include <array>

namespace qm::drives {

namespace {
constexpr char16_t kMappedBase = 0xF000;

constexpr bool forbidden(char16_t c)
{
    return (c >= 1 && c < 0x20) || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
           c == u'<' || c == u'>' || c == u'|';
}

bool mapped(char16_t c) { return c >= kMappedBase && forbidden(char16_t(c - kMappedBase)); }

// Copies only a name that changes: most names hold none of these characters.
template <class Test, class Change>
QString changed(const QString& name, Test test, Change change)
{
    const auto first = std::find_if(name.cbegin(), name.cend(), [&](QChar c) { return test(c.unicode()); });
    if (first == name.cend()) return name;
    QString out = name;
    for (auto it = out.begin() + (first - name.cbegin()); it != out.end(); ++it)
        if (test(it->unicode())) *it = QChar(change(it->unicode()));
    return out;
}
}  // namespace

bool NeedsWindowsName(const char* posixName)
{
    // One lookup a byte: every name a search returns passes here.
    static constexpr auto kForbidden = [] {
        std::array<bool, 256> table{};
        for (size_t c = 0; c < table.size(); ++c) table[c] = forbidden(char16_t(c));
        return table;
    }();
    for (const auto* p = reinterpret_cast<const unsigned char*>(posixName); *p != 0; ++p)
        if (kForbidden[*p]) return true;
    return false;
}

QString WindowsName(const QString& posixName)
{
    return changed(posixName, forbidden, [](char16_t c) { return char16_t(kMappedBase + c); });
}

QString PosixName(const QString& windowsName)
{
    return changed(windowsName, mapped, [](char16_t c) { return char16_t(c - kMappedBase); });
}

}  // namespace qm::drives
