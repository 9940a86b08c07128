// Late-bound automation objects: made by their identifier, members called by
// name at run time. An unknown identifier fails (429), an unknown member (438).
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace qm {

class AutomationObject {
public:
    virtual ~AutomationObject() = default;
    // Calls a method or reads a property by name (case-insensitive).
    virtual QVariant Invoke(const QString& member, const QVariantList& args = {}) = 0;
};
using Object = std::shared_ptr<AutomationObject>;

// An object result of Invoke travels in a QVariant as an Object.
QVariant FromObject(const Object& object);
Object ToObject(const QVariant& value);  // fails (91) when the value holds no object

using ObjectFactory = std::function<Object()>;
void RegisterProgId(const QString& progId, const ObjectFactory& factory);
Object CreateObject(const QString& progId);

}  // namespace qm

Q_DECLARE_METATYPE(qm::Object)
