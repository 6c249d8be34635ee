/*
 * Implements the "3DModel" resource. Load imports the meshes into a local list, charges their byte
 * size to the budget and moves them in, then reads the definition. A "deform" element becomes one
 * matrix built from its children, which ApplyMatrix applies to every mesh. DataStore::GetModel,
 * the store's typed lookup for models, is also defined here.
 */
#include "Graphics/Model3D/Model.h"

#include "Engine/DataStore.h"
#include "Engine/Matrix.h"
#include "Engine/Xml.h"
#include "Graphics/Model3D/ModelLoader.h"
#include "Graphics/Model3D/ShadowMesh.h"

#include <algorithm>
#include <iterator>
#include <tinyxml.h>

namespace
{

float RequireFloat(const TiXmlElement* element, const char* name)
{
    float value = 0.0f;
    XmlRequireFloat(element, name, value);
    return value;
}

template <class Item>
std::size_t BytesOf(const std::vector<Item>& items)
{
    // Capacity rather than size is used, so the charge counts the reserved memory and not just the
    // used elements.
    return items.capacity() * sizeof(Item);
}

// The arrays of the meshes, which hold nearly all that a model holds.
std::size_t BytesOf(const Model3D::MeshList& meshes)
{
    std::size_t bytes = 0;
    for (const std::unique_ptr<Model3D::Mesh>& mesh : meshes)
    {
        bytes += BytesOf(mesh->positions) + BytesOf(mesh->texCoords) + BytesOf(mesh->normals);
        for (const std::unique_ptr<Model3D::SubMesh>& subMesh : mesh->subMeshes)
            bytes += BytesOf(subMesh->indices);
        if (const Model3D::ShadowMesh* const shadow = mesh->shadowMesh.get())
            bytes += BytesOf(shadow->indices) + BytesOf(shadow->edges) + BytesOf(shadow->faces) +
                     BytesOf(shadow->volume.GetVertices());
    }
    return bytes;
}

} // namespace

Model* DataStore::GetModel(const std::string& name, bool mustExist)
{
    return Get<Model>(name, mustExist);
}

Model::Model(DataStore* store, const std::string& path) : Resource(path), store(store) {}

Model::Model(const std::string& name, bool ready) : Resource(name, ready), store(nullptr) {}

Model::~Model() = default;

Model* Model::MakeEmpty(const std::string& name)
{
    return new Model(name, true);
}

void Model::Load()
{
    // A model made by MakeEmpty is ready from the start, so it never loads.
    if (IsReady())
        return;
    // The meshes are loaded into a local list, so a failed load leaves the model's meshes
    // untouched. The charge is computed before the move, while loaded still holds them.
    Model3D::MeshList loaded;
    Model3D::ModelLoader(store, path).Load(loaded);
    charge.Set(path, BytesOf(loaded));
    meshes = std::move(loaded);
    // The meshes are moved in first, because ApplyMatrix transforms whichever meshes the model
    // holds when a deform element is parsed.
    ReadDefinition("3DModel", true);
}

bool Model::ParseElement(const TiXmlElement* element, const std::string& lowerTag)
{
    // Every tag except "deform" goes to the base resource.
    if (lowerTag != "deform")
        return Resource::ParseElement(element, lowerTag);
    ParseDeform(element);
    return true;
}

void Model::ParseDeform(const TiXmlElement* element)
{
    static const struct
    {
        const char* tag;
        Math::Matrix (*parse)(const TiXmlElement*);
    } steps[] = {{"move", ParseMove},
                 {"rotate", ParseRotate},
                 {"scale", ParseScale},
                 {"matrix", ParseMatrix}};

    Math::Matrix deform = Math::Matrix::Identity;
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        const std::string tag = XmlLowerTag(child);
        const auto* step = std::find_if(std::begin(steps), std::end(steps),
                                        [&tag](const auto& known) { return tag == known.tag; });
        // An unrecognized child is passed to XmlUnknownTag.
        if (step == std::end(steps))
            XmlUnknownTag(child);
        else
            deform = step->parse(child) * deform;
    }
    ApplyMatrix(deform);
}

Math::Matrix Model::ParseMove(const TiXmlElement* element)
{
    return Math::Matrix::Translate(RequireFloat(element, "x"), RequireFloat(element, "y"),
                                   RequireFloat(element, "z"));
}

Math::Matrix Model::ParseRotate(const TiXmlElement* element)
{
    return Math::Matrix::Rotate(RequireFloat(element, "angle"), RequireFloat(element, "x"),
                                RequireFloat(element, "y"), RequireFloat(element, "z"));
}

Math::Matrix Model::ParseScale(const TiXmlElement* element)
{
    return Math::Matrix::Scale(RequireFloat(element, "x"), RequireFloat(element, "y"),
                               RequireFloat(element, "z"));
}

// "dCR" holds column C, row R.
Math::Matrix Model::ParseMatrix(const TiXmlElement* element)
{
    // The names run from d00 to d33; each index is 0–3, so one digit suffices. For example, d30 is
    // column 3, row 0, which TransformInPlace multiplies by w: the x translation.
    Math::Matrix matrix;
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            const char name[] = {'d', static_cast<char>('0' + column),
                                 static_cast<char>('0' + row), '\0'};
            matrix(column, row) = RequireFloat(element, name);
        }
    }
    return matrix;
}

void Model::ApplyMatrix(const Math::Matrix& matrix)
{
    for (const std::unique_ptr<Model3D::Mesh>& mesh : meshes)
        mesh->Transform(matrix);
}
