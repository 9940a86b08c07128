// The hint a decoder gets besides the bytes: the file's suffix, lower-cased,
// for formats that their content alone does not reveal.
#pragma once

#include <QByteArray>

namespace qm {

inline QByteArray pictureFormatHint(const QByteArray& posixPath)
{
    const qsizetype dot = posixPath.lastIndexOf('.'), slash = posixPath.lastIndexOf('/');
    return dot > slash ? posixPath.mid(dot + 1).toLower() : QByteArray();
}

}  // namespace qm
