#pragma once

#include <SDL_rwops.h>
#include <cstddef>
#include <string>

// Every data file is read from the disk when it is there and otherwise from
// this archive in the working directory.
extern const char* const ArchiveName;

// The data folder: the first folder of the root data file's path (the
// setting rootXml, so "Data" by default); empty, for the working directory,
// when that path names no folder.
std::string DataFolder();

// NormalizePath of a data file's name, which lies in the data folder. Throws
// Error "The path '<name>' leads out of the data folder" for a path that,
// once normalised, does not begin with the data folder, or keeps a component
// that begins with ".." (Data/../x): absolute paths (also one with a drive
// letter) among them. Every data file is opened through it.
std::string DataPath(const std::string& name);

// The path of a data file that another names relative to its own folder: the
// folder followed by the name as written. Throws the error of DataPath for
// the joined path, and for a name that is absolute itself rather than join it
// to the folder.
std::string JoinDataPath(const std::string& directory, const std::string& name);

// The real path (links followed) of the folder of a data file that the game
// is about to write, such as a converted model. Reading follows links in the
// data folder wherever they lead (Debian's packages link fonts into
// /usr/share), but writing stays inside the data folder's own real path.
// Throws Error with the reason for a folder that cannot be resolved (as
// strerror gives it) and "its folder '<real path>' lies outside the data
// folder '<real path>'".
std::string WritableDataFolder(const std::string& name);

// The mutex that serialises opening data files and reading whole files or
// archive entries between the main thread and the loader threads.
void CreateFileMutex();
void DestroyFileMutex();

// The whole data file followed by one NUL that the size (when asked for) does
// not count. The caller releases the buffer with delete[]. Throws Error
// "Can't open file '<name>'" when the file is neither on disk nor in the
// archive, "Can't read '<name>' from 'Data.zip': <what is wrong>" when the
// archive or its entry is damaged, or the entry is encrypted or packed by a
// method other than storing and deflating (the only ones read, also from
// archives with Zip64 records), and "Can't read '<name>': <why>" when the
// file on disk is larger than any data file may be (256 MB, as in the archive),
// besides the error of DataPath.
char* ReadFile(const std::string& name, std::size_t* size);

// A read stream over the data file, closed with SDL_RWclose. A file on disk is
// read straight from the disk; an archive entry is read into memory first.
// Throws Error "Can't open file '<name>'", the error of DataPath or of an
// archive entry that cannot be read, or "Can't make RW from memory!".
SDL_RWops* OpenRW(const std::string& name);

// The bytes that a stream of OpenRW holds in memory: an archive entry's size,
// 0 for a file read from the disk.
std::size_t HeldBytes(const SDL_RWops* stream);

// The two sources of ReadFile: a buffer as ReadFile returns it, or null when
// the file is not there (or, on disk, cannot be read whole). Both take the
// name as DataPath writes it, which ReadFile and OpenRW make of the name
// they are given; the archive is searched ignoring case. A damaged archive or
// an entry that cannot be read, or a file too large, throws the error above.
char* ReadFromDisk(const char* name, std::size_t* size);
char* ReadFromZip(const char* name, std::size_t* size);

// The close operation of the memory streams made by OpenRW: frees the buffer
// and the stream.
int FreeMemRW(SDL_RWops* stream);
