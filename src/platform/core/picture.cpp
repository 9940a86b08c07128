/*
 * Gives pictures made from non-null images handles counting from 1.
 */
#include "platform/core/picture.h"

namespace qm {

Picture::Picture(QImage image) : image_(std::move(image))
{
    static uint32_t next = 0;
    if (!image_.isNull()) handle_ = ++next;
}

}  // namespace qm
