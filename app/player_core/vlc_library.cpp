// libvlc, loaded with the first playback rather than with the process. libvlc and libvlccore
// (with the libraries they bring) cost every start a few milliseconds of loading, relocation and
// constructors, and most starts play nothing before the first frame. The session and the
// instance call libvlc's functions as its headers declare them; this file defines each of them,
// and the first call loads the library of the version this build was compiled against and
// resolves them all. The headers' declarations keep each definition's signature honest.

#include <vlc/libvlc_version.h>
#include <vlc/vlc.h>

#include "core/platform/on_demand_library.h"

// Ties the headers to the number below: with another major version, the declared signatures might
// not fit the library that gets loaded.
static_assert(LIBVLC_VERSION_MAJOR == 3, "libvlc 3 is the library with soname 5");

namespace {

constexpr int kLibraryVersion = 5;

// Every libvlc function the player calls.
#define VELMORA_LIBVLC_FUNCTIONS(X)        \
  X(libvlc_audio_get_mute)                 \
  X(libvlc_audio_get_track)                \
  X(libvlc_audio_get_track_description)    \
  X(libvlc_audio_get_volume)               \
  X(libvlc_audio_set_mute)                 \
  X(libvlc_audio_set_track)                \
  X(libvlc_audio_set_volume)               \
  X(libvlc_event_attach)                   \
  X(libvlc_event_detach)                   \
  X(libvlc_log_get_context)                \
  X(libvlc_log_set)                        \
  X(libvlc_media_add_option)               \
  X(libvlc_media_get_duration)             \
  X(libvlc_media_get_stats)                \
  X(libvlc_media_new_location)             \
  X(libvlc_media_player_event_manager)     \
  X(libvlc_media_player_get_media)         \
  X(libvlc_media_player_get_state)         \
  X(libvlc_media_player_get_time)          \
  X(libvlc_media_player_has_vout)          \
  X(libvlc_media_player_is_playing)        \
  X(libvlc_media_player_is_seekable)       \
  X(libvlc_media_player_new)               \
  X(libvlc_media_player_play)              \
  X(libvlc_media_player_release)           \
  X(libvlc_media_player_set_media)         \
  X(libvlc_media_player_set_pause)         \
  X(libvlc_media_player_set_rate)          \
  X(libvlc_media_player_set_time)          \
  X(libvlc_media_player_stop)              \
  X(libvlc_media_release)                  \
  X(libvlc_media_retain)                   \
  X(libvlc_media_tracks_get)               \
  X(libvlc_media_tracks_release)           \
  X(libvlc_new)                            \
  X(libvlc_track_description_list_release) \
  X(libvlc_video_get_size)                 \
  X(libvlc_video_get_spu)                  \
  X(libvlc_video_get_spu_description)      \
  X(libvlc_video_set_aspect_ratio)         \
  X(libvlc_video_set_callbacks)            \
  X(libvlc_video_set_format_callbacks)     \
  X(libvlc_video_set_spu)

// One pointer per listed function, typed from the header's declaration. A wrapper whose function
// is not in the list fails to compile, because the member it names does not exist.
struct Functions {
// The `::` picks the global function rather than the member being declared. X(libvlc_new) becomes
// `decltype(&::libvlc_new) libvlc_new = nullptr;`.
#define VELMORA_LIBVLC_MEMBER(name) decltype(&::name) name = nullptr;
  VELMORA_LIBVLC_FUNCTIONS(VELMORA_LIBVLC_MEMBER)
#undef VELMORA_LIBVLC_MEMBER
};

// The library's functions, resolved once per process; null when the library or one of the
// functions is missing.
const Functions* load() {
  // The static's initialiser runs once even when threads race to it, and a failure is remembered
  // too: later calls get the same null without another attempt.
  static const Functions* const loaded = []() -> const Functions* {
    // Library and table are static because the returned pointer is used long after this lambda has
    // ended.
    static velmora::OnDemandLibrary library("vlc", kLibraryVersion);
    static Functions table;
    bool complete = true;
// resolve() stands left of `&&`, so it runs for every name even after one has failed. A single
// missing function makes the whole table unusable.
#define VELMORA_LIBVLC_RESOLVE(name) complete = library.resolve(table.name, #name) && complete;
    VELMORA_LIBVLC_FUNCTIONS(VELMORA_LIBVLC_RESOLVE)
#undef VELMORA_LIBVLC_RESOLVE
    return complete ? &table : nullptr;
  }();
  return loaded;
}

// For every function but libvlc_new: each takes an object that only a loaded library made.
const Functions& functions() {
  const Functions* loaded = load();
  // The dereference below relies on this call not returning.
  if (loaded == nullptr) velmora::OnDemandLibrary::calledWithoutLibrary("libvlc");
  return *loaded;
}

}  // namespace

extern "C" {

// Null, like libvlc's own failure to start, when the library is not there.
libvlc_instance_t* libvlc_new(int argc, const char* const* argv) {
  const Functions* loaded = load();
  // This calls the table's member, not the function being defined, so there is no recursion. The
  // same holds for the wrappers below.
  return loaded != nullptr ? loaded->libvlc_new(argc, argv) : nullptr;
}

// Having libvlc's own name and C linkage, this definition is what the player's calls link to; the
// real function is reached only through the table. Besides 0 and 1 the answer can be -1, when the
// mute state is not known.
int libvlc_audio_get_mute(libvlc_media_player_t* p_mi) {
  return functions().libvlc_audio_get_mute(p_mi);
}

// Answers a track id, or -1 when there is none; it is not a position in the list.
int libvlc_audio_get_track(libvlc_media_player_t* p_mi) {
  return functions().libvlc_audio_get_track(p_mi);
}

// The caller owns the returned list and must give it to libvlc_track_description_list_release().
libvlc_track_description_t* libvlc_audio_get_track_description(libvlc_media_player_t* p_mi) {
  return functions().libvlc_audio_get_track_description(p_mi);
}

// A percentage, where 100 is the nominal level.
int libvlc_audio_get_volume(libvlc_media_player_t* p_mi) {
  return functions().libvlc_audio_get_volume(p_mi);
}

void libvlc_audio_set_mute(libvlc_media_player_t* p_mi, int status) {
  functions().libvlc_audio_set_mute(p_mi, status);
}

// Takes an id from the description list, not an index; -1 turns audio off.
int libvlc_audio_set_track(libvlc_media_player_t* p_mi, int i_track) {
  return functions().libvlc_audio_set_track(p_mi, i_track);
}

int libvlc_audio_set_volume(libvlc_media_player_t* p_mi, int i_volume) {
  return functions().libvlc_audio_set_volume(p_mi, i_volume);
}

// 0 means success. The callback runs on libvlc's threads, so what `user_data` points to must
// outlive the attachment.
int libvlc_event_attach(libvlc_event_manager_t* p_event_manager, libvlc_event_type_t i_event_type,
                        libvlc_callback_t f_callback, void* user_data) {
  return functions().libvlc_event_attach(p_event_manager, i_event_type, f_callback, user_data);
}

// Has to get the same event type, callback and user data as the attach call, or the registration
// is not matched.
void libvlc_event_detach(libvlc_event_manager_t* p_event_manager, libvlc_event_type_t i_event_type,
                         libvlc_callback_t f_callback, void* p_user_data) {
  functions().libvlc_event_detach(p_event_manager, i_event_type, f_callback, p_user_data);
}

// The strings belong to the log message and must not be kept after the log callback returns. They
// can be null.
void libvlc_log_get_context(const libvlc_log_t* ctx, const char** module, const char** file,
                            unsigned* line) {
  functions().libvlc_log_get_context(ctx, module, file, line);
}

void libvlc_log_set(libvlc_instance_t* p_instance, libvlc_log_cb cb, void* data) {
  functions().libvlc_log_set(p_instance, cb, data);
}

// Options act on media that has not started yet, so they must be added before playback.
void libvlc_media_add_option(libvlc_media_t* p_md, const char* psz_options) {
  functions().libvlc_media_add_option(p_md, psz_options);
}

// Milliseconds, or -1 while the duration is unknown.
libvlc_time_t libvlc_media_get_duration(libvlc_media_t* p_md) {
  return functions().libvlc_media_get_duration(p_md);
}

// Nonzero means the statistics were filled in, unlike the calls here where 0 is success.
int libvlc_media_get_stats(libvlc_media_t* p_md, libvlc_media_stats_t* p_stats) {
  return functions().libvlc_media_get_stats(p_md, p_stats);
}

// Expects a URL, not a file path. The caller holds a reference and must release it.
libvlc_media_t* libvlc_media_new_location(libvlc_instance_t* p_instance, const char* psz_mrl) {
  return functions().libvlc_media_new_location(p_instance, psz_mrl);
}

// The manager belongs to the player: it is not released separately and must not be used after the
// player is gone.
libvlc_event_manager_t* libvlc_media_player_event_manager(libvlc_media_player_t* p_mi) {
  return functions().libvlc_media_player_event_manager(p_mi);
}

// The media comes with a reference added for the caller, so each non-null result needs a
// libvlc_media_release().
libvlc_media_t* libvlc_media_player_get_media(libvlc_media_player_t* p_mi) {
  return functions().libvlc_media_player_get_media(p_mi);
}

libvlc_state_t libvlc_media_player_get_state(libvlc_media_player_t* p_mi) {
  return functions().libvlc_media_player_get_state(p_mi);
}

// Milliseconds, or -1 when there is no media.
libvlc_time_t libvlc_media_player_get_time(libvlc_media_player_t* p_mi) {
  return functions().libvlc_media_player_get_time(p_mi);
}

// A count of video outputs rather than a flag.
unsigned libvlc_media_player_has_vout(libvlc_media_player_t* p_mi) {
  return functions().libvlc_media_player_has_vout(p_mi);
}

int libvlc_media_player_is_playing(libvlc_media_player_t* p_mi) {
  return functions().libvlc_media_player_is_playing(p_mi);
}

int libvlc_media_player_is_seekable(libvlc_media_player_t* p_mi) {
  return functions().libvlc_media_player_is_seekable(p_mi);
}

// Reached with an instance from libvlc_new(), so the table is loaded by then; the result can still
// be null.
libvlc_media_player_t* libvlc_media_player_new(libvlc_instance_t* p_libvlc_instance) {
  return functions().libvlc_media_player_new(p_libvlc_instance);
}

// 0 only says that playback was started. Opening goes on in the background and can still fail,
// which shows in the state and events.
int libvlc_media_player_play(libvlc_media_player_t* p_mi) {
  return functions().libvlc_media_player_play(p_mi);
}

void libvlc_media_player_release(libvlc_media_player_t* p_mi) {
  functions().libvlc_media_player_release(p_mi);
}

// The player takes a reference of its own, so the caller may release its media afterwards.
void libvlc_media_player_set_media(libvlc_media_player_t* p_mi, libvlc_media_t* p_md) {
  functions().libvlc_media_player_set_media(p_mi, p_md);
}

// Sets the state instead of toggling it: nonzero pauses, 0 resumes, and repeating a call is
// harmless.
void libvlc_media_player_set_pause(libvlc_media_player_t* mp, int do_pause) {
  functions().libvlc_media_player_set_pause(mp, do_pause);
}

int libvlc_media_player_set_rate(libvlc_media_player_t* p_mi, float rate) {
  return functions().libvlc_media_player_set_rate(p_mi, rate);
}

void libvlc_media_player_set_time(libvlc_media_player_t* p_mi, libvlc_time_t i_time) {
  functions().libvlc_media_player_set_time(p_mi, i_time);
}

// In libvlc 3 this blocks until playback has ended, so calling it from one of the player's event
// callbacks can deadlock.
void libvlc_media_player_stop(libvlc_media_player_t* p_mi) {
  functions().libvlc_media_player_stop(p_mi);
}

void libvlc_media_release(libvlc_media_t* p_md) {
  functions().libvlc_media_release(p_md);
}

void libvlc_media_retain(libvlc_media_t* p_md) {
  functions().libvlc_media_retain(p_md);
}

// Returns the number of tracks and allocates the array. Keep the count, since the release below
// needs it.
unsigned libvlc_media_tracks_get(libvlc_media_t* p_md, libvlc_media_track_t*** tracks) {
  return functions().libvlc_media_tracks_get(p_md, tracks);
}

void libvlc_media_tracks_release(libvlc_media_track_t** p_tracks, unsigned i_count) {
  functions().libvlc_media_tracks_release(p_tracks, i_count);
}

// Frees the whole linked list, so pass its head and copy any names needed later first.
void libvlc_track_description_list_release(libvlc_track_description_t* p_track_description) {
  functions().libvlc_track_description_list_release(p_track_description);
}

// 0 means that both sizes were written; on failure they should not be read.
int libvlc_video_get_size(libvlc_media_player_t* p_mi, unsigned num, unsigned* px, unsigned* py) {
  return functions().libvlc_video_get_size(p_mi, num, px, py);
}

int libvlc_video_get_spu(libvlc_media_player_t* p_mi) {
  return functions().libvlc_video_get_spu(p_mi);
}

libvlc_track_description_t* libvlc_video_get_spu_description(libvlc_media_player_t* p_mi) {
  return functions().libvlc_video_get_spu_description(p_mi);
}

// Takes text such as "16:9"; null returns to the media's own shape.
void libvlc_video_set_aspect_ratio(libvlc_media_player_t* p_mi, const char* psz_aspect) {
  functions().libvlc_video_set_aspect_ratio(p_mi, psz_aspect);
}

// Has to be set before playback starts. `opaque` is handed to each of these callbacks and is also
// what the format setup callback first receives.
void libvlc_video_set_callbacks(libvlc_media_player_t* mp, libvlc_video_lock_cb lock,
                                libvlc_video_unlock_cb unlock, libvlc_video_display_cb display,
                                void* opaque) {
  functions().libvlc_video_set_callbacks(mp, lock, unlock, display, opaque);
}

void libvlc_video_set_format_callbacks(libvlc_media_player_t* mp, libvlc_video_format_cb setup,
                                       libvlc_video_cleanup_cb cleanup) {
  functions().libvlc_video_set_format_callbacks(mp, setup, cleanup);
}

// As with audio, an id from the description list, and -1 turns subtitles off.
int libvlc_video_set_spu(libvlc_media_player_t* p_mi, int i_spu) {
  return functions().libvlc_video_set_spu(p_mi, i_spu);
}
}  // extern "C"
