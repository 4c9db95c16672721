/*
 * Checks that the calculator's client list keeps registration order, ignores repeats and tolerates
 * removing a client it does not hold.
 */
#include "macros/menus/motion/bit_budget_calculator.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(BitBudgetCalculator, KeepsEachClientOnceInTheOrderOfRegistration) {
    // Made-up addresses serve because the pointers are just stored and compared; they must not be
    // dereferenced.
    auto* const a = reinterpret_cast<BitBudgetClient*>(0x10);
    auto* const b = reinterpret_cast<BitBudgetClient*>(0x20);
    auto* const c = reinterpret_cast<BitBudgetClient*>(0x30);
    auto* const d = reinterpret_cast<BitBudgetClient*>(0x40);
    using List = std::vector<BitBudgetClient*>;

    BitBudgetCalculator calculator;
    calculator.UnRegisterClient(a);
    EXPECT_TRUE(calculator.Clients().empty());

    for (BitBudgetClient* client : {a, b, a, c}) calculator.RegisterClient(client);
    EXPECT_EQ(calculator.Clients(), (List{a, b, c}));
    calculator.UnRegisterClient(b);
    calculator.UnRegisterClient(d);
    EXPECT_EQ(calculator.Clients(), (List{a, c}));

    // Null is treated like any other client: it is listed once and can be removed.
    calculator.RegisterClient(nullptr);
    calculator.RegisterClient(nullptr);
    EXPECT_EQ(calculator.Clients(), (List{a, c, nullptr}));
    calculator.UnRegisterClient(nullptr);
    EXPECT_EQ(calculator.Clients(), (List{a, c}));
}

}  // namespace
