// Serves a drive model on a socket for programs that time the engine against it, until its input ends.
//
//     serve_drive SOCKET FOLDER dvd+r|dvd-r|cd-r|tape
//
// The medium's blocks, or the tape's records, are kept in FOLDER. "ready" on the standard output says that
// the socket listens.

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "support/drives/drive_server.h"
#include "support/drives/mmc_drive_model.h"
#include "support/drives/tape_drive_model.h"

int main(int argc, char** argv) {
    const std::map<std::string, drives::Medium> media = {{"dvd+r", drives::Medium::DvdPlusR},
                                                         {"dvd-r", drives::Medium::DvdMinusR},
                                                         {"cd-r", drives::Medium::CdR}};
    const bool tape = argc == 4 && std::string(argv[3]) == "tape";
    if (argc != 4 || (!tape && !media.contains(argv[3]))) {
        std::cerr << "usage: serve_drive SOCKET FOLDER dvd+r|dvd-r|cd-r|tape\n";
        return 2;
    }
    std::unique_ptr<drives::DriveModel> model;
    if (tape) {
        auto tape_drive = std::make_unique<drives::TapeDriveModel>(argv[2]);
        tape_drive->Load();
        model = std::move(tape_drive);
    } else {
        auto recorder = std::make_unique<drives::MmcDriveModel>(argv[2]);
        recorder->Load(media.at(argv[3]));
        model = std::move(recorder);
    }
    const drives::DriveServer server(argv[1], *model);
    std::cout << "ready" << std::endl;
    while (std::cin.get() != EOF) {
    }
    return 0;
}
