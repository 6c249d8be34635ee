#pragma once

#include <atomic>
#include <cstddef>
#include <string>

// One count of the bytes that resources hold decoded (pixels and their
// uploaded copies, samples, music streams, model buffers), shared by every
// store and loader thread. A resource adds what it holds once it is decoded
// and gives it back when it frees it (through a BudgetCharge); one that
// would take the count past the limit is refused, and what is loaded stays.
class ResourceBudget
{
public:
    // The game's limit. The game holds about 110 MB itself, and the largest
    // load in flight besides what is counted (a model import at its limits)
    // about 450 MB: with the budget full it stays under 900 MB. The largest
    // picture, 8192x4096, fits with its uploaded copy (256 MB).
    static constexpr std::size_t GameLimit = std::size_t(320) << 20;

    explicit ResourceBudget(std::size_t limit) : limit(limit) {}
    ResourceBudget(const ResourceBudget&) = delete;
    ResourceBudget& operator=(const ResourceBudget&) = delete;

    // The one count of the game, with GameLimit.
    static ResourceBudget& Game();

    // Adds the bytes of the file to the count. Throws Error "Can't load
    // '<name>': its <size> decoded would take what resources hold past their
    // budget of <limit> (<held> held)" and counts nothing when the count
    // would pass the limit.
    void Charge(const std::string& name, std::size_t bytes);
    // Gives back bytes that were charged.
    void Release(std::size_t bytes);

    std::size_t GetHeld() const { return held; }
    std::size_t GetLimit() const { return limit; }

private:
    const std::size_t limit;
    std::atomic<std::size_t> held{0};
};
