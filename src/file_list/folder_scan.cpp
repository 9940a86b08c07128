// Refilling the file list from CurrentPath with the selected filter.
#include "main_window/explorer_form.h"
#include "platform/core/ansi.h"
#include "platform/core/failure.h"
#include "platform/core/picture.h"
#include "platform/forms/runtime.h"
#include "platform/win32/kernel.h"
#include "platform/win32/user.h"

namespace qm {

namespace {
constexpr int kPointerDefault = 0;
constexpr int kPointerArrowHourglass = 13;

// Closes the search however the scan ends.
class SearchHandle {
public:
    explicit SearchHandle(HANDLE handle) : handle_(handle) {}
    ~SearchHandle() { FindClose(handle_); }
    SearchHandle(const SearchHandle&) = delete;
    SearchHandle& operator=(const SearchHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};
}  // namespace

void ExplorerForm::RefreshFileList()
{
    const uint64_t ticket = ++refreshTicket_;
    const auto overtaken = [&] { return refreshTicket_ != ticket; };
    // A failure that ends the scan leaves what a normal end leaves: the default
    // pointer, no shared image claimed, no search open (SearchHandle).
    const auto finish = [&] {
        DosIconAdded = 0;
        form.setMousePointer(kPointerDefault);
    };
    try {
        form.setMousePointer(kPointerArrowHourglass);
        DoEvents();
        const QString pattern = GetFilterPattern();
        if (!overtaken() && !pattern.isEmpty() && !CurrentPath.isEmpty()) {
            const QString searchPath = CurrentPath + pattern;
            DoEvents();
            if (!overtaken() && ResetIconCache()) {
                ListView1.listItems().Clear();
                DoEvents();
                WIN32_FIND_DATAA record{};
                const HANDLE handle = overtaken() ? INVALID_HANDLE_VALUE
                                                  : FindFirstFileA(ToAnsi(searchPath).constData(), &record);
                if (handle > 0) {
                    const SearchHandle search(handle);
                    AddFileItem(record);
                    int16_t repaintCount = 1;
                    while (FindNextFileA(search.get(), &record) != 0) {
                        ++repaintCount;
                        AddFileItem(record);
                        if (repaintCount == BatchSize) {
                            UpdateWindow(ListView1.hWnd());
                            repaintCount = 0;
                        }
                    }
                }
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

bool ExplorerForm::ResetIconCache()
{
    try {
        ListView1.setSmallIcons(nullptr);
        ImageList1.listImages().Clear();
        ImageList1.listImages().Add(QStringLiteral("dummy"), pixDummy.picture());
        ListView1.setSmallIcons(&ImageList1);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

}  // namespace qm
