#pragma once

// The sound fuzz targets play what the game hands the mixer through SDL's
// "disk" driver into /dev/null with no delay, so that the mixer mixes as fast
// as it can.

// Starts the fuzz target (StartFuzzTarget) with the sound kinds registered and
// opens the mixer at 22050 Hz, stereo, with chunks of 4096 frames (with short
// ones, the mixer's thread spent most of a run passing between chunks). Main
// thread, once.
void StartSoundFuzzTarget(int argc, char** argv);

class Resource;

// Loads the sound resource; false when the load throws, as the game refuses
// the file.
bool Loads(Resource& sound);

// Waits while the mixer plays, as the function tells; a play that goes on for
// a minute ends the process through FuzzCheck with the property.
void WaitWhilePlaying(bool (*playing)(), const char* property);
