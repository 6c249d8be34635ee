/*
 * Keeps one resource's byte count charged to a budget and gives it back on destruction.
 */
#include "Engine/BudgetCharge.h"

#include "Engine/ResourceBudget.h"

BudgetCharge::BudgetCharge(ResourceBudget& budget) : budget(budget) {}

BudgetCharge::BudgetCharge() : BudgetCharge(ResourceBudget::Game()) {}

BudgetCharge::~BudgetCharge()
{
    budget.Release(bytes);
}

void BudgetCharge::Set(const std::string& name, std::size_t bytes)
{
    // Going from 100 to 150 bytes charges 50, and going to 40 releases 60; a refused charge throws
    // before the count is changed.
    if (bytes > this->bytes)
        budget.Charge(name, bytes - this->bytes);
    else
        budget.Release(this->bytes - bytes);
    this->bytes = bytes;
}
