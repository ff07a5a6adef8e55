// The memory functions of freestanding programs, compiled here under other
// names (the test links the C library's own) and checked against plain
// expectations: overlap in both directions, bytes above 0x7F, empty counts.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

extern "C" {
// Declared by hand with C linkage, so each signature here has to match its definition by eye: a C
// symbol carries no parameter types, and the linker would accept a mismatch.
void* freestanding_memcpy(void* destination, const void* source, std::size_t count);
void* freestanding_memmove(void* destination, const void* source, std::size_t count);
void* freestanding_memset(void* destination, int value, std::size_t count);
int freestanding_memcmp(const void* first, const void* second, std::size_t count);
}

namespace {

// The length is passed along because the array ends without a terminating null; a string built
// from the pointer alone would read past the twelfth byte.
std::string text_of(const std::array<char, 12>& bytes) { return {bytes.data(), bytes.size()}; }

std::array<char, 12> letters() { return {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'}; }

TEST(FreestandingMemory, MoveAndCopy) {
    struct MoveCase {
        std::size_t to;
        std::size_t from;
        std::size_t count;
        const char* result;
        const char* why;
    };
    // In the first row the six bytes abcdef move to offset 2, giving ab + abcdef + ijkl. A
    // front-to-back copy would read bytes it had already overwritten and leave abababab there
    // instead.
    constexpr MoveCase cases[] = {
        {2, 0, 6, "ababcdefijkl", "overlap, destination above: copied back to front"},
        {0, 2, 6, "cdefghghijkl", "overlap, destination below: copied front to back"},
        {3, 3, 4, "abcdefghijkl", "onto itself"},
        {5, 1, 0, "abcdefghijkl", "nothing to move"},
        {8, 0, 4, "abcdefghabcd", "apart"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::array<char, 12> bytes = letters();
        // The result has to be the destination pointer that was passed in, here an address inside
        // the array and not its start.
        EXPECT_EQ(freestanding_memmove(bytes.data() + c.to, bytes.data() + c.from, c.count), bytes.data() + c.to);
        EXPECT_EQ(text_of(bytes), c.result);
    }
    std::array<char, 12> copy{};
    // The temporary array from letters() lives until the end of this full expression, so its
    // pointer stays valid throughout the call.
    EXPECT_EQ(freestanding_memcpy(copy.data(), letters().data(), 12), copy.data());
    EXPECT_EQ(text_of(copy), "abcdefghijkl");
}

TEST(FreestandingMemory, SetTakesTheLowByteOfTheValue) {
    std::array<char, 12> bytes = letters();
    // 0x17A does not fit a byte: its low byte is 0x7A, the letter z, written at offsets 1 to 3 and
    // nowhere else.
    EXPECT_EQ(freestanding_memset(bytes.data() + 1, 0x17A, 3), bytes.data() + 1);
    EXPECT_EQ(text_of(bytes), "azzzefghijkl");
    // With a count of 0 the first byte must stay a, although the value to write is 0.
    freestanding_memset(bytes.data(), 0, 0);
    EXPECT_EQ(bytes[0], 'a');
}

TEST(FreestandingMemory, CompareAsUnsignedBytes) {
    struct CompareCase {
        const char* left;
        const char* right;
        std::size_t count;
        int sign;
    };
    // A count of 2 stops abx and aby before the byte in which they differ, and a count of 0 makes
    // even x and y equal.
    constexpr CompareCase cases[] = {
        {"abc", "abc", 3, 0}, {"abc", "abd", 3, -1},
        {"abd", "abc", 3, 1}, {"\x80", "\x7f", 1, 1},  // above 0x7F is larger, whatever the sign of char
        {"abx", "aby", 2, 0}, {"x", "y", 0, 0},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.left)) + " against " +
                     testing::PrintToString(std::string(c.right)));
        const int result = freestanding_memcmp(c.left, c.right, c.count);
        // The C contract for memcmp promises a sign and no particular number, so the result is
        // reduced to -1, 0 or 1 first: 5 becomes 1 - 0, and -3 becomes 0 - 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

}  // namespace
