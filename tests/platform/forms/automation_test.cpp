// Objects made by their identifier, and objects carried in variants.
#include "support/qt_printers.h"
#include "platform/core/failure.h"
#include "platform/forms/automation.h"
#include "support/failure_of.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

// Supplies a minimal automation object that answers each call with the member's name, so the tests
// can register it under an identifier, create it and recognise its reply.
class Echo : public AutomationObject {
public:
    QVariant Invoke(const QString& member, const QVariantList&) override { return member; }
};

TEST(Automation, IdentifiersAreCaseInsensitiveAndEachCreationIsANewObject)
{
    RegisterProgId(u"Prueba.Eco"_s, [] { return std::make_shared<Echo>(); });
    const Object first = CreateObject(u"prueba.ECO"_s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Invoke(u"Hola"_s).toString(), u"Hola"_s);
    // Compares the pointers: a second creation under the same identifier must not hand back the
    // first object.
    EXPECT_NE(CreateObject(u"Prueba.Eco"_s), first);
    EXPECT_EQ(failureOf([] { CreateObject(u"No.Existe"_s); }), kErrCannotCreateObject);
}

TEST(Automation, ObjectsTravelInVariantsAndOtherValuesAreNoObject)
{
    const Object object = std::make_shared<Echo>();
    EXPECT_EQ(ToObject(FromObject(object)), object);
    EXPECT_EQ(failureOf([] { ToObject(QVariant(u"texto"_s)); }), kErrNoObject);
    EXPECT_EQ(failureOf([] { ToObject(QVariant()); }), kErrNoObject);
    // A variant made from a null object fails like an empty variant or a text, so callers of
    // ToObject get either a usable object or kErrNoObject.
    EXPECT_EQ(failureOf([] { ToObject(FromObject(nullptr)); }), kErrNoObject);
}

}  // namespace
}  // namespace qm::test
