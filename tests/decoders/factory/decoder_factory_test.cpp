#include "decoders/factory/decoder_factory.h"

#include <gtest/gtest.h>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "decoders/directshow/directshow_decoder.h"
#include "decoders/factory/av_decoder_api.h"
#include "decoders/win_decoders.h"

namespace {

class CountingFactory : public DecoderFactory {
public:
    CountingFactory(bool available, int& shutdowns) : available_(available), shutdowns_(shutdowns) {}
    bool IsAvailable() override { return available_; }
    void Shutdown() override { ++shutdowns_; }
    std::unique_ptr<AVDecoderAPI> CreateDecoder() override { return nullptr; }

private:
    bool available_;
    int& shutdowns_;
};

TEST(DecoderFactoryList, KeepsTheAvailableFactoriesInOrderUntilTheyAreShutDown) {
    int shutdowns = 0;
    DecoderFactoryList::Register(std::make_unique<CountingFactory>(true, shutdowns));
    DecoderFactoryList::Register(std::make_unique<CountingFactory>(false, shutdowns));
    CWinDecoders::Register();
    ASSERT_EQ(DecoderFactoryList::All().size(), 2u);
    EXPECT_TRUE(dynamic_cast<CountingFactory*>(DecoderFactoryList::All()[0].get()));

    CWinDecoders::Unregister();
    EXPECT_EQ(shutdowns, 1);
    EXPECT_TRUE(DecoderFactoryList::All().empty());
    CWinDecoders::Unregister();  // without a registration, harmless
    EXPECT_TRUE(DecoderFactoryList::All().empty());
}

TEST(DecoderFactoryList, AppendsAFactoryForEachRegistration) {
    CWinDecoders::Register();
    CWinDecoders::Register();
    EXPECT_EQ(DecoderFactoryList::All().size(), 2u);
    CWinDecoders::Unregister();
}

TEST(DSDecoderFactory, MakesDecodersOverMediaGraphs) {
    CWinDecoders::Register();
    const auto decoder = DecoderFactoryList::All().front()->CreateDecoder();
    EXPECT_NE(dynamic_cast<DirectShowDecoder*>(decoder.get()), nullptr);
    CWinDecoders::Unregister();
}

}  // namespace
