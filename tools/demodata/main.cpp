// velmor-demodata: writes the demo data set into a folder.
//
//   velmor-demodata <output folder>
//
// The folder receives the archive (data.sah, data.saf), CONFIG.INI, qzConfig.cfg and the loose
// files the client reads; see tools/demodata/demo_layout.h for what goes where. Files already in
// the folder are replaced; others are left alone. The exit code is 0 on success, 1 when the set
// cannot be made or written, 2 for a wrong command line.

#include <cstdio>
#include <exception>
#include <string>

#include "tools/demodata/demo_data.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: velmor-demodata <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    try {
        const velmor::demo::DemoData data = velmor::demo::BuildDemoData();
        velmor::demo::WriteDemoData(data, folder);
        std::printf("velmor-demodata: %zu files in the archive %s/data.sah, %zu beside it\n",
                    data.archiveFiles.size(), folder.c_str(), data.folderFiles.size());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "velmor-demodata: %s\n", failure.what());
        return 1;
    }
    return 0;
}
