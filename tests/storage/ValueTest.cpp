// Value conversions: VB's results and errors for Null and non-numeric text.
#include "StorageFixture.h"
#include "storage/Value.h"

namespace kaldu::storage::test {

TEST(StorageValue, StrictGettersRefuseNull) {
    const Value null;
    EXPECT_TRUE(null.isNull());
    expectError(errnum::InvalidUseOfNull, [&] { (void)null.toText(); });
    expectError(errnum::InvalidUseOfNull, [&] { (void)null.toInt(); });
    expectError(errnum::InvalidUseOfNull, [&] { (void)null.toDouble(); });
    expectError(errnum::InvalidUseOfNull, [&] { (void)null.toBool(); });
}

TEST(StorageValue, LenientGettersGiveTheDefaultForNull) {
    const Value null;
    EXPECT_EQ(null.textOr("x"), "x");
    // Without an argument the default is empty text.
    EXPECT_EQ(null.textOr(), "");
    EXPECT_EQ(null.intOr(7), 7);
    EXPECT_EQ(null.doubleOr(1.5), 1.5);
    EXPECT_TRUE(null.boolOr(true));
    // The default stands in for Null only; a value that is present wins.
    EXPECT_EQ(Value(3).intOr(7), 3);
}

TEST(StorageValue, Conversions) {
    EXPECT_EQ(Value(42).toText(), "42");
    EXPECT_EQ(Value(2.5).toText(), "2.5");
    // The text is the short decimal form, not the digits of the nearest binary fraction.
    EXPECT_EQ(Value(0.1).toText(), "0.1");
    EXPECT_EQ(Value(" 12 ").toInt(), 12);
    EXPECT_EQ(Value("-3").toInt(), -3);
    EXPECT_EQ(Value(2.5).toInt(), 2);  // half to even, as CLng
    EXPECT_EQ(Value(3.5).toInt(), 4);
    EXPECT_EQ(Value("1.25").toDouble(), 1.25);
    EXPECT_TRUE(Value("True").toBool());
    EXPECT_FALSE(Value("0").toBool());
    EXPECT_TRUE(Value(-1).toBool());
    expectError(errnum::TypeMismatch, [] { (void)Value("abc").toInt(); });
    // Empty text is not zero: it is refused like other text that is no number.
    expectError(errnum::TypeMismatch, [] { (void)Value("").toDouble(); });
}

TEST(StorageValue, EqualityAndBufferReuse) {
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_EQ(Value(), Value());
    // Whole and floating numbers compare by value, but a text and a number differ even when they
    // read alike.
    EXPECT_FALSE(Value("1") == Value(1));
    // The text must be too long for std::string's internal buffer, so that it sits in allocated
    // memory. If setNull() gave that memory back, "short" would be stored elsewhere and the
    // pointers would differ.
    Value v("a fairly long text that does not fit the small buffer");
    const auto* data = v.rawText().data();
    v.setNull();
    v.setText("short");
    EXPECT_EQ(v.rawText().data(), data);  // capacity kept across a Null
    EXPECT_EQ(v.toText(), "short");
}

}  // namespace kaldu::storage::test
