#pragma once
// Folder operations of the framework.

#include <string>

class qzFileDir {
public:
    // Makes the path the working folder.
    static bool ChangeDirectory(const std::string& path);
    // Makes every missing folder of the path; a last part with an extension is a file name and
    // is not made.
    static bool MakeDirectory(const std::string& path);
    // Copies a file, making the destination's folders and replacing an existing file.
    static bool CopyOneFile(const std::string& destination, const std::string& source);
};
