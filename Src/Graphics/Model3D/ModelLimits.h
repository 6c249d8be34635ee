#pragma once

#include "Engine/Error.h"

#include <cstddef>
#include <string>

// What one model may hold, imported or read from a model file, so that no
// model a data set may hold takes the game past a gigabyte; a model past a
// limit is refused, with its file named, before the memory is taken (the
// loaders wrap the message with the file). At these limits an import takes
// about half a gigabyte at its peak, the file's own bytes included. The
// largest mesh a model file holds (32767 triangles, so 98301 corners) fits
// five times over, and the game's models hold a few thousand corners.
namespace Model3D::ModelLimits
{

// The face corners of all the meshes of one import together, each of which
// becomes a vertex before welding; also the most positions, normals and
// texture coordinates one mesh of the file may list.
const std::size_t MaxCorners = std::size_t(1) << 19;
// The sub-meshes of all the meshes of one model together (each mesh has one
// per material it uses), and the materials one mesh of an import may list:
// each is drawn on its own, at a cost in the OpenGL driver.
const std::size_t MaxSubMeshes = 256;
// The nodes of the welder's octree for one mesh, 16 bytes each, made eight
// at a time: about 240 MB with the checking allocator's headers.
const std::size_t MaxWeldNodes = std::size_t(1) << 23;

// Refuses a count of what past the limit.
inline void Check(std::size_t count, std::size_t limit, const char* what)
{
    if (count > limit)
        throw Error("The model has more than ", std::to_string(limit), " ", what, ", the most a model may have");
}

} // namespace Model3D::ModelLimits
