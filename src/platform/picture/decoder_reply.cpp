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

ReplyOutcome refused(const char* wrong)
{
    ReplyOutcome outcome;
    outcome.wrong = wrong;
    return outcome;
}

// The seals first: once they are there the size can no longer change, so the
// size read after them is the size mapped.
const char* unsealedOrResized(int fd, qint64 bytes)
{
    const int seals = ::fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & kRequiredSeals) != kRequiredSeals) return "its memory file is not sealed";
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != bytes) return "its memory file has another size";
    return nullptr;
}

}  // namespace

ReplyOutcome parseReply(const void* bytes, size_t size, int pixelsFd)
{
    Reply reply;
    if (size != sizeof reply) return refused("it has the wrong length");
    std::memcpy(&reply, bytes, sizeof reply);
    if (reply.magic != kReplyMagic) return refused("it has the wrong magic");
    if (reply.status == Status::NotAPicture || reply.status == Status::Dropped) {
        if (pixelsFd >= 0) return refused("it carries a descriptor");
        return {reply.status == Status::Dropped ? ReplyOutcome::Dropped : ReplyOutcome::NotAPicture, reply.id, {}};
    }
    if (reply.status == Status::Declared) {
        if (pixelsFd >= 0 || reply.width <= 0 || reply.height <= 0) return refused("it declares no size");
        return {ReplyOutcome::Declared, reply.id, {}, qint64(reply.width) * reply.height};
    }
    if (reply.status != Status::Picture) return refused("its status is unknown");
    if (pixelsFd < 0) return refused("it has no memory file");

    const std::optional<QImage::Format> format = imageFormat(reply.format);
    if (!format) return refused("its pixel format is unknown");
    if (reply.width <= 0 || reply.height <= 0 || qint64(reply.stride) != qint64(reply.width) * 4)
        return refused("its size or row length does not fit");
    const qint64 length = qint64(reply.stride) * reply.height;
    if (!withinDecodeBudget(length)) return refused("its picture is over the memory budget");
    if (const char* wrong = unsealedOrResized(pixelsFd, length)) return refused(wrong);

    void* address = ::mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, pixelsFd, 0);
    if (address == MAP_FAILED) return refused("its memory file cannot be mapped");
    auto* mapping = new Mapping{address, size_t(length)};
    QImage image(static_cast<const uchar*>(address), reply.width, reply.height, qsizetype(reply.stride), *format,
                 unmap, mapping);
    return {ReplyOutcome::Picture, reply.id, std::move(image)};
}

}  // namespace qm::decoder
