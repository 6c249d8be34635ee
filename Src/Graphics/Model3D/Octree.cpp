/*
 * Keeps a point octree whose leaves form a fixed grid. Find first rejects points that are not
 * finite. It then doubles the root cube until the cube holds the point, and descends the fixed
 * number of levels, splitting leaves on the way. Every split and every growth is counted through
 * AddNodes before it allocates, so a throw at maxNodes leaves the tree as it was.
 */
#include "Graphics/Model3D/Octree.h"

#include "Engine/Error.h"

#include <cmath>
#include <string>

namespace
{

const int OctantCount = 8;

std::string Describe(const float* point)
{
    return "(" + std::to_string(point[0]) + ", " + std::to_string(point[1]) + ", " +
           std::to_string(point[2]) + ")";
}

} // namespace

Octree::Node::Node(const Node& other)
{
    *this = other;
}

Octree::Node& Octree::Node::operator=(const Node& other)
{
    // The guard is needed because resetting children first would destroy the source when a node is
    // assigned to itself.
    if (this == &other)
        return *this;
    children.reset();
    if (other.children)
    {
        children = std::make_unique<Node[]>(OctantCount);
        for (int i = 0; i < OctantCount; ++i)
            children[i] = other.children[i];
    }
    // A leaf without a list stays without one in the copy.
    items = other.items ? std::make_unique<Items>(*other.items) : nullptr;
    return *this;
}

Octree::Node& Octree::Node::Descend(const float* point, int depth, float size,
                                    const std::function<void()>& subdividing)
{
    Node* node = this;
    float centre[3] = {0.0f, 0.0f, 0.0f};
    for (int level = 0; level < depth; ++level)
    {
        int octant = 0;
        for (int axis = 0; axis < 3; ++axis)
        {
            // A coordinate equal to the centre sets the bit, so it goes to the lower half.
            // Example: at the root, the point (0.2, -0.1, 0) gives octant 2 + 4 = 6.
            if (point[axis] <= centre[axis])
                octant |= 1 << axis;
        }
        if (node->IsLeaf())
        {
            // The callback runs before the leaf is split, so if it throws, the leaf is left whole.
            if (subdividing)
                subdividing();
            node->Subdivide();
        }
        const float half = size / 2;
        const float quarter = half / 2;
        for (int axis = 0; axis < 3; ++axis)
        {
            // The child's centre lies a quarter of the parent's edge off the parent's centre, plus
            // for the upper half and minus for the lower. For octant 6 of the unit root it is
            // (0.25, -0.25, -0.25).
            centre[axis] += quarter;
            if (octant & (1 << axis))
                centre[axis] -= half;
        }
        node = &node->children[octant];
        size = half;
    }
    return *node;
}

void Octree::Node::Subdivide()
{
    children = std::make_unique<Node[]>(OctantCount);
}

void Octree::Node::VisitLeaves(const Visitor& visit)
{
    if (IsLeaf())
    {
        if (items)
            visit(*items);
        return;
    }
    for (int i = 0; i < OctantCount; ++i)
        children[i].VisitLeaves(visit);
}

Octree::Node::Items& Octree::Node::GetItems()
{
    if (!items)
        items = std::make_unique<Items>();
    return *items;
}

Octree::Octree(int depth, float size, std::size_t maxNodes)
    : depth(depth), size(size), maxNodes(maxNodes), nodes(0)
{
}

Octree::~Octree() = default;

Octree::Node& Octree::Find(const float* point)
{
    // A NaN must be caught here: every comparison in Holds is false for it, so Holds would accept
    // it.
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))
        throw Error("The point ", Describe(point), " is not finite");
    while (!Holds(point))
    {
        // Once doubling would overflow to infinity, growing further cannot help.
        if (!std::isfinite(size * 2))
            throw Error("The point ", Describe(point), " lies too far out");
        Grow();
    }
    return root.Descend(point, depth, size, [this] { AddNodes(OctantCount); });
}

void Octree::Grow()
{
    // The eight new nodes count as one subdivision, and each gets eight
    // children.
    AddNodes(OctantCount * ((root.IsLeaf() ? 1 : 0) + 1 + OctantCount));
    // A leaf root is split first so that it has eight children to move. The count above is then 8
    // × 10 = 80, against 8 × 9 = 72 for a root that is already split.
    if (root.IsLeaf())
        root.Subdivide();
    // New node i holds the old child i as its child 7 - i: the octant of the
    // old cell within the new node is the opposite one.
    auto grown = std::make_unique<Node[]>(OctantCount);
    for (int i = 0; i < OctantCount; ++i)
    {
        grown[i].Subdivide();
        grown[i].children[OctantCount - 1 - i] = std::move(root.children[i]);
    }
    root.children = std::move(grown);
    // One more level over twice the edge keeps the leaf edge, size / 2^depth, unchanged.
    ++depth;
    size *= 2;
}

void Octree::AddNodes(std::size_t count)
{
    // Subtracting keeps the test from overflowing when maxNodes is Unbounded. Since nodes never
    // exceeds maxNodes, the difference cannot wrap.
    if (count > maxNodes - nodes)
        throw Error("The octree would need more than ", std::to_string(maxNodes), " nodes");
    nodes += count;
}

bool Octree::Holds(const float* point) const
{
    const float h = size / 2;
    for (int axis = 0; axis < 3; ++axis)
    {
        // The faces of the cube belong to it.
        if (point[axis] < -h || point[axis] > h)
            return false;
    }
    return true;
}
