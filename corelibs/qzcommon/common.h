#pragma once
// Start and stop of the framework. qzCommonInit runs first in the program: the program's
// folder becomes the working folder, qzConfig.cfg (plain or zipped) is read into the
// configuration, the crash handler is installed and the system record is filled.
// qzCommonShutdown runs last.

#include <string>

class qzCommand;

// False when already started (and nothing changes); otherwise the result of the system step.
// Start-up goes on past every failure, which is reported.
bool qzCommonInit();
// False when not started. Closes the named logs and removes the crash handler.
bool qzCommonShutdown();
bool qzIsCommonStarted();

// The framework's configuration: qzConfig.cfg until the game parses its own configuration
// into the same object.
qzCommand& qzGetConfig();
// Loads a command file (possibly zipped) into the configuration.
bool qzLoadConfigFile(const std::string& path);
// A key of the configuration read as a switch; a missing key is added as "true" and reads
// true.
bool qzGetConfigBool(const std::string& section, const std::string& key);

// The parent-key name settings were once kept under ("Software\QZ\" unless the configuration
// names another); nothing on this system reads it.
const std::string& qzGetRegistryParentKeyName();

// Back to the state before qzCommonInit (tests): not started, configuration empty, crash
// handler and report settings gone, named logs closed.
void qzResetCommonForTest();
