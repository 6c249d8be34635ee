#include "Engine/ResourceBudget.h"

#include "Engine/BudgetCharge.h"
#include "Support/Capture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

const std::size_t Megabyte = std::size_t(1) << 20;

TEST(ResourceBudgetTest, ACountPastTheLimitIsRefusedNamingTheFileItsSizeAndTheBudget)
{
    ResourceBudget budget(10 * Megabyte);
    const struct
    {
        const char* name;
        std::size_t bytes;
        std::string error; // empty when charged
    } steps[] = {
        {"Data/a.png", 6 * Megabyte + Megabyte / 2, ""},
        {"Data/b.ogg", 4 * Megabyte,
         "Can't load 'Data/b.ogg': its 4.0 MB decoded would take what resources hold past their "
         "budget of 10.0 MB (6.5 MB held)"},
        {"Data/c.wav", 3 * Megabyte + Megabyte / 2, ""}, // up to the limit exactly
        {"Data/d.3d", 3072,
         "Can't load 'Data/d.3d': its 3.0 kB decoded would take what "
         "resources hold past their budget of 10.0 MB (10.0 MB held)"},
        {"Data/f.wav", 12,
         "Can't load 'Data/f.wav': its 12 bytes decoded would take what "
         "resources hold past their budget of 10.0 MB (10.0 MB held)"},
        {"Data/e.png", SIZE_MAX,
         "Can't load 'Data/e.png': its 17592186044416.0 MB decoded would "
         "take what resources hold past their budget of 10.0 MB (10.0 MB "
         "held)"},
    };
    for (const auto& step : steps)
    {
        const std::size_t before = budget.GetHeld();
        const std::string error = ErrorOf([&] { budget.Charge(step.name, step.bytes); });
        EXPECT_EQ(step.error.empty() ? "no error" : step.error, error) << step.name;
        EXPECT_EQ(step.error.empty() ? before + step.bytes : before, budget.GetHeld()) << step.name;
    }
    budget.Release(10 * Megabyte);
    EXPECT_EQ(0u, budget.GetHeld());
    EXPECT_EQ(10 * Megabyte, budget.GetLimit());
}

// A charge grows and shrinks with what its resource holds, and freeing the
// resource gives it all back, so a file refused before fits then.
TEST(ResourceBudgetTest, FreeingAChargeReturnsItsBytesToTheBudget)
{
    ResourceBudget budget(10 * Megabyte);
    {
        BudgetCharge texture(budget);
        texture.Set("Data/a.png", 8 * Megabyte); // the pixels and their upload
        BudgetCharge sample(budget);
        EXPECT_NE("no error", ErrorOf([&] { sample.Set("Data/b.wav", 4 * Megabyte); }));
        EXPECT_EQ(0u, sample.GetBytes());
        EXPECT_EQ(8 * Megabyte, budget.GetHeld());

        texture.Set("Data/a.png", 4 * Megabyte); // the upload alone
        EXPECT_EQ("no error", ErrorOf([&] { sample.Set("Data/b.wav", 4 * Megabyte); }));
        EXPECT_EQ(8 * Megabyte, budget.GetHeld());
        // A refused growth leaves the charge as it was.
        EXPECT_NE("no error", ErrorOf([&] { sample.Set("Data/b.wav", 7 * Megabyte); }));
        EXPECT_EQ(4 * Megabyte, sample.GetBytes());
        EXPECT_EQ(8 * Megabyte, budget.GetHeld());
    }
    EXPECT_EQ(0u, budget.GetHeld());
}

// Loader threads charge and free side by side: the count never passes the
// limit, and ends where it began.
TEST(ResourceBudgetTest, ThreadsChargingTogetherNeverPassTheLimit)
{
    ResourceBudget budget(1000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            [&budget]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    BudgetCharge charge(budget);
                    try
                    {
                        charge.Set("Data/x.png", 300);
                    }
                    catch (const std::exception&)
                    {
                        continue;
                    }
                    EXPECT_LE(budget.GetHeld(), budget.GetLimit());
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0u, budget.GetHeld());
}

// Every resource kind of the game charges this one.
TEST(ResourceBudgetTest, TheGameHasOneBudgetOfItsLimit)
{
    EXPECT_EQ(&ResourceBudget::Game(), &ResourceBudget::Game());
    EXPECT_EQ(ResourceBudget::GameLimit, ResourceBudget::Game().GetLimit());
    const std::size_t before = ResourceBudget::Game().GetHeld();
    {
        BudgetCharge charge;
        charge.Set("Data/a.png", Megabyte);
        EXPECT_EQ(before + Megabyte, ResourceBudget::Game().GetHeld());
    }
    EXPECT_EQ(before, ResourceBudget::Game().GetHeld());
}

} // namespace
