#include "platform/runtime/property_bag.h"

#include <gtest/gtest.h>

using rt::BagValue;
using rt::PropertyBag;

TEST(PropertyBag, KeysAreFoundWithoutRegardToCase)
{
    PropertyBag bag;
    bag.set(QStringLiteral("maskcolor"), BagValue::fromInteger(0));
    ASSERT_TRUE(bag.contains(QStringLiteral("MaskColor")));
    EXPECT_EQ(bag.find(QStringLiteral("MASKCOLOR"))->integer, 0);
    EXPECT_EQ(bag.value(QStringLiteral("Opacity"), BagValue::fromFloat(1.0)).real, 1.0);
}

TEST(PropertyBag, SettingAKeyInAnotherCaseReplacesTheValueAndKeepsTheFirstSpelling)
{
    PropertyBag bag;
    bag.set(QStringLiteral("picture"), BagValue::fromPicturePath(QStringLiteral(":/a.gif")));
    bag.set(QStringLiteral("Picture"), BagValue::fromPicturePath(QStringLiteral(":/b.gif")));
    EXPECT_EQ(bag.size(), 1);
    EXPECT_EQ(bag.keys(), QStringList { QStringLiteral("picture") });
    EXPECT_EQ(bag.find(QStringLiteral("PICTURE"))->text, QStringLiteral(":/b.gif"));
    EXPECT_TRUE(bag.remove(QStringLiteral("PiCtUrE")));
    EXPECT_TRUE(bag.isEmpty());
}

TEST(PropertyBag, ValuesConvertToVariantsOfTheirKind)
{
    EXPECT_EQ(BagValue::fromInteger(4577).toVariant().toLongLong(), 4577);
    EXPECT_DOUBLE_EQ(BagValue::fromFloat(0.5).toVariant().toDouble(), 0.5);
    EXPECT_EQ(BagValue::fromString(QStringLiteral("Пушка")).toVariant().toString(), QStringLiteral("Пушка"));
    EXPECT_EQ(BagValue::fromPicturePath(QStringLiteral(":/x.gif")).toVariant().toString(),
        QStringLiteral(":/x.gif"));
}
