// The walk over strided arrays: every element once, in C order, at the
// offset its strides give, for shapes that numpy views produce; a stop at
// the first element refused; nothing for an empty shape; and the same
// walk a row at a time.

#include "strided_walk.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using real6_python::Layout;
using real6_python::Size;
using real6_python::Strides;

struct WalkCase {
    std::vector<Size> extents;
    std::vector<Size> first_strides;   // of the first operand
    std::vector<Size> second_strides;  // of the second
    const char* why;
};

const WalkCase walk_cases[] = {
    {{5}, {6}, {8}, "one axis, contiguous"},
    {{4, 3}, {18, 6}, {8, 32}, "a grid beside its transpose"},
    {{4, 3}, {-18, 6}, {24, -8}, "reversed axes: negative strides"},
    {{2, 1, 3}, {48, 999, 16}, {24, 24, 8}, "an axis of one: its stride never moves an offset"},
    {{2, 3, 2, 2}, {96, 32, 16, 6}, {-8, 64, 16, 256}, "four axes: the odometer carries over three"},
    {{1, 1}, {6, 6}, {8, 8}, "one element"},
};

Layout layout_of(const std::vector<Size>& extents) {
    Layout layout;
    layout.axes = static_cast<int>(extents.size());
    for (std::size_t axis = 0; axis < extents.size(); ++axis) layout.extent[axis] = extents[axis];
    return layout;
}

Strides strides_of(const std::vector<Size>& steps) {
    Strides strides;
    for (std::size_t axis = 0; axis < steps.size(); ++axis) strides.step[axis] = steps[axis];
    return strides;
}

struct Visit {
    Size first;
    Size second;
    Size flat;
    bool operator==(const Visit&) const = default;
};

// Every step the walk takes, and what it returned.
template <std::size_t operand_count>
std::vector<Visit> visits_of(const Layout& layout, const std::array<const Strides*, operand_count>& strides,
                             Size& stopped_at, Size stop = -1) {
    std::vector<Visit> visits;
    stopped_at = real6_python::walk(layout, strides, [&](const std::array<Size, operand_count>& at, Size flat) {
        visits.push_back({at[0], operand_count > 1 ? at[operand_count - 1] : 0, flat});
        return flat != stop;
    });
    return visits;
}

TEST(StridedWalk, VisitsEveryElementInCOrderAtItsOffset) {
    for (const WalkCase& c : walk_cases) {
        SCOPED_TRACE(c.why);
        const Layout layout = layout_of(c.extents);
        const Strides first = strides_of(c.first_strides);
        const Strides second = strides_of(c.second_strides);
        // The offsets as the position's digits in C order give them.
        std::vector<Visit> expected;
        for (Size flat = 0; flat < real6_python::element_count(layout); ++flat) {
            expected.push_back(
                {real6_python::offset_of(layout, first, flat), real6_python::offset_of(layout, second, flat), flat});
        }
        Size stopped_at = 0;
        EXPECT_EQ(visits_of<2>(layout, {&first, &second}, stopped_at), expected);
        EXPECT_EQ(stopped_at, -1);
    }
}

// A row at a time: each row starts at its first element's offsets and
// flat index, as long as the last axis; a row taken in part stops the
// walk at the first element not taken.
TEST(StridedWalk, RowsStartAtTheirFirstElement) {
    for (const WalkCase& c : walk_cases) {
        SCOPED_TRACE(c.why);
        const Layout layout = layout_of(c.extents);
        const Strides first = strides_of(c.first_strides);
        const Strides second = strides_of(c.second_strides);
        const Size inner = c.extents.back();
        std::vector<Visit> expected;
        for (Size flat = 0; flat < real6_python::element_count(layout); flat += inner) {
            expected.push_back(
                {real6_python::offset_of(layout, first, flat), real6_python::offset_of(layout, second, flat), flat});
        }
        std::vector<Visit> rows;
        const std::array<const Strides*, 2> strides{&first, &second};
        const Size stopped_at =
            real6_python::walk_rows(layout, strides, [&](const std::array<Size, 2>& at, Size flat, Size count) {
                EXPECT_EQ(count, inner);
                rows.push_back({at[0], at[1], flat});
                return count;
            });
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(stopped_at, -1);
    }
    const Layout layout = layout_of({3, 4});
    const Strides strides = strides_of({4, 1});
    const Size stopped_at = real6_python::walk_rows(
        layout, std::array<const Strides*, 1>{&strides},
        [](const std::array<Size, 1>&, Size flat, Size count) { return flat == 4 ? Size{2} : count; });
    EXPECT_EQ(stopped_at, 6);
}

TEST(StridedWalk, OffsetOfAPositionIsItsDigitsTimesTheStrides) {
    // Element (2, 1, 0) of a 3 x 2 x 4 shape is at flat 2*8 + 1*4 + 0 = 20.
    const Layout layout = layout_of({3, 2, 4});
    EXPECT_EQ(real6_python::offset_of(layout, strides_of({100, -10, 1}), 20), 2 * 100 - 10);
    EXPECT_EQ(real6_python::offset_of(layout, strides_of({100, -10, 1}), 23), 2 * 100 - 10 + 3);
}

TEST(StridedWalk, StopsAtTheFirstElementRefused) {
    // Inside a row and at the start of one, where the odometer has just
    // carried.
    const Layout layout = layout_of({3, 4});
    const Strides strides = strides_of({4, 1});
    for (const Size stop : {Size{6}, Size{8}}) {
        Size stopped_at = 0;
        const std::vector<Visit> visits = visits_of<1>(layout, {&strides}, stopped_at, stop);
        EXPECT_EQ(stopped_at, stop);
        ASSERT_EQ(visits.size(), static_cast<std::size_t>(stop + 1));
        EXPECT_EQ(visits.back().first, stop);
    }
}

TEST(StridedWalk, AnEmptyShapeHasNoElementsAndNoAxesHasOne) {
    const Strides strides = strides_of({6, 6, 6});
    for (const std::vector<Size>& extents : {std::vector<Size>{0}, {3, 0}, {0, 5, 2}, {2, 3, 0}}) {
        Size stopped_at = 0;
        EXPECT_TRUE(visits_of<1>(layout_of(extents), {&strides}, stopped_at).empty()) << extents.size() << " axes";
        EXPECT_EQ(stopped_at, -1);
    }
    // A 0-dimensional array: one element, at the base.
    Size stopped_at = 0;
    EXPECT_EQ(visits_of<1>(Layout{}, {&strides}, stopped_at), (std::vector<Visit>{{0, 0, 0}}));
    EXPECT_EQ(stopped_at, -1);
    EXPECT_TRUE(visits_of<1>(Layout{}, {&strides}, stopped_at, 0).size() == 1 && stopped_at == 0);
}

}  // namespace
