/*
 * Checks that the free function and the class's static accessor return the same registry object,
 * comparing addresses over repeated calls.
 */
#include "decoders/front/decoder_registry_access.h"

#include <gtest/gtest.h>

namespace {

TEST(DecoderRegistryAccess, HandsOutTheOneInstanceOfTheProcess) {
    DirectShowUtils::CRadadDecoderRegistry& first = DirectShowUtils::GetRadadDecoderRegistry();
    EXPECT_EQ(&DirectShowUtils::GetRadadDecoderRegistry(), &first);
    EXPECT_EQ(&DirectShowUtils::CRadadDecoderRegistry::Instance(), &first);
}

}  // namespace
