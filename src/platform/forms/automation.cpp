#include "platform/forms/automation.h"

#include "platform/core/failure.h"

#include <QHash>

namespace qm {

namespace {
// Identifiers are case-insensitive: stored case-folded.
QHash<QString, ObjectFactory>& registry()
{
    static QHash<QString, ObjectFactory> r;
    return r;
}
}  // namespace

QVariant FromObject(const Object& object)
{
    return QVariant::fromValue(object);
}

Object ToObject(const QVariant& value)
{
    Object object = value.metaType() == QMetaType::fromType<Object>() ? value.value<Object>() : nullptr;
    if (!object) Raise(kErrNoObject);
    return object;
}

void RegisterProgId(const QString& progId, const ObjectFactory& factory)
{
    registry().insert(progId.toCaseFolded(), factory);
}

Object CreateObject(const QString& progId)
{
    const auto it = registry().constFind(progId.toCaseFolded());
    Object object = it != registry().constEnd() && *it ? (*it)() : nullptr;
    if (!object) Raise(kErrCannotCreateObject);
    return object;
}

}  // namespace qm
