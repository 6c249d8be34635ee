#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a listener measures of a sound's level by channel and by frequency,
// and the files that put a tone on one channel.

// One channel of interleaved 16-bit samples, from -1 to 1.
std::vector<float> ChannelOf(const std::int16_t* samples, std::size_t frames, int channels,
                             int channel);

// The root mean square of the samples from the fraction of the sound to the
// fraction, which leaves out its starts and ends.
double Rms(const std::vector<float>& samples, double from = 0.2, double to = 0.8);

// The peak amplitude of the frequency in the middle of the sound (the same
// stretch as Rms), through a Hann window: a sine of amplitude a gives a
// whatever its frequency.
double Amplitude(const std::vector<float>& samples, double rate, double frequency,
                 double from = 0.2, double to = 0.8);

double Decibels(double ratio);

// A sine of ToneFrequency at half the full level on one channel (from 0) of
// a file of the channels, in WAVE's channel order, the others silent: by the
// name's extension a plain PCM WAV, an Ogg Vorbis (oggenc puts the channels
// in Vorbis's order) or a FLAC. Fails the current test when a tool fails.
void WriteToneInChannel(const std::string& name, int rate, int channels, int channel,
                        double seconds);
