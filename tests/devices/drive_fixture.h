#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/recording/padus_device_manager.h"
#include "feedback/dided_status.h"
#include "platform/scsi/scsi_device.h"
#include "support/drives/drive_server.h"
#include "support/drives/mmc_drive_model.h"
#include "support/files.h"

namespace block_device {

/// The texts that a target shows, in order.
class ShownTexts : public DidedStatus {
public:
    void SetStatusMessage(const std::u16string& text) override {
        texts.emplace_back(text.begin(), text.end());
        DidedStatus::SetStatusMessage(text);
    }
    void RunDownStatusBar() override {}

    std::vector<std::string> texts;
};

/// Drive models on sockets, which are the only drives that the engine sees while the fixture lives.
class DriveFixture : public testing::Test {
protected:
    ~DriveFixture() override {
        PadusDeviceManager::Cleanup();
        platform::SetScsiSearch(previous_search_);
    }

    drives::MmcDriveModel& AddRecorder(drives::MmcDriveTraits traits = {},
                                       std::uint32_t max_transfer = drives::kDefaultMaxTransfer) {
        const std::string name = "drive" + std::to_string(models_.size());
        std::filesystem::create_directory(folder_ / name);
        models_.push_back(std::make_unique<drives::MmcDriveModel>(folder_ / name, std::move(traits)));
        servers_.push_back(std::make_unique<drives::DriveServer>(folder_ / (name + ".socket"),
                                                                 *models_.back(), max_transfer));
        return *models_.back();
    }

    /// The CDBs of one command that a model received, in order.
    static std::vector<std::vector<std::uint8_t>> CommandsOf(const drives::DriveModel& model,
                                                             std::uint8_t opcode) {
        std::vector<std::vector<std::uint8_t>> found;
        for (const auto& cdb : model.Log())
            if (!cdb.empty() && cdb[0] == opcode) found.push_back(cdb);
        return found;
    }

    /// Makes the search the sockets added so far, and forgets the drives found before.
    void Search() {
        std::vector<std::string> paths;
        for (const auto& server : servers_) paths.push_back(server->path());
        const auto previous = platform::SetScsiSearch(paths);
        if (!replaced_) previous_search_ = previous;
        replaced_ = true;
        PadusDeviceManager::Cleanup();
    }

    test::TempDir folder_;
    std::vector<std::unique_ptr<drives::MmcDriveModel>> models_;
    std::vector<std::unique_ptr<drives::DriveServer>> servers_;

private:
    std::optional<std::vector<std::string>> previous_search_;
    bool replaced_ = false;
};

}  // namespace block_device
