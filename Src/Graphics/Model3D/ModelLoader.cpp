/*
 * Loads a model file by picking a reader from its lower-cased extension. Imported formats are then
 * prepared and converted once to a "3d" model file beside the source. Conversion writes a uniquely
 * named temporary file and renames it into place only if the target does not exist yet. A failed
 * conversion is only printed as a warning. mem_source streams the loader's in-memory file bytes.
 */
#include "Graphics/Model3D/ModelLoader.h"

#include "Engine/DataFile.h"
#include "Engine/Error.h"
#include "Engine/ResourceLoader.h"
#include "Engine/StringUtil.h"
#include "Engine/obinstream.h"
#include "Graphics/Model3D/LoaderModel.h"
#include "Graphics/Model3D/LoaderX.h"
#include "Graphics/Model3D/ModelFile.h"
#include "Platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace Model3D
{

namespace
{

// This extension picks LoaderModel, names the converted file, and marks files that skip
// preparation and conversion.
const char* const ModelFileExtension = "3d";

using ReaderMaker = std::unique_ptr<ModelLoader> (*)(DataStore* store,
                                                     const std::string& fileName);

template <class Reader>
std::unique_ptr<ModelLoader> MakeReader(DataStore* store, const std::string& fileName)
{
    return std::make_unique<Reader>(store, fileName);
}

// The readers by the lower-cased extension of the file.
const struct
{
    const char* extension;
    ReaderMaker make;
} Readers[] = {{ModelFileExtension, MakeReader<LoaderModel>}, {"x", MakeReader<LoaderX>}};

ReaderMaker FindReader(const std::string& extension)
{
    for (const auto& reader : Readers)
    {
        if (extension == reader.extension)
            return reader.make;
    }
    // A null result makes Load throw its "Don't know how to load" error.
    return nullptr;
}

Error CantWrite(const std::string& target, int reason)
{
    return Error("Can't write file '", target, "': ", std::strerror(reason));
}

// Runs one step of the load, naming the file in the message of its failure.
void LoadStep(const std::string& fileName, const std::function<void()>& step)
{
    // Only std::exception is wrapped; other throws pass through as they are.
    try
    {
        step();
    }
    catch (const std::exception& e)
    {
        throw Error("Error while loading: '", fileName, "':\n", e.what());
    }
}

bool ExistsOnDisk(const std::string& name)
{
    // Existence is tested by opening the file for reading, so a file that exists but cannot be
    // opened counts as absent.
    std::FILE* file = Platform::OpenFile(name, "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

} // namespace

std::streamsize ModelLoader::mem_source::read(char* buffer, std::streamsize n)
{
    // It copies at most n bytes from the shared cursor, advances the cursor, and returns -1 once
    // no bytes are left.
    const std::streamsize left = loader->end - loader->cursor;
    if (left <= 0)
        return -1;
    const std::streamsize count = std::min(n, left);
    std::memcpy(buffer, loader->cursor, static_cast<std::size_t>(count));
    loader->cursor += count;
    return count;
}

ModelLoader::ModelLoader(DataStore* store, const std::string& fileName)
    : store(store), fileName(fileName), directory(GetDirectory(fileName))
{
}

ModelLoader::~ModelLoader() = default;

void ModelLoader::Load(MeshList& meshes)
{
    try
    {
        const ReaderMaker makeReader = FindReader(GetExtension(fileName));
        if (!makeReader)
            throw Error("Don't know how to load file: ", fileName);
        LoadStep(fileName, [&] { makeReader(store, fileName)->Load(meshes); });
        // A reader that produces no meshes counts as a failure.
        if (meshes.empty())
            throw Error("Can't load file: ", fileName);
        // A model file stores its meshes prepared; an import is prepared and
        // converted once.
        if (GetExtension(fileName) != ModelFileExtension)
        {
            LoadStep(fileName, [&] { PrepareMeshes(meshes); });
            ConvertOrWarn(meshes);
        }
    }
    catch (...)
    {
        // On any failure the caller's list is emptied, so it never sees partly loaded or
        // unprepared meshes.
        meshes.clear();
        throw;
    }
}

void ModelLoader::PrepareMeshes(const MeshList& meshes)
{
    for (const std::unique_ptr<Mesh>& mesh : meshes)
    {
        ResourceLoader::StopPoint();
        mesh->Prepare();
    }
}

void ModelLoader::Convert(const MeshList& meshes) const
{
    const std::string target = GetTarget();
    // An existing converted file is never replaced; the conversion is simply skipped.
    if (ExistsOnDisk(target))
        return;
    std::string file;
    try
    {
        // Where the checked path leads, even when a link in it changes.
        file = WritableDataFolder(target) + "/" + target.substr(target.rfind('/') + 1);
        ModelFile::CheckCount(meshes.size(), ModelFile::MaxCount, "The model", "meshes");
        for (const std::unique_ptr<Mesh>& mesh : meshes)
            mesh->CheckWritable(directory);
    }
    catch (const std::exception& e)
    {
        throw Error("Can't write file '", target, "': ", e.what());
    }
    // Each writer has a file of its own until its file is whole.
    std::string temporary;
    std::FILE* const created = Platform::OpenUniqueFile(file + ".", temporary);
    if (!created)
        throw CantWrite(target, errno);
    // A write failure is only recorded here, so the temporary file is still removed below.
    bool written = true;
    try
    {
        obinstream out(created, temporary);
        Write(out, meshes);
    }
    catch (const std::exception&)
    {
        written = false;
    }
    const Platform::RenameResult placed =
        written ? Platform::RenameUnlessExists(temporary, file) : Platform::RenameResult::Failed;
    if (placed == Platform::RenameResult::Failed)
    {
        // errno is saved before std::remove, which may overwrite it.
        const int reason = errno;
        std::remove(temporary.c_str());
        throw CantWrite(target, reason);
    }
    // The message is printed only when this call's rename placed the file.
    if (placed == Platform::RenameResult::Renamed)
    {
        std::printf("Converting '%s' to '%s'\n", fileName.c_str(), target.c_str());
        std::fflush(stdout);
    }
}

void ModelLoader::ConvertOrWarn(const MeshList& meshes) const
{
    try
    {
        Convert(meshes);
    }
    catch (const std::exception& e)
    {
        std::printf("Warning: %s; the meshes imported from '%s' are used\n", e.what(), fileName.c_str());
        std::fflush(stdout);
    }
}

void ModelLoader::LoadData()
{
    std::size_t size = 0;
    // The cursor and end bracket the whole file, which mem_source reads from.
    data.reset(ReadFile(fileName, &size));
    cursor = data.get();
    end = cursor + size;
}

std::string ModelLoader::GetTarget() const
{
    // The last dot's suffix is replaced: "a/b.x" becomes "a/b.3d", and a name with no dot gets
    // ".3d" appended.
    const std::string::size_type dot = fileName.rfind('.');
    const std::string stem = dot == std::string::npos ? fileName + "." : fileName.substr(0, dot + 1);
    return stem + ModelFileExtension;
}

void ModelLoader::Write(obinstream& out, const MeshList& meshes) const
{
    out << "Modelfile version " << ModelFile::Version << "MeshCount: "
        << static_cast<unsigned>(meshes.size());
    for (const std::unique_ptr<Mesh>& mesh : meshes)
        mesh->Write(out, directory);
    out << "Done\n";
    // The stream is closed explicitly, so a close failure throws inside Convert's try and the
    // temporary file is discarded.
    out.Close();
}

} // namespace Model3D
