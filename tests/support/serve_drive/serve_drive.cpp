// Serves a drive model on a socket for programs that time the engine against it, until its input ends.
//
//     serve_drive SOCKET FOLDER dvd+r|dvd-r|cd-r
//
// The medium's blocks are kept in FOLDER. "ready" on the standard output says that the socket listens.

#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "support/drives/drive_server.h"
#include "support/drives/mmc_drive_model.h"

int main(int argc, char** argv) {
    const std::map<std::string, drives::Medium> media = {{"dvd+r", drives::Medium::DvdPlusR},
                                                         {"dvd-r", drives::Medium::DvdMinusR},
                                                         {"cd-r", drives::Medium::CdR}};
    if (argc != 4 || !media.contains(argv[3])) {
        std::cerr << "usage: serve_drive SOCKET FOLDER dvd+r|dvd-r|cd-r\n";
        return 2;
    }
    drives::MmcDriveModel model(argv[2]);
    model.Load(media.at(argv[3]));
    const drives::DriveServer server(argv[1], model);
    std::cout << "ready" << std::endl;
    while (std::cin.get() != EOF) {
    }
    return 0;
}
