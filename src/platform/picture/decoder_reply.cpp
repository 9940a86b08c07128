#include "platform/picture/decoder_reply.h"

#include "decoder_protocol/decode_budget.h"

#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace qm::decoder {

namespace {

struct Mapping {
    void* address;
    size_t length;
};

void unmap(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->address, mapping->length);
    delete mapping;
}

std::optional<QImage::Format> imageFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Rgb32:
        return QImage::Format_RGB32;
    case PixelFormat::Argb32Premultiplied:
        return QImage::Format_ARGB32_Premultiplied;
    }
    return std::nullopt;
}

bool sealedOfSize(int fd, qint64 bytes)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != bytes) return false;
    const int seals = ::fcntl(fd, F_GET_SEALS);
    return seals >= 0 && (seals & kRequiredSeals) == kRequiredSeals;
}

}  // namespace

ReplyOutcome parseReply(const void* bytes, size_t size, int pixelsFd)
{
    Reply reply;
    if (size != sizeof reply) return {};
    std::memcpy(&reply, bytes, sizeof reply);
    if (reply.magic != kReplyMagic) return {};
    if (reply.status == Status::NotAPicture || reply.status == Status::Dropped) {
        if (pixelsFd >= 0) return {};
        return {reply.status == Status::Dropped ? ReplyOutcome::Dropped : ReplyOutcome::NotAPicture, reply.id, {}};
    }
    if (reply.status == Status::Declared) {
        if (pixelsFd >= 0 || reply.width <= 0 || reply.height <= 0) return {};
        return {ReplyOutcome::Declared, reply.id, {}, qint64(reply.width) * reply.height};
    }
    if (reply.status != Status::Picture || pixelsFd < 0) return {};

    const std::optional<QImage::Format> format = imageFormat(reply.format);
    if (!format || reply.width <= 0 || reply.height <= 0 || qint64(reply.stride) != qint64(reply.width) * 4) return {};
    const qint64 length = qint64(reply.stride) * reply.height;
    if (!withinDecodeBudget(length) || !sealedOfSize(pixelsFd, length)) return {};

    void* address = ::mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, pixelsFd, 0);
    if (address == MAP_FAILED) return {};
    auto* mapping = new Mapping{address, size_t(length)};
    QImage image(static_cast<const uchar*>(address), reply.width, reply.height, qsizetype(reply.stride), *format,
                 unmap, mapping);
    return {ReplyOutcome::Picture, reply.id, std::move(image)};
}

}  // namespace qm::decoder
