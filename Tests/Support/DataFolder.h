#pragma once

#include "Engine/Settings.h"

#include <string>

// Makes "Data" the data folder, as the game's default settings do, for the
// life of the object. Without settings the working directory is the data
// folder, which most tests use.
class DefaultDataFolder
{
public:
    DefaultDataFolder() : kept(Settings::rootXml) { Settings::rootXml = "Data/Root.xml"; }
    ~DefaultDataFolder() { Settings::rootXml = kept; }
    DefaultDataFolder(const DefaultDataFolder&) = delete;
    DefaultDataFolder& operator=(const DefaultDataFolder&) = delete;

private:
    const std::string kept;
};
