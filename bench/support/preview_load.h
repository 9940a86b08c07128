// The preview as the window loads it: at the preview box's size, through the
// decoder process, decoded afresh each time.
#pragma once

#include "fresh_file.h"
#include "platform/core/failure.h"
#include "platform/picture/load_picture.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace qm::bench {

inline const QSize kPreviewBox(393, 281);

[[noreturn]] inline void fail(const char* what)
{
    throw qm::Failure(qm::kErrInvalidPicture, QString::fromLatin1(what));
}

inline void preview(const QByteArray& path)
{
    qm::SetPictureTargetSize(kPreviewBox);
    freshen(path);  // decoded, not taken from the cache
    if (qm::LoadPictureFile(path).isEmpty()) fail("empty picture");
}

}  // namespace qm::bench
