/*
 * Keeps one atomic count of decoded bytes against a fixed limit, shared by loader threads;
 * SizeText formats the sizes in its refusal message.
 */
#include "Engine/ResourceBudget.h"

#include "Engine/Error.h"

#include <cstdio>

namespace
{

// "26.5 MB", "3.0 kB" or "12 bytes".
std::string SizeText(std::size_t bytes)
{
    char text[40];
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%zu bytes", bytes);
    else if (bytes < (1 << 20))
        std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

} // namespace

ResourceBudget& ResourceBudget::Game()
{
    static ResourceBudget game(GameLimit);
    return game;
}

void ResourceBudget::Charge(const std::string& name, std::size_t bytes)
{
    std::size_t before = held;
    do
    {
        // Tested as before > limit - bytes so the sum never overflows: limit 320 MB, 300 held, 30
        // more gives 300 > 290 and throws; a lost race reloads before and tests again.
        if (bytes > limit || before > limit - bytes)
            throw Error("Can't load '", name, "': its ", SizeText(bytes),
                        " decoded would take what resources hold past their budget of " +
                            SizeText(limit) + " (" + SizeText(before) + " held)");
    } while (!held.compare_exchange_weak(before, before + bytes));
}

void ResourceBudget::Release(std::size_t bytes)
{
    held -= bytes;
}
