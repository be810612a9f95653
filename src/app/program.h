#pragma once
// The program from start-up to shut-down: single instance, settings, window,
// the runs of the frame loop, and the ordered tear-down.
#include <filesystem>
#include <string>

#include "app/textout.h"
#include "platform/platform.h"

class TAutomation;

constexpr const char* kInstanceName = "pelonari.5D21C7B0-3E94-4F6A-9B18-72E0A4C6D913";
constexpr const char* kWindowCaption = "ペロナリ -灯りの部屋-";
constexpr const char* kVendorFolder = "tinsel-hats-gw";
constexpr const char* kGameFolder = "ペロナリ -灯りの部屋-";

struct TProgramOptions {
  // The game's folder; empty means the demo game (see ProgramFolder).
  std::filesystem::path gameFolder;
  // The switches ("-F -W ..."), scanned like one command line.
  std::string commandLine;
  // Set in automation mode (the platform is then the headless one).
  TAutomation* automation = nullptr;
  // The text-out file and the switch for the reading tools' socket.
  TTextOutOptions textOut;
  // "--lang": the translation to play; empty: from the environment.
  std::string language;
};

constexpr const char* kDemoFolder = "demo";
// The directory aliases, in the user's configuration folder under kVendorFolder.
constexpr const char* kDirectoryConfigName = "pelonari.conf";
// The keys and gamepad buttons of the actions, beside it.
constexpr const char* kBindingsFileName = "bindings.conf";

// The user data folder: settings, save files and captures.
std::filesystem::path UserDataFolder(platform::TSystem& system);
// The file in the user data folder whose lock marks the copy using it.
std::filesystem::path InstanceLockFile(platform::TSystem& system);

// The folder the game's data is read from: the one given, else the demo game
// beside the program (a build) or in the installation's data folder.
std::filesystem::path ProgramFolder(platform::TSystem& system, const TProgramOptions& options);

// Returns the process exit code.
int RunProgram(platform::TPlatform& platform, const TProgramOptions& options);
