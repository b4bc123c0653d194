/*
 * Tests memory streams. SHCreateMemStream copies a raw buffer and refuses a null buffer with a
 * non-zero size or a negative size. createMemStream keeps the bytes of a QByteArray even after the
 * caller changes or frees it, including an array made over raw memory with fromRawData. Reads
 * return how many bytes were left, and seek accepts only positions from 0 to the size.
 */
#include "platform/core/memory_stream.h"

#include <gtest/gtest.h>
#include <memory>

TEST(MemoryStream, ReadsAndSeeksWithinItsCopy)
{
    uint8_t bytes[] = { 1, 2, 3, 4, 5 };
    auto stream = platform::SHCreateMemStream(bytes, 5);
    ASSERT_TRUE(stream);
    // A write after creation must not show through the stream, which proves it copied.
    bytes[0] = 99; // the stream holds a copy
    char out[8] = {};
    EXPECT_EQ(stream->read(out, 3), 3);
    EXPECT_EQ(out[0], 1);
    // Reading past the end returns only the 2 bytes left, then 0.
    EXPECT_EQ(stream->read(out, 8), 2);
    EXPECT_EQ(stream->read(out, 8), 0);
    // Seeking exactly to the end is allowed; past it or below 0 is refused.
    EXPECT_TRUE(stream->seek(5));
    EXPECT_FALSE(stream->seek(6));
    EXPECT_FALSE(stream->seek(-1));
    // Failed seeks leave the position at 5.
    EXPECT_EQ(stream->position(), 5);
}

TEST(MemoryStream, RefusesANullBufferWithASizeOrANegativeSize)
{
    EXPECT_FALSE(platform::SHCreateMemStream(nullptr, 4));
    uint8_t one = 1;
    EXPECT_FALSE(platform::SHCreateMemStream(&one, -1));
    // A null buffer with size 0 gives a valid, empty stream.
    auto empty = platform::SHCreateMemStream(nullptr, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0);
}

TEST(MemoryStream, SharedBytesStayAsTheyWereWhenTheCallerWritesOrFreesThem)
{
    char raw[] = { 7, 8, 9 };
    auto array = std::make_unique<QByteArray>("\x01\x02\x03", 3);
    const QByteArray overRaw = QByteArray::fromRawData(raw, 3);
    auto shared = platform::createMemStream(*array);
    auto fromRaw = platform::createMemStream(overRaw);
    ASSERT_TRUE(shared && fromRaw);
    // Writing to and freeing the source array must not change what the stream reads.
    array->data()[0] = 99;
    array.reset();
    // The raw-data array borrowed this buffer, yet the stream still reads the original 7.
    raw[0] = 99;
    char out[4] = {};
    EXPECT_EQ(shared->read(out, 4), 3);
    EXPECT_EQ(QByteArray(out, 3), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(fromRaw->read(out, 4), 3);
    EXPECT_EQ(out[0], 7);
    // An empty QByteArray gives a stream of size 0.
    EXPECT_EQ(platform::createMemStream(QByteArray())->size(), 0);
}
