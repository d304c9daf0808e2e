/*
 * Tests the container helpers. QuickSort and BinarySearch are checked against std::lower_bound on
 * data with many duplicates, and CompareIDs on unsigned order. TDynamicArray is checked for its
 * byte layout as a "list" chunk and its rejection of corrupt chunks, TObjectList for deleting
 * items only when it owns them, and TQueue for its fixed ring with overflow and underflow errors.
 */
#include "engine/core/DynamicArray.h"
#include "engine/core/ObjectList.h"
#include "engine/core/Queue.h"
#include "engine/core/Sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Data;
using ClassLib::TMemoryStream;

namespace {
// Counts its own destruction through an optional counter. Objects built with a null counter, like
// those in the sorting storage, are not counted.
struct Counted {
    explicit Counted(int v, int* deaths = nullptr) : Value(v), Deaths(deaths) {}
    virtual ~Counted() {
        if (Deaths)
            ++*Deaths;
    }
    int Value;
    int* Deaths;
};
// The plain subtraction is only used on small values (0 to 49 and a few small ints), so it cannot
// overflow.
int CompareValues(const Counted* a, const Counted* b) {
    return a->Value - b->Value;
}
} // namespace

TEST(Sorting, QuickSortSortsAndBinarySearchFindsTheFirstOfEqualItems) {
    // The fixed seed keeps the data the same on every run. 500 values drawn from 50 possibilities
    // give long runs of equal items, so the search must land on the first of them.
    std::mt19937 generator(7);
    std::vector<Counted> storage;
    for (int i = 0; i < 500; ++i)
        storage.emplace_back(static_cast<int>(generator() % 50));
    std::vector<Counted*> items;
    for (Counted& c : storage)
        items.push_back(&c);
    QuickSort(items.data(), static_cast<int>(items.size()), CompareValues);
    EXPECT_TRUE(IsSorted(items.data(), static_cast<int>(items.size()), CompareValues));

    const auto byKey = [](const Counted* item, int key) { return item->Value - key; };
    // Keys -1 and 50 lie outside the 0..49 range of the data: the expected result is not found,
    // with index 0 and index 500, the end.
    for (int key = -1; key <= 50; ++key) {
        // The index starts at -5 so the test can tell that BinarySearch writes it even when the
        // key is missing.
        int index = -5;
        const bool found = BinarySearch(items.data(), 500, key, byKey, &index);
        const auto lower = std::lower_bound(items.begin(), items.end(), key,
                                            [](const Counted* c, int k) { return c->Value < k; });
        EXPECT_EQ(index, lower - items.begin());
        EXPECT_EQ(found, lower != items.end() && (*lower)->Value == key);
    }
    int index = -5;
    // On an empty range the key is not found and the insertion index is 0.
    EXPECT_FALSE(BinarySearch(items.data(), 0, 3, byKey, &index));
    EXPECT_EQ(index, 0);
    QuickSort(items.data(), 0, CompareValues); // nothing to do, must not touch the items
}

TEST(Sorting, IdentifiersCompareUnsigned) {
    // As a signed number 0x80000000 would be negative. Comparing unsigned, it ranks above 5.
    EXPECT_EQ(CompareIDs(0x80000000u, 5u), 1);
    EXPECT_EQ(CompareIDs(5u, 0xFFFFFFFFu), -1);
    EXPECT_EQ(CompareIDs(9u, 9u), 0);
}

TEST(DynamicArray, SavesRawElementsAsAListChunk) {
    TDynamicArray<int16_t> array;
    array.Add(1);
    array.Add(-2);
    array.SetCount(3); // zero-filled
    EXPECT_EQ(array.IndexOf(-2), 1);
    EXPECT_EQ(array.IndexOf(9), -1);
    TMemoryStream stream;
    array.SaveToStream(&stream);
    // The chunk is the tag, a 32-bit little-endian count of 3, then each int16 in little-endian
    // order: 1 gives 01 00, -2 gives FE FF, and the zero filled by SetCount gives 00 00.
    const std::vector<uint8_t> expected = {'l', 'i', 's', 't', 3, 0, 0, 0, 1, 0, 0xFE, 0xFF, 0, 0};
    EXPECT_EQ(stream.Bytes(), expected);

    stream.SetPosition(0);
    TDynamicArray<int16_t> loaded;
    loaded.LoadFromStream(&stream);
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded[1], -2);
    EXPECT_EQ(loaded[2], 0);
}

TEST(DynamicArray, RejectsBadTagsAndCounts) {
    const std::vector<std::vector<uint8_t>> bad = {
        {'L', 'i', 's', 't', 0, 0, 0, 0},                   // tag differs in case
        {'l', 'i', 's', 't', 0xFF, 0xFF, 0xFF, 0xFF},       // negative count
        {'l', 'i', 's', 't', 2, 0, 0, 0, 1, 0, 0, 0, 2, 0}, // more elements than bytes
        {'l', 'i', 's', 't', 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}, // a count no stream holds
    };
    // Each corrupt chunk is loaded into an int32 array and must fail with EInvalidData.
    for (const auto& bytes : bad) {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream.SetPosition(0);
        TDynamicArray<int32_t> array;
        EXPECT_THROW(array.LoadFromStream(&stream), EInvalidData);
    }
    // A valid chunk with a count of zero replaces the earlier contents: the 5 added before is
    // dropped and no storage remains.
    TMemoryStream empty;
    empty.WriteBuffer("list\0\0\0\0", 8);
    empty.SetPosition(0);
    TDynamicArray<int32_t> array;
    array.Add(5);
    array.LoadFromStream(&empty);
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Items(), nullptr);
}

TEST(ObjectList, OwningListDeletesOnDeleteClearAndDestruction) {
    int deaths = 0;
    {
        // Four items are created. Delete kills one and Remove kills another, and the two left die
        // with the list, which gives the total of 4 checked after the block.
        TObjectList<Counted> list(true);
        EXPECT_TRUE(list.OwnsObjects());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(list.Add(new Counted(i, &deaths)), i);
        list.Delete(1);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(list[1]->Value, 2); // the gap is closed
        list.Remove(list[0]);
        EXPECT_EQ(deaths, 2);
        Counted stranger(9);
        list.Remove(&stranger); // not in the list: nothing happens
        EXPECT_EQ(list.Count(), 2);
        // With two items left, index 2 is one past the end.
        EXPECT_THROW(list.Delete(2), ClassLib::EListError);
        EXPECT_THROW(list.Delete(-1), ClassLib::EListError);
    }
    EXPECT_EQ(deaths, 4);
}

TEST(ObjectList, NonOwningListLeavesItemsAlone) {
    int deaths = 0;
    Counted a(1, &deaths), b(2, &deaths);
    {
        // Delete and Clear only drop the pointers here. The stack objects a and b are still alive
        // when deaths is checked at the end of the block.
        TObjectList<Counted> list(false);
        EXPECT_FALSE(list.OwnsObjects());
        list.Add(&b);
        list.Add(&a);
        // Sorting by Value moves a, whose value is 1, ahead of b, whose value is 2.
        list.Sort(CompareValues);
        EXPECT_EQ(list[0], &a);
        EXPECT_TRUE(list.IsSorted(CompareValues));
        list.Delete(0);
        list.Clear();
    }
    EXPECT_EQ(deaths, 0);
}

// Setting a count of 4 gives room for only three pushes, and the fourth throws.
TEST(Queue, RingKeepsOneSlotFree) {
    TQueue<int16_t> queue;
    queue.SetCount(4);
    EXPECT_TRUE(queue.IsEmpty());
    for (int16_t i = 1; i <= 3; ++i)
        queue.Push(i);
    try {
        queue.Push(4);
        FAIL();
    } catch (const ClassLib::Exception& e) {
        EXPECT_EQ(e.Message, "Queue overflow.");
    }
    EXPECT_EQ(queue.Pop(), 1);
    // The order stays first in, first out across the wrap: 2, 3, then the new 4.
    queue.Push(4); // wraps around
    EXPECT_EQ(queue.Pop(), 2);
    EXPECT_EQ(queue.Pop(), 3);
    EXPECT_EQ(queue.Pop(), 4);
    try {
        queue.Pop();
        FAIL();
    } catch (const ClassLib::Exception& e) {
        EXPECT_EQ(e.Message, "Queue underflow.");
    }
}
