/*
 * Tests a cubic octree centred on the origin: Octree(depth, size) splits it into a fixed grid of
 * cells of edge size / 2^depth, and a third argument limits the count of nodes. Find returns the
 * leaf cell of a point, subdividing as it goes, and first grows the tree by doubling its size and
 * adding one level until the point lies inside, so the cell edge stays the same. Cells include
 * their upper planes, leaves hold item lists, copies are deep, and points that are not finite or
 * lie too far out are refused.
 */
#include "Graphics/Model3D/Octree.h"
#include "Support/Capture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

// The edge of a cell of a tree of size 1 and depth 10: 1/2^10.
const float CellEdge = 1.0f / 1024;

using Items = std::vector<std::uint32_t>;

Items ItemsOf(Octree::Node& leaf)
{
    return leaf.GetItems();
}

bool SameCell(Octree& tree, float a, float b)
{
    const float p[3] = {a, 0.25f, 0.25f};
    const float q[3] = {b, 0.25f, 0.25f};
    return &tree.Find(p) == &tree.Find(q);
}

} // namespace

TEST(OctreeTest, TheTreeGrowsUntilItHoldsThePointAndKeepsItsCellEdge)
{
    struct Case
    {
        float point[3];
        float size;
        int depth;
    };
    const Case cases[] = {
        {{0.5f, -0.5f, 0.5f}, 1, 10},   // on the closed bounds
        {{0.6f, 0, 0}, 2, 11},
        {{0, -1.7f, 0}, 4, 12},
        {{0, 0, 100}, 256, 18},
        {{-3, 3, 0.1f}, 8, 13},
    };
    for (const Case& c : cases)
    {
        Octree tree(10, 1.0f);
        tree.Find(c.point);
        EXPECT_EQ(c.size, tree.GetSize()) << c.point[0] << " " << c.point[1] << " " << c.point[2];
        EXPECT_EQ(c.depth, tree.GetDepth()) << c.point[0] << " " << c.point[1] << " " << c.point[2];
        EXPECT_EQ(CellEdge, tree.GetSize() / float(1 << tree.GetDepth()));
    }
}

// A cell runs from above its lower plane up to and including its upper plane, so CellEdge shares
// the cell of 0.0005, and 0 shares the cell of -0.0005. The point at z = 1.5 grows the tree once
// to size 4 (depth 12); the second pass repeats the cases after that growth.
TEST(OctreeTest, CellsAreAFixedGridWhoseUpperPlanesBelongToThem)
{
    struct Case
    {
        float a, b;
        bool same;
    };
    const Case cases[] = {
        {0.0001f, 0.0008f, true},
        {0.0009f, 0.0011f, false}, // 0.0009 <= 1/1024 < 0.0011
        {CellEdge, 0.0005f, true},
        {CellEdge, 0.001f, false},
        {0.0f, -0.0005f, true},
        {0.0f, 0.0005f, false},
        {0.3f, 0.3f + CellEdge, false},
    };
    // The same answers before and after the tree grew twice.
    Octree tree(10, 1.0f);
    // The root's lower bound falls into the lowest cell, until it becomes a
    // grid plane of a grown tree.
    EXPECT_TRUE(SameCell(tree, -0.5f, -0.4995f));
    for (int grown = 0; grown < 2; ++grown)
    {
        for (const Case& c : cases)
            EXPECT_EQ(c.same, SameCell(tree, c.a, c.b)) << c.a << " " << c.b << " grown " << grown;
        const float far[3] = {0, 0, 1.5f};
        tree.Find(far);
    }
    EXPECT_EQ(12, tree.GetDepth());
    // Once grown, -0.5 is a plane of the grid and belongs to the cell below it.
    EXPECT_FALSE(SameCell(tree, -0.5f, -0.4995f));
}

TEST(OctreeTest, GrowingKeepsEveryCellInItsPlace)
{
    Octree tree(3, 1.0f);
    const float points[][3] = {{0.1f, 0.2f, -0.3f}, {-0.45f, 0.45f, 0.0f}, {0.5f, 0.5f, 0.5f}};
    for (std::uint32_t i = 0; i < 3; ++i)
        tree.Find(points[i]).GetItems().push_back(i);
    // Growing twice from size 1 gives size 4 and must keep each point's items in its cell.
    const Octree before = tree;
    tree.Grow();
    tree.Grow();
    EXPECT_EQ(4.0f, tree.GetSize());
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Items{i}, ItemsOf(tree.Find(points[i]))) << i;

    // Nodes copy deeply; the leaves visited are those with items.
    int visited = 0;
    // Clearing the copy's leaves leaves the tree's untouched, so the copy owns its own nodes; only
    // the three leaves with items are visited.
    Octree copy = before;
    copy.GetRoot().VisitLeaves(
        [&](Items& items)
        {
            ++visited;
            items.clear();
        });
    EXPECT_EQ(3, visited);
    EXPECT_EQ(Items{0}, ItemsOf(tree.Find(points[0])));
    EXPECT_EQ(Items{}, ItemsOf(copy.Find(points[0])));
}

TEST(OctreeTest, PointsThatAreNotFiniteOrTooFarOutAreRefused)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[][3] = {{inf, 0, 0}, {0, -inf, 0}, {0, 0, std::nanf("")}, {3e38f, 0, 0}};
    for (const auto& point : cases)
    {
        Octree tree(10, 1.0f);
        // Refused points still leave the depth at most 138, so growth stops after at most 128
        // levels.
        EXPECT_NE("no error", ErrorOf([&] { tree.Find(point); })) << point[0] << " " << point[1] << " " << point[2];
        EXPECT_GE(128 + 10, tree.GetDepth());
    }
}

// A point of the neighbouring cell two cells down needs one more subdivision, eight more nodes, so
// 80 refuses it and 88 allows it. A far point would need growth and is refused too, leaving size,
// depth and items as they were.
TEST(OctreeTest, ATreeRefusesToMakeMoreNodesThanItMayHave)
{
    // The first search makes a path of ten subdivisions: 80 nodes. A point
    // two cells down lies in another cell of the last level but one, which is
    // one more subdivision.
    Octree tree(10, 1.0f, 80);
    const float first[3] = {0.1f, 0.1f, 0.1f};
    const float neighbour[3] = {0.1f - 2 * CellEdge, 0.1f, 0.1f};
    const float far[3] = {0.0f, 0.0f, 3.0f};
    tree.Find(first).GetItems().push_back(7);
    EXPECT_EQ(Items{7}, ItemsOf(tree.Find(first)));
    const std::string refused = "The octree would need more than 80 nodes";
    EXPECT_EQ(refused, ErrorOf([&] { tree.Find(neighbour); }));
    EXPECT_EQ(refused, ErrorOf([&] { tree.Find(far); }));
    EXPECT_EQ(1.0f, tree.GetSize());
    EXPECT_EQ(10, tree.GetDepth());
    EXPECT_EQ(Items{7}, ItemsOf(tree.Find(first)));

    Octree roomy(10, 1.0f, 88);
    roomy.Find(first);
    EXPECT_EQ("no error", ErrorOf([&] { roomy.Find(neighbour); }));
    EXPECT_NE(&roomy.Find(first), &roomy.Find(neighbour));
}
