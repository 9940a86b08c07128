// Files that describe their colours in their own bytes, written chunk by chunk
// and tag by tag for the colour tests and the fuzz seeds: PNG chunks with
// their CRCs, a flat uncompressed TIFF with an InterColorProfile tag, a WebP
// turned into an extended file with an ICCP chunk.
#pragma once

#include <QByteArray>
#include <QRgb>
#include <QSize>

namespace qm::test {

// A chunk with its length and its CRC.
QByteArray pngChunk(const char* type, const QByteArray& data);
QByteArray be32(quint32 value);

// The profile deflated into an iCCP chunk.
QByteArray iccpChunk(const QByteArray& icc);

// The PNG with the chunks inserted after IHDR, and with trailing ones inserted before IEND.
QByteArray pngWithChunks(const QByteArray& png, const QByteArray& chunks, const QByteArray& trailing = {});

// An RGB TIFF of one colour, its profile (if any) in tag 34675 of its only IFD.
enum class TiffOrder { Little, Big };
enum class TiffKind { Classic, Big };
QByteArray flatTiff(QRgb colour, QSize size, const QByteArray& icc, TiffOrder order, TiffKind kind = TiffKind::Classic);

// A simple (VP8 or VP8L) WebP of the given canvas as an extended one with the profile's ICCP chunk.
QByteArray webpWithIcc(const QByteArray& simple, QSize canvas, const QByteArray& icc);

}  // namespace qm::test
