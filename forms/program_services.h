#pragma once

#include "forms/program_forms.h"
#include "platform/gio_places.h"
#include "platform/posix_file_system.h"
#include "platform/qt_services.h"
#include "platform/qt_system.h"

namespace namvoro {

// The real platform services of the running program, installed for as long as the object
// lives. Create it after the QApplication.
class ProgramServices {
 public:
  ProgramServices() {
    platform::Services services{&files_,    &clipboard_, &messages_, &sound_,  &events_,
                                &settings_, &windowing_, &shell_,    &system_, ProgramForms()};
    services.places = &places_;
    platform::Install(services);
  }
  ProgramServices(const ProgramServices&) = delete;
  ProgramServices& operator=(const ProgramServices&) = delete;

 private:
  platform::PosixFileSystem files_;
  platform::QtClipboard clipboard_;
  platform::QtMessageBox messages_;
  platform::QtSound sound_;
  platform::QtEventLoop events_;
  platform::QtSettingsStore settings_;
  platform::QtWindowing windowing_;
  platform::QtShell shell_;
  platform::QtSystem system_;
  platform::GioPlaces places_{platform::UserRuntimeDir()};
};

}  // namespace namvoro
