/*
 * Checks the two-way link between event handlers and the registry that lists them, broken from
 * either end. A handler joins the process-wide registry or the one it is given, and leaves by
 * Unregister or by its own destruction, while a registry that goes first sets its handlers'
 * pointers to null. Remove returns the number of entries taken out, which lets the tests ask
 * whether a handler was listed.
 */
#include "decoders/factory/event_registry.h"

#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

class Handler : public PIEventHandler {
public:
    void HandleEvent(std::uint32_t, std::uint32_t) override {}
};

TEST(PIEventRegistry, TakesHandlersIntoTheProcessWideRegistryUnlessGivenAnother) {
    Handler handler;
    handler.Register();
    PIEventRegistry* registry = PIEventRegistry::Existing();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(handler.GetRegistry(), registry);
    EXPECT_EQ(&PIEventRegistry::Instance(), registry);

    PIEventRegistry own;
    Handler other;
    other.Register(&own);
    EXPECT_EQ(other.GetRegistry(), &own);
    EXPECT_EQ(registry->Remove(other), 0u);

    handler.Unregister();
    EXPECT_EQ(handler.GetRegistry(), nullptr);
    EXPECT_EQ(registry->Remove(handler), 0u);
    EXPECT_EQ(own.Remove(other), 1u);
}

TEST(PIEventRegistry, ForgetsAHandlerThatGoesAway) {
    // Were the handler still listed, the registry would write into it as it goes (which the sanitizers see).
    auto registry = std::make_unique<PIEventRegistry>();
    auto handler = std::make_unique<Handler>();
    Handler kept;
    handler->Register(registry.get());
    kept.Register(registry.get());
    handler.reset();
    registry.reset();
    EXPECT_EQ(kept.GetRegistry(), nullptr);
}

TEST(PIEventRegistry, LetsItsHandlersGoWhenItIsDestroyedFirst) {
    Handler first;
    Handler second;
    {
        PIEventRegistry registry;
        first.Register(&registry);
        second.Register(&registry);
    }
    EXPECT_EQ(first.GetRegistry(), nullptr);
    EXPECT_EQ(second.GetRegistry(), nullptr);
    first.Unregister();  // and a handler that outlives it unregisters without reaching it
}

TEST(PIEventRegistry, TakesHandlersFromManyThreadsAtOnce) {
    PIEventRegistry registry;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&registry] {
            for (int i = 0; i < 200; ++i) {
                // The handler lives for one turn of the loop, so the four threads make 800
                // registrations and as many removals by destruction on one shared list.
                Handler handler;
                handler.Register(&registry);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    Handler probe;
    // The probe never registered, so 0 is expected; the call shows that the registry still
    // answers.
    EXPECT_EQ(registry.Remove(probe), 0u);
}

}  // namespace
