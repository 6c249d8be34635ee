/*
 * Reads a DirectX .x model in its text form, walking its bytes with one cursor. Read checks the
 * 16-byte header and reads each top-level Frame, passing over any other block whole. Frames nest,
 * each multiplying its transform matrices into the one it inherits; each Mesh inside a frame is
 * read into the shared MeshState, with normals, texture coordinates and materials from its
 * sub-blocks, then unrolled by BuildMesh into a Mesh with one sub-mesh per material used. Counts
 * read from the file are checked against ModelLimits, and corners and sub-meshes are totalled over
 * the whole file.
 */
#include "Graphics/Model3D/LoaderX.h"

#include "Engine/DataFile.h"

#include "Engine/Error.h"
#include "Engine/Matrix.h"
#include "Engine/ResourceLoader.h"
#include "Engine/Vector.h"
#include "Graphics/Model3D/ModelLimits.h"
#include "Graphics/Model3D/Material.h"
#include "Graphics/Model3D/SubMesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Model3D
{

namespace
{

const std::size_t HeaderSize = 16;
// Bounds the recursion of ReadFrame, one level for each frame inside a frame.
const int MaxFrameDepth = 256;
// Every number of the file takes two bytes at least, a digit and its
// delimiter, and a face four numbers: no count read from a file reserves more
// than the rest of the data can hold.
const std::size_t MinBytesPerNumber = 2;
const std::size_t MinNumbersPerFace = 4;

// Names are matched whole, so an entry's place in the table does not decide between names such as
// "Frame" and "FrameTransformMatrix"; a name not listed is an OtherBlock.
const struct
{
    const char* name;
    LoaderX::BlockId id;
} BlockNames[] = {
    {"template", LoaderX::BlockId::Template},
    {"FrameTransformMatrix", LoaderX::BlockId::FrameTransformMatrix},
    {"Frame", LoaderX::BlockId::Frame},
    {"XSkinMeshHeader", LoaderX::BlockId::XSkinMeshHeader},
    {"MeshTextureCoords", LoaderX::BlockId::MeshTextureCoords},
    {"MeshMaterialList", LoaderX::BlockId::MeshMaterialList},
    {"MeshNormals", LoaderX::BlockId::MeshNormals},
    {"Mesh", LoaderX::BlockId::Mesh},
    {"Material", LoaderX::BlockId::Material},
    {"SkinWeights", LoaderX::BlockId::SkinWeights},
    {"TextureFilename", LoaderX::BlockId::TextureFilename},
    {"AnimationSet", LoaderX::BlockId::AnimationSet},
    {"AnimationKey", LoaderX::BlockId::AnimationKey},
    {"Animation", LoaderX::BlockId::Animation},
    {"Header", LoaderX::BlockId::Header},
};

bool IsWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Commas and semicolons separate the numbers and lists of the format, so a word ends at them as at
// whitespace.
bool IsDelimiter(char c)
{
    return IsWhitespace(c) || c == ',' || c == ';';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number at the start of the word, in the notation of the "C" locale
// whatever the process's locale: an optional sign, digits with an optional
// point, an optional exponent. Anything after it is ignored.
bool ParseFloat(std::string_view word, float& value)
{
    const char* first = word.data();
    const char* last = first + word.size();
    // from_chars takes no leading "+", so it is stepped over here.
    if (first != last && *first == '+')
        ++first;
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    // The first character after the sign must be a digit or a point, which keeps out "inf", "nan"
    // and the like that from_chars would accept; e.g. "-.5" passes, "inf" does not.
    if (digits == last || !(IsDigit(*digits) || *digits == '.'))
        return false;
    // A value out of the float's range fails too, e.g. "1e39", since from_chars reports
    // result_out_of_range.
    return std::from_chars(first, last, value).ec == std::errc();
}

// Digits with an optional "+"; a "-" makes no unsigned number.
bool ParseUnsigned(std::string_view word, std::uint32_t& value)
{
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last || !IsDigit(*first))
        return false;
    // Overflow fails as well: "4294967296" gives result_out_of_range.
    return std::from_chars(first, last, value).ec == std::errc();
}

::Material* MakeMaterial(const LoaderX::MaterialInfo& info, DataStore* store)
{
    // Ambient and diffuse both take the face colour at full opacity; its fourth component becomes
    // the material's alpha instead.
    auto material = std::make_unique<::Material>(info.name);
    const float* face = info.faceColor;
    material->SetAmbient(face[0], face[1], face[2], 1.0f)
        .SetDiffuse(face[0], face[1], face[2], 1.0f)
        .SetSpecular(info.specular[0], info.specular[1], info.specular[2], 1.0f)
        .SetEmission(info.emissive[0], info.emissive[1], info.emissive[2], 1.0f)
        .SetShininess(info.power)
        .SetAlpha(face[3]);
    if (!info.textureFile.empty())
        material->SetTexture(store, info.textureFile);
    return material.release();
}

} // namespace

void LoaderX::Load(MeshList& meshes)
{
    // Read takes its bounds from cursor and end, so LoadData must have set them to the file's
    // data.
    LoadData();
    Read(cursor, end, meshes);
}

void LoaderX::Read(const char* begin, const char* dataEnd, MeshList& meshes)
{
    cursor = begin;
    end = dataEnd;
    output = &meshes;
    CheckHeader();
    cursor += HeaderSize;
    while (cursor < end)
    {
        ResourceLoader::StopPoint();
        // Only frames are read at the top level: a Mesh or any other block outside a frame is
        // skipped whole, and a closing brace ends the read.
        switch (ReadBlockName())
        {
        case BlockId::Frame:
            ReadFrame(Math::Matrix::Identity);
            break;
        case BlockId::Comment:
        case BlockId::EndOfData:
            break;
        case BlockId::ClosingBrace:
            return;
        default:
            SkipNextBlock();
        }
    }
}

void LoaderX::CheckHeader() const
{
    // A file shorter than the header is refused first, so the comparisons below stay inside the
    // data; bytes 12 to 15 are never checked.
    const std::size_t size = static_cast<std::size_t>(end - cursor);
    if (size < HeaderSize || std::memcmp(cursor, "xof ", 4) != 0)
        throw Error("Not .x file: ", fileName);
    if (std::memcmp(cursor + 4, "03", 2) != 0)
        throw Error("Major version greater than 03, don't know how to load: ", fileName);
    if (std::memcmp(cursor + 6, "02", 2) != 0 && std::memcmp(cursor + 6, "03", 2) != 0)
        throw Error("Minor version is not 02 or 03, don't know how to load: ", fileName);
    if (std::memcmp(cursor + 8, "txt ", 4) != 0)
        throw Error("Not a text format .x file, don't know how to load: ", fileName);
}

void LoaderX::SkipWhitespace()
{
    while (cursor < end && IsWhitespace(*cursor))
        ++cursor;
}

bool LoaderX::SkipPast(char c)
{
    // Not finding c leaves the cursor at the end, so a caller that goes on sees no more data.
    const void* found = std::memchr(cursor, c, static_cast<std::size_t>(end - cursor));
    if (!found)
    {
        cursor = end;
        return false;
    }
    cursor = static_cast<const char*>(found) + 1;
    // A line ending of "\n\r" is stepped over whole.
    if (c == '\n' && cursor < end && *cursor == '\r')
        ++cursor;
    return true;
}

std::string_view LoaderX::ReadWord()
{
    // A brace is not consumed: the empty word tells the caller a block opens or closes here, and
    // the brace stays for EnterBlock or ReadBlockName.
    if (cursor < end && (*cursor == '{' || *cursor == '}'))
        return {};
    const char* start = cursor;
    while (cursor < end)
    {
        const char c = *cursor;
        if (IsDelimiter(c))
        {
            const std::string_view word(start, static_cast<std::size_t>(cursor - start));
            // Only the delimiter that ends the word is consumed; e.g. "1.0;;" yields "1.0" and
            // leaves ";", which the callers' extra ReadWord calls eat.
            ++cursor;
            return word;
        }
        // Any "/" in a word is taken as a comment to the end of its line, and the word is gathered
        // afresh after it; e.g. "1.0//x\n2.0," yields "2.0".
        if (c == '/')
        {
            SkipPast('\n');
            SkipWhitespace();
            start = cursor;
            continue;
        }
        ++cursor;
    }
    // At the end of the data the word has no delimiter and is returned as it stands.
    return {start, static_cast<std::size_t>(cursor - start)};
}

// Reads a block's optional name: before a "{" the token is empty and the brace stays in place.
std::string_view LoaderX::ReadToken()
{
    SkipWhitespace();
    const std::string_view token = ReadWord();
    SkipWhitespace();
    return token;
}

void LoaderX::ReadNumber(float& value)
{
    if (!ParseFloat(ReadWord(), value))
        throw Error("Parse error, illegal number!");
}

void LoaderX::ReadNumber(std::uint32_t& value)
{
    if (!ParseUnsigned(ReadWord(), value))
        throw Error("Parse error, illegal number!");
}

float LoaderX::NextFloat()
{
    // ReadWord skips nothing before a word, so the blanks before a number are skipped here.
    SkipWhitespace();
    float value = 0.0f;
    ReadNumber(value);
    return value;
}

std::uint32_t LoaderX::NextUnsigned()
{
    SkipWhitespace();
    std::uint32_t value = 0;
    ReadNumber(value);
    return value;
}

LoaderX::BlockId LoaderX::ReadBlockName()
{
    SkipWhitespace();
    if (cursor < end)
    {
        const char c = *cursor;
        // Both "#" and "//" start a comment line, which is passed over and reported so the walk
        // goes on.
        if (c == '#' || (c == '/' && end - cursor > 1 && cursor[1] == '/'))
        {
            SkipPast('\n');
            return BlockId::Comment;
        }
        if (c == '/')
            throw Error("Parse error, block name starting with '/' in: ", fileName);
        if (c == '{')
            throw Error("Parse error, stray curly brace!");
        // The brace is left for the caller; WalkBlock then moves to the block's end, past it.
        if (c == '}')
            return BlockId::ClosingBrace;
    }
    const std::string_view word = ReadWord();
    // A word that runs into the end of the data is taken as the end, not as a block name.
    if (cursor == end)
        return BlockId::EndOfData;
    // An empty word here comes from a lone delimiter, such as ";", where a name belongs.
    if (word.empty())
        throw Error("Parse error, empty block name in: ", fileName);
    return ReadBlockNameToken(word);
}

LoaderX::BlockId LoaderX::ReadBlockNameToken(std::string_view word)
{
    for (const auto& block : BlockNames)
    {
        if (word == block.name)
            return block.id;
    }
    return BlockId::OtherBlock;
}

const char* LoaderX::EnterBlock()
{
    SkipWhitespace();
    if (cursor == end || *cursor != '{')
        throw Error("Opening curly brace not found!");
    // Returns the position just past the matching "}" and leaves the cursor on the first non-blank
    // after "{", so a reader may stop early and still resume at the block's end.
    const char* open = cursor;
    SkipBlock();
    const char* blockEnd = cursor;
    cursor = open + 1;
    SkipWhitespace();
    return blockEnd;
}

void LoaderX::SkipBlock()
{
    // From one closing brace to the next, counting the opening ones between.
    std::size_t depth = 0;
    const char* from = cursor;
    for (;;)
    {
        // Each stretch between closing braces is searched once for opening ones, so a skip is one
        // pass over the block however deep it nests.
        const auto* close = static_cast<const char*>(std::memchr(from, '}', static_cast<std::size_t>(end - from)));
        if (!close)
            Fail("block without its closing curly brace");
        for (const char* open = from;
             (open = static_cast<const char*>(std::memchr(open, '{', static_cast<std::size_t>(close - open))));
             ++open)
            ++depth;
        // The cursor starts on the block's "{", counted in the first pass, so depth is 1 at the
        // matching brace; e.g. "{a{b}c}" counts 2 before the first "}", drops to 1, and stops at
        // the second.
        if (depth-- <= 1)
        {
            cursor = close + 1;
            return;
        }
        from = close + 1;
    }
}

void LoaderX::SkipNextBlock()
{
    // Anything between the name and its "{", such as the block's own name, is passed over;
    // stepping back puts the cursor on the brace SkipBlock expects.
    if (!SkipPast('{'))
        Fail("block name without its block");
    --cursor;
    SkipBlock();
}

template <class Handler>
void LoaderX::WalkBlock(const char* blockEnd, Handler handle)
{
    while (cursor < blockEnd)
    {
        ResourceLoader::StopPoint();
        const BlockId id = ReadBlockName();
        if (id == BlockId::ClosingBrace || id == BlockId::EndOfData)
            break;
        // Blocks the handler reads return true; the others, known or not, are skipped whole, so an
        // unknown block never stops a read.
        if (id != BlockId::Comment && !handle(id))
            SkipNextBlock();
    }
    // Jumping to the end found by EnterBlock consumes the closing brace and whatever a reader left
    // unread inside the block.
    cursor = blockEnd;
}

void LoaderX::ReadFrame(const Math::Matrix& parent)
{
    // frameDepth counts the frames open around this one and is given back below once the frame is
    // read.
    if (++frameDepth > MaxFrameDepth)
        Fail("frames nested too deeply");
    const std::string name(ReadToken());
    Math::Matrix matrix = parent;
    const char* blockEnd = EnterBlock();
    WalkBlock(blockEnd,
              [&](BlockId id)
              {
                  switch (id)
                  {
                  case BlockId::FrameTransformMatrix:
                      // The matrix grows as the frame's blocks are met, so a mesh or child frame
                      // gets only the transforms written before it, on top of the parent's.
                      matrix = matrix * ReadMatrix();
                      return true;
                  case BlockId::Frame:
                      ReadFrame(matrix);
                      return true;
                  case BlockId::Mesh:
                      // The mesh is named after the frame; its own name is read and dropped in
                      // ReadMesh.
                      ReadMesh(matrix, name);
                      return true;
                  default:
                      return false;
                  }
              });
    --frameDepth;
}

Math::Matrix LoaderX::ReadMatrix()
{
    ReadToken();
    const char* blockEnd = EnterBlock();
    float values[16];
    for (float& value : values)
        value = NextFloat();
    // Whatever follows the 16 numbers in the block, such as the closing ";;", is passed over.
    cursor = blockEnd;
    return Math::Matrix(values);
}

void LoaderX::ReadMesh(const Math::Matrix& frame, const std::string& frameName)
{
    ResourceLoader::StopPoint();
    ReadToken();
    const char* blockEnd = EnterBlock();
    // MeshState holds one mesh at a time and is reset before and after each, so nothing of a
    // previous mesh, such as its normals, carries over.
    mesh = MeshState();
    // Positions and faces come first in a Mesh block, in that order, before any sub-block.
    ReadVertices(mesh.positions, "vertices");
    ReadFaces(mesh.faces);
    for (std::size_t i = 0; i < mesh.positions.size(); i += 3)
    {
        ResourceLoader::StopPoint();
        float* position = &mesh.positions[i];
        TransformInPlace(frame, position, 1.0f);
        // Positions that overflow in the transform are refused, e.g. a coordinate of 3e38 scaled
        // by 10.
        if (!std::isfinite(position[0]) || !std::isfinite(position[1]) ||
            !std::isfinite(position[2]))
            Fail("vertex position that is not finite");
    }
    WalkBlock(blockEnd,
              [&](BlockId id)
              {
                  switch (id)
                  {
                  case BlockId::MeshNormals:
                      ReadNormals(frame);
                      return true;
                  case BlockId::MeshTextureCoords:
                      ReadTextureCoords();
                      return true;
                  case BlockId::MeshMaterialList:
                      ReadMaterialList();
                      return true;
                  default:
                      return false;
                  }
              });
    BuildMesh(frameName);
}

void LoaderX::ReadVertices(std::vector<float>& values, const char* what)
{
    const std::uint32_t count = NextUnsigned();
    ModelLimits::Check(count, ModelLimits::MaxCorners, what);
    values.clear();
    // The reserve is bounded by what the rest of the data can hold: a count of 1,000,000 with 100
    // bytes left reserves 50 floats, and parsing fails long before the count is reached.
    values.reserve(std::min<std::size_t>(count * std::size_t(3),
                                         static_cast<std::size_t>(end - cursor) / MinBytesPerNumber));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        ResourceLoader::StopPoint();
        for (int k = 0; k < 3; ++k)
            values.push_back(NextFloat());
        // Eats the separator after the third number: the "," between vectors or the second ";"
        // after the last.
        ReadWord();
    }
}

void LoaderX::ReadFaces(FaceList& list)
{
    const std::uint32_t count = NextUnsigned();
    // A face has three corners at least, so no more faces than a third of MaxCorners can fit.
    ModelLimits::Check(count, ModelLimits::MaxCorners / 3, "faces");
    list = FaceList();
    // Reserves no more faces than the data can hold at 8 bytes a face, 4 numbers of 2 bytes.
    list.faces.reserve(std::min<std::size_t>(count, static_cast<std::size_t>(end - cursor) /
                                                        (MinNumbersPerFace * MinBytesPerNumber)));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        ResourceLoader::StopPoint();
        const std::uint32_t cornerCount = NextUnsigned();
        if (cornerCount < 3)
            Fail("face with fewer than 3 corners");
        // The corners of meshes already built are added in, so each list, with the file's earlier
        // meshes, stays within MaxCorners.
        ModelLimits::Check(corners + list.corners.size() + cornerCount, ModelLimits::MaxCorners, "face corners");
        // Corner indices are checked only in CheckFaces, once the mesh is complete; the material
        // starts at 0 for faces the material list does not reach.
        list.faces.push_back({cornerCount, list.corners.size(), 0});
        for (std::uint32_t k = 0; k < cornerCount; ++k)
            list.corners.push_back(NextUnsigned());
        ReadWord();
    }
}

void LoaderX::ReadNormals(const Math::Matrix& frame)
{
    ReadToken();
    const char* blockEnd = EnterBlock();
    ReadVertices(mesh.normals, "normals");
    ReadFaces(mesh.normalFaces);
    mesh.hasNormals = true;
    for (std::size_t i = 0; i < mesh.normals.size(); i += 3)
    {
        ResourceLoader::StopPoint();
        float* normal = &mesh.normals[i];
        // Normals are made unit length again after the frame's transform, which may scale them.
        TransformInPlace(frame, normal, 0.0f);
        Math::RawMemVector<3>(normal).Normalize();
    }
    WalkBlock(blockEnd, [](BlockId) { return false; });
}

void LoaderX::ReadTextureCoords()
{
    ReadToken();
    const char* blockEnd = EnterBlock();
    ReadTexCoordArray();
    WalkBlock(blockEnd, [](BlockId) { return false; });
}

void LoaderX::ReadTexCoordArray()
{
    const std::uint32_t count = NextUnsigned();
    ModelLimits::Check(count, ModelLimits::MaxCorners, "texture coordinates");
    mesh.texCoords.clear();
    mesh.texCoords.reserve(std::min<std::size_t>(
        count * std::size_t(2), static_cast<std::size_t>(end - cursor) / MinBytesPerNumber));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        ResourceLoader::StopPoint();
        // Texture coordinates come one pair per vertex position, and BuildMesh reads them by
        // position index.
        mesh.texCoords.push_back(NextFloat());
        mesh.texCoords.push_back(NextFloat());
        ReadWord();
    }
}

void LoaderX::ReadMaterialList()
{
    ReadToken();
    const char* blockEnd = EnterBlock();
    mesh.materialCount = NextUnsigned();
    ModelLimits::Check(mesh.materialCount, ModelLimits::MaxSubMeshes, "materials in a mesh");
    mesh.materials.clear();
    // Relies on the faces being read already, which ReadMesh does before it walks the sub-blocks.
    ReadFaceMaterials();
    WalkBlock(blockEnd,
              [this](BlockId id)
              {
                  if (id != BlockId::Material)
                      return false;
                  // Material blocks are counted against the declared count; fewer than declared is
                  // allowed.
                  if (mesh.materials.size() == mesh.materialCount)
                      Fail("material beyond the declared count");
                  ReadMaterial();
                  return true;
              });
}

void LoaderX::ReadFaceMaterials()
{
    const std::uint32_t count = NextUnsigned();
    // The list may cover only the first faces; the rest keep material 0.
    if (count > mesh.faces.faces.size())
        Fail("face-material list longer than the faces");
    for (std::uint32_t i = 0; i < count; ++i)
    {
        ResourceLoader::StopPoint();
        // Indices are not checked against the material count here: BuildMesh puts a face of an
        // unknown material in the first group.
        mesh.faces.faces[i].material = NextUnsigned();
    }
    // Exporters end the list with ";;".
    SkipWhitespace();
    if (cursor < end && *cursor == ';')
        ++cursor;
}

void LoaderX::ReadMaterial()
{
    MaterialInfo material;
    material.name = ReadToken();
    const char* blockEnd = EnterBlock();
    // Face colour is RGBA, then power, specular RGB and emissive RGB; each list ends in ";;",
    // whose second ";" the ReadWord after it eats, while the power's single ";" goes with its
    // number.
    for (float& value : material.faceColor)
        value = NextFloat();
    ReadWord();
    material.power = NextFloat();
    for (float& value : material.specular)
        value = NextFloat();
    ReadWord();
    for (float& value : material.emissive)
        value = NextFloat();
    ReadWord();
    WalkBlock(blockEnd,
              [&](BlockId id)
              {
                  if (id != BlockId::TextureFilename)
                      return false;
                  ReadTextureFilename(material);
                  return true;
              });
    mesh.materials.push_back(std::move(material));
}

void LoaderX::ReadTextureFilename(MaterialInfo& material)
{
    ReadToken();
    const char* blockEnd = EnterBlock();
    // The name is the text between the first two double quotes in the block, with no escapes.
    const char* open = std::find(cursor, blockEnd, '"');
    const char* close = open == blockEnd ? blockEnd : std::find(open + 1, blockEnd, '"');
    if (close == blockEnd)
        Fail("texture file name without its quotes");
    const std::string file(open + 1, close);
    // An empty name is a material without texture, not the model's folder.
    if (!file.empty())
        material.textureFile = JoinDataPath(directory, file);
    // Past the closing quote, ReadWord eats the ";" after the name, and the rest of the block is
    // skipped.
    cursor = close + 1;
    ReadWord();
    WalkBlock(blockEnd, [](BlockId) { return false; });
}

void LoaderX::BuildMesh(const std::string& name)
{
    // A material is made for each one listed, used or not; only those of a non-empty group are
    // released to a sub-mesh, and the rest are freed with this vector.
    std::vector<std::unique_ptr<::Material>> materials;
    for (const MaterialInfo& info : mesh.materials)
        materials.emplace_back(MakeMaterial(info, store));
    // A mesh without a material list still gets one group, with the default material, which takes
    // every face.
    if (materials.empty())
        materials.push_back(std::make_unique<::Material>(::Material::Default));
    const std::size_t vertexCount = mesh.faces.corners.size();
    // A mesh of no faces adds nothing, but the state is still reset for the next mesh.
    if (vertexCount == 0)
    {
        mesh = MeshState();
        return;
    }
    CheckFaces();

    // Corners are not shared: each face corner becomes a vertex of its own, so two quads make 8
    // vertices and 4 triangles.
    auto built = std::make_unique<Mesh>(name, static_cast<std::uint32_t>(vertexCount));
    std::vector<std::vector<std::uint32_t>> groups(materials.size());
    std::uint32_t next = 0;
    for (std::size_t f = 0; f < mesh.faces.faces.size(); ++f)
    {
        ResourceLoader::StopPoint();
        const Face& face = mesh.faces.faces[f];
        const std::uint32_t first = next;
        for (std::uint32_t k = 0; k < face.cornerCount; ++k, ++next)
        {
            const std::uint32_t position = mesh.faces.corners[face.firstCorner + k];
            std::copy_n(&mesh.positions[position * std::size_t(3)], 3, &built->positions[next * std::size_t(3)]);
            const Face& normalFace = mesh.normalFaces.faces[f];
            // The normal faces match the faces corner for corner, as CheckFaces made sure, so the
            // same f and k pick the normal.
            const std::uint32_t normal = mesh.normalFaces.corners[normalFace.firstCorner + k];
            std::copy_n(&mesh.normals[normal * std::size_t(3)], 3, &built->normals[next * std::size_t(3)]);
            if (!mesh.texCoords.empty())
                std::copy_n(&mesh.texCoords[position * std::size_t(2)], 2, &built->texCoords[next * std::size_t(2)]);
        }
        std::vector<std::uint32_t>& group = groups[face.material < groups.size() ? face.material : 0];
        // A fan; four corners give (c, c + 1, c + 2) and (c, c + 2, c + 3).
        for (std::uint32_t k = 1; k + 1 < face.cornerCount; ++k)
            group.insert(group.end(), {first, first + k, first + k + 1});
    }
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        if (groups[g].empty())
            continue;
        ModelLimits::Check(++subMeshes, ModelLimits::MaxSubMeshes, "sub-meshes");
        // The sub-mesh's id is its material's index in the list.
        auto subMesh = std::make_unique<SubMesh>(built.get(), static_cast<int>(g), materials[g].release(),
                                                 static_cast<std::uint32_t>(groups[g].size() / 3));
        subMesh->indices = std::move(groups[g]);
        built->subMeshes.push_back(std::move(subMesh));
    }
    output->push_back(std::move(built));
    // This total bounds the corners of later meshes in ReadFaces.
    corners += vertexCount;
    mesh = MeshState();
}

void LoaderX::CheckFaces() const
{
    // Mesh takes its vertex count as 32 bits.
    if (mesh.faces.corners.size() > std::numeric_limits<std::uint32_t>::max())
        Fail("mesh with too many corners");
    const std::size_t positionCount = mesh.positions.size() / 3;
    for (const std::uint32_t position : mesh.faces.corners)
    {
        if (position >= positionCount)
            Fail("vertex index beyond the vertices");
    }
    // Texture coordinates are indexed by position, so each position needs a pair; extra pairs are
    // allowed.
    if (!mesh.texCoords.empty() && mesh.texCoords.size() / 2 < positionCount)
        Fail("fewer texture coordinates than vertices");
    // BuildMesh copies a normal for every corner, so a mesh without normals cannot be built.
    if (!mesh.hasNormals)
        Fail("mesh without normals");
    if (mesh.normalFaces.faces.size() != mesh.faces.faces.size())
        Fail("normal faces that do not match the faces");
    for (std::size_t f = 0; f < mesh.faces.faces.size(); ++f)
    {
        if (mesh.normalFaces.faces[f].cornerCount != mesh.faces.faces[f].cornerCount)
            Fail("normal faces that do not match the faces");
    }
    const std::size_t normalCount = mesh.normals.size() / 3;
    for (const std::uint32_t normal : mesh.normalFaces.corners)
    {
        if (normal >= normalCount)
            Fail("normal index beyond the normals");
    }
}

// Always throws, so a check that calls it needs no return of its own.
void LoaderX::Fail(const char* problem) const
{
    throw Error("Parse error, ", problem, " in: ", fileName);
}


} // namespace Model3D
