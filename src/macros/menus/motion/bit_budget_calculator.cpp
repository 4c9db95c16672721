/*
 * Keeps the client list free of duplicates: adding searches first, so removal need erase only the
 * one match it finds.
 */
#include "macros/menus/motion/bit_budget_calculator.h"

#include <algorithm>

void BitBudgetCalculator::RegisterClient(BitBudgetClient* client) {
    if (std::ranges::find(clients_, client) == clients_.end()) clients_.push_back(client);
}

void BitBudgetCalculator::UnRegisterClient(BitBudgetClient* client) {
    if (const auto found = std::ranges::find(clients_, client); found != clients_.end())
        clients_.erase(found);
}
