#include "app/player_core/vlc_instance.h"

#include <vlc/vlc.h>

#include <cstdarg>
#include <mutex>

#include "app/player_core/engine_queue.h"
#include "app/player_core/player_log.h"

namespace velmora {

namespace {

std::mutex optionsMutex;
std::vector<std::string>& extraOptions() {
  static std::vector<std::string> options;
  return options;
}

// The engine's messages quote the media address, which carries the panel's credentials, so
// none is ever formatted: an error is logged by the module that raised it, nothing else.
void onEngineLog(void*, int level, const libvlc_log_t* context, const char*, va_list) {
  if (level < LIBVLC_ERROR) return;
  const char* module = nullptr;
  const char* file = nullptr;
  unsigned line = 0;
  libvlc_log_get_context(context, &module, &file, &line);
  qCDebug(engineLog, "engine error in module %s", module ? module : "?");
}

}  // namespace

const std::vector<std::string>& VLCInstance::playerOptions() {
  static const std::vector<std::string> options = {"--quiet", "--no-osd", "--no-video-title-show",
                                                   "--no-play-and-pause", "--extraintf="};
  return options;
}

void VLCInstance::setExtraOptions(std::vector<std::string> options) {
  std::lock_guard lock(optionsMutex);
  extraOptions() = std::move(options);
}

libvlc_instance_t* VLCInstance::get() {
  static libvlc_instance_t* const instance = [] {
    std::vector<std::string> arguments = playerOptions();
    // libvlc 3 has no "automatic" deinterlace value of its own for a player: the process-wide
    // default stays automatic (-1, on for interlaced pictures) with yadif as its mode.
    arguments.insert(arguments.end(),
                     {"--deinterlace=-1", "--deinterlace-mode=yadif", "--no-xlib"});
    {
      std::lock_guard lock(optionsMutex);
      arguments.insert(arguments.end(), extraOptions().begin(), extraOptions().end());
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    libvlc_instance_t* created = libvlc_new(static_cast<int>(argv.size()), argv.data());
    if (created) {
      libvlc_log_set(created, onEngineLog, nullptr);
    } else {
      qCWarning(playerLog, "the media engine did not start");
    }
    return created;
  }();
  return instance;
}

void VLCInstance::warmUp() {
  EngineQueue::shared().post([] { get(); });
}

}  // namespace velmora
