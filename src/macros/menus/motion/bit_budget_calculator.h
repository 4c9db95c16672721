#pragma once

#include <vector>

class BitBudgetClient;

/// The clients of the bit-budget calculation, in the order in which they registered. The calculator holds
/// them without owning them; what it computes for them, and how it tells them, is the host's.
class BitBudgetCalculator {
public:
    /// A client already registered stays where it is.
    void RegisterClient(BitBudgetClient* client);
    /// The others keep their order; a client that is not registered changes nothing.
    void UnRegisterClient(BitBudgetClient* client);

    const std::vector<BitBudgetClient*>& Clients() const { return clients_; }

private:
    std::vector<BitBudgetClient*> clients_;
};
