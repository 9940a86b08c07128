#include "platform/picture/display_profile.h"

#include "decoder_protocol/messages.h"

namespace qm {

namespace {

DisplayProfile& current()
{
    static DisplayProfile profile;
    return profile;
}

// FNV-1a: two profiles sharing a key would need to be built for it, and the
// worst a clash does is show a picture converted for the other one.
uint64_t keyOf(const QByteArray& bytes)
{
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : bytes) h = (h ^ uint8_t(c)) * 0x100000001b3ULL;
    return h == 0 ? 1 : h;
}

}  // namespace

void SetDisplayProfile(const QByteArray& icc)
{
    const bool usable = !icc.isEmpty() && icc.size() <= decoder::kLargestProfileBytes;
    current() = usable ? DisplayProfile{icc, keyOf(icc)} : DisplayProfile{};
}

const DisplayProfile& CurrentDisplayProfile() { return current(); }

}  // namespace qm
