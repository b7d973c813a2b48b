// The services the program takes from its surroundings, one interface a concern: the file
// system, the desktop (clipboard, messages, sound, events, settings), the window system, the
// shell and the system. Modules and forms reach them only through Current(); the program
// installs the real implementations once at start, tests install fakes through the same
// Install().
#pragma once

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/places.h"
#include "platform/system.h"
#include "platform/threads.h"
#include "platform/windowing.h"

namespace namvoro::platform {

struct Services {
  FileSystem* files = nullptr;
  Clipboard* clipboard = nullptr;
  MessageBox* messages = nullptr;
  Sound* sound = nullptr;
  EventLoop* events = nullptr;
  SettingsStore* settings = nullptr;
  Windowing* windowing = nullptr;
  Shell* shell = nullptr;
  System* system = nullptr;
  Forms forms;
  // Starts the threads of the walk and of the sort. Last and with a default, the system's
  // threads, as only a test that has them refused puts in another.
  ThreadStarter* threads = &SystemThreadStarter();
  // Measures durations; the steady clock unless a test moves time on itself.
  Clock* clock = &SystemClock();
  // Reads the trash, "Recent" and network places through local paths; where the program has
  // no such view of them, none has a local path.
  Places* places = &NoVirtualPlaces();
};

// Installs the services the program uses from now on. Every service must be set; the forms
// where the program has them.
void Install(const Services& services);
const Services& Current();

// Gives the memory that the program has freed back to the system now, rather than keeping
// it for later use.
void ReturnFreeMemory();

}  // namespace namvoro::platform
