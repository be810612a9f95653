/*
 * Supplies the default services, leaving measureWrites unset.
 */
#include "sound/soundservices.h"

#include <chrono>
#include <cstdio>

TSoundServices DefaultSoundServices() {
  TSoundServices services;
  services.clock = [] {
    using namespace std::chrono;
    // The 32-bit count wraps after about 49.7 days; unsigned differences stay right across one
    // wrap.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
  services.open = [](const qelib::TString& path) { return OpenSoundFile(path); };
  services.report = [](const char* what) { std::fprintf(stderr, "orv: %s; going on without sound\n", what); };
  return services;
}
