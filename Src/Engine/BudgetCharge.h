#pragma once

#include <cstddef>
#include <string>

class ResourceBudget;

// What one resource holds in a ResourceBudget, given back when the charge is
// destroyed. A resource changes it on its loader thread and the main thread in
// turn, never on both at once.
class BudgetCharge
{
public:
    explicit BudgetCharge(ResourceBudget& budget);
    // Charges the game's budget.
    BudgetCharge();
    ~BudgetCharge();
    BudgetCharge(const BudgetCharge&) = delete;
    BudgetCharge& operator=(const BudgetCharge&) = delete;

    // Makes the charge the bytes: what they add is charged as the file's, and
    // the budget's Error for a refusal leaves the charge as it was; fewer
    // give the difference back.
    void Set(const std::string& name, std::size_t bytes);

    std::size_t GetBytes() const { return bytes; }

private:
    ResourceBudget& budget;
    std::size_t bytes = 0;
};
