/*
 * Tests a property store whose keys ignore case, keep their first spelling and keep their
 * insertion order. A window definition fills it through set, find and value with typed BagValues.
 * A control reads and writes it as QVariants through ReadProperty and WriteProperty with defaults,
 * and writing a value equal to its default removes the key. Values a control has written are not
 * visible through find, and writeUnreadable stores an error that ReadProperty raises.
 */
#include "platform/runtime/property_bag.h"

#include <gtest/gtest.h>
#include <memory>

using platform::PlatformError;
using rt::BagValue;
using rt::PropertyBag;

// --- the window definition's side ---

TEST(PropertyBag, KeysAreFoundWithoutRegardToCase)
{
    PropertyBag bag;
    bag.set(QStringLiteral("maskcolor"), BagValue::fromInteger(0));
    ASSERT_TRUE(bag.contains(QStringLiteral("MaskColor")));
    EXPECT_EQ(bag.find(QStringLiteral("MASKCOLOR"))->integer, 0);
    // A missing key returns the fallback passed to value.
    EXPECT_EQ(bag.value(QStringLiteral("Opacity"), BagValue::fromFloat(1.0)).real, 1.0);
}

TEST(PropertyBag, SettingAKeyInAnotherCaseReplacesTheValueAndKeepsTheFirstSpelling)
{
    PropertyBag bag;
    bag.set(QStringLiteral("picture"), BagValue::fromPicturePath(QStringLiteral(":/a.gif")));
    bag.set(QStringLiteral("Picture"), BagValue::fromPicturePath(QStringLiteral(":/b.gif")));
    EXPECT_EQ(bag.size(), 1);
    // A later set in another case replaces the value, but keys still reports the first spelling.
    EXPECT_EQ(bag.keys(), QStringList { QStringLiteral("picture") });
    EXPECT_EQ(bag.find(QStringLiteral("PICTURE"))->text, QStringLiteral(":/b.gif"));
    EXPECT_TRUE(bag.remove(QStringLiteral("PiCtUrE")));
    EXPECT_TRUE(bag.isEmpty());
}

TEST(PropertyBag, ValuesConvertToVariantsOfTheirKind)
{
    // An integer value becomes a long long variant.
    EXPECT_EQ(BagValue::fromInteger(4577).toVariant().toLongLong(), 4577);
    EXPECT_DOUBLE_EQ(BagValue::fromFloat(0.5).toVariant().toDouble(), 0.5);
    EXPECT_EQ(BagValue::fromString(QStringLiteral("Пушка")).toVariant().toString(), QStringLiteral("Пушка"));
    EXPECT_EQ(BagValue::fromPicturePath(QStringLiteral(":/x.gif")).toVariant().toString(),
        QStringLiteral(":/x.gif"));
}

// --- the control's side ---

TEST(PropertyBag, ReadFindsKeyWrittenInAnotherCase)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("maskcolor"), 0, 0xFF00FF);
    // The stored 0 is returned instead of the default 0xFF00FF passed to the read.
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("MaskColor"), 0xFF00FF).toInt(), 0);
    EXPECT_TRUE(bag.contains(QStringLiteral("MASKCOLOR")));
}

TEST(PropertyBag, MissingKeyReadsItsDefault)
{
    PropertyBag bag;
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("Zoom"), 1.0f).toFloat(), 1.0f);
    // With no default given, a missing key reads as an invalid QVariant.
    EXPECT_FALSE(bag.ReadProperty(QStringLiteral("Picture")).isValid());
}

TEST(PropertyBag, WritingTheDefaultStoresNothingWhateverTheNumericType)
{
    PropertyBag bag;
    // Float 1.0 against int 1, and qint16 0 against int 0, compare as equal numbers, so none of
    // these writes stores anything.
    bag.WriteProperty(QStringLiteral("Opacity"), 1.0f, 1);
    bag.WriteProperty(QStringLiteral("AutoRedraw"), false, false);
    bag.WriteProperty(QStringLiteral("MaskColor"), qint16(0), 0);
    bag.WriteProperty(QStringLiteral("Picture"), QVariant(), QVariant());
    EXPECT_TRUE(bag.isEmpty());
}

TEST(PropertyBag, WritingTheDefaultOverAStoredValueRemovesIt)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Opacity"), 2.0f, 1.0f);
    ASSERT_EQ(bag.count(), 1);
    // A write of the default under another spelling removes the entry stored as "Opacity".
    bag.WriteProperty(QStringLiteral("OPACITY"), 1.0f, 1.0f);
    EXPECT_TRUE(bag.isEmpty());
}

TEST(PropertyBag, RewritingAKeyKeepsOneEntryAndItsPlace)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("a"), 1, 0);
    bag.WriteProperty(QStringLiteral("b"), 2, 0);
    bag.WriteProperty(QStringLiteral("A"), 3, 0);
    // Rewriting "a" as "A" keeps one entry in its first place and keeps its first spelling.
    EXPECT_EQ(bag.keys(), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("a")).toInt(), 3);
}

TEST(PropertyBag, AnEmptyReferenceIsNoValueAndAReferenceComparesByIdentity)
{
    const auto shared = std::make_shared<int>(1);
    PropertyBag bag;
    // A null shared_ptr counts as no value and stores nothing, even though no default is given.
    bag.WriteProperty(QStringLiteral("Picture"), QVariant::fromValue(std::shared_ptr<int>()));
    EXPECT_TRUE(bag.isEmpty());
    bag.WriteProperty(QStringLiteral("Picture"), QVariant::fromValue(shared));
    ASSERT_EQ(bag.count(), 1);
    // The default is a different object holding an equal int, and that is not treated as equal.
    // Only the same object, as in the write after this, counts as the default and removes the key.
    bag.WriteProperty(QStringLiteral("Picture"), QVariant::fromValue(std::make_shared<int>(1)),
        QVariant::fromValue(shared));
    EXPECT_EQ(bag.count(), 1) << "an equal value in another object is no default";
    bag.WriteProperty(QStringLiteral("Picture"), QVariant::fromValue(shared), QVariant::fromValue(shared));
    EXPECT_TRUE(bag.isEmpty());
}

TEST(PropertyBag, AnUnreadableKeyRaisesItsErrorAndLeavesTheOthersReadable)
{
    PropertyBag bag;
    bag.set(QStringLiteral("Zoom"), BagValue::fromFloat(2.0));
    bag.set(QStringLiteral("picture"), BagValue::fromPicturePath(QStringLiteral(":/missing.gif")));
    // The unreadable entry takes the place and spelling of "picture". Find then returns null for
    // it, and reading it raises the stored type mismatch.
    bag.writeUnreadable(QStringLiteral("Picture"), PlatformError::typeMismatch());
    EXPECT_EQ(bag.keys(), (QStringList { QStringLiteral("Zoom"), QStringLiteral("picture") }));
    EXPECT_EQ(bag.find(QStringLiteral("picture")), nullptr);
    try {
        bag.ReadProperty(QStringLiteral("PICTURE"));
        FAIL() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.number(), PlatformError::TypeMismatch);
    }
    EXPECT_DOUBLE_EQ(bag.ReadProperty(QStringLiteral("zoom")).toDouble(), 2.0);
}

// --- both sides on one bag ---

TEST(PropertyBag, ADefinitionsValueIsReadAsItsVariantAndAControlsWriteTakesItsPlace)
{
    PropertyBag bag;
    bag.set(QStringLiteral("maskcolor"), BagValue::fromInteger(0));
    bag.set(QStringLiteral("opacity"), BagValue::fromFloat(0.5));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("MaskColor"), 0xFF00FF).toLongLong(), 0);
    // An integer from the definition reads as LongLong, whatever type the default has.
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("MaskColor")).typeId(), QMetaType::LongLong);

    bag.WriteProperty(QStringLiteral("MaskColor"), 255, 0xFF00FF);
    // After a control writes the key, the definition side no longer finds it, and value falls
    // back. The key stays in its place in keys.
    EXPECT_EQ(bag.find(QStringLiteral("maskcolor")), nullptr) << "a control's value is no definition's";
    EXPECT_EQ(bag.value(QStringLiteral("maskcolor"), BagValue::fromInteger(7)), BagValue::fromInteger(7));
    EXPECT_EQ(bag.keys(), (QStringList { QStringLiteral("maskcolor"), QStringLiteral("opacity") }));
    // Writing the default removes opacity, the definition's entry included.
    bag.WriteProperty(QStringLiteral("Opacity"), 1.0f, 1.0f);
    EXPECT_EQ(bag.keys(), QStringList { QStringLiteral("maskcolor") });
}
