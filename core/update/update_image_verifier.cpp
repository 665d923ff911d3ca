/*
 * Holds a downloaded image, then the application inside it, to the team that signed the running
 * application. verifyUpdate reads the own team first, checks the closed image, mounts it read-only
 * and passes the team on to checkMountedApplication. The tools are started through runTool, which
 * turns a bad exit or too much output into an exception, so a step is reached only when the ones
 * before it passed. The image is attached only after its own signature and notarization have been
 * accepted.
 */
#include "core/update/update_image_verifier.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include <unicode/unistr.h>
#include <velmora/build_settings.h>

#include "core/analytics/property_list.h"
#include "core/model/velmora_error.h"
#include "core/text/icu_support.h"
#include "core/text/regex_cache.h"
#include "core/update/tool_runner.h"
#include "core/update/universal_binary_policy.h"
#include "core/update/update_file_system.h"
#include "core/update/update_platform.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDeveloperIDAuthority = "Authority=Developer ID Application:";
constexpr std::string_view kTeamLinePrefix = "TeamIdentifier=";
constexpr std::string_view kTeamPattern = "^[A-Z0-9]{10}$";
constexpr std::string_view kNotarizedSource = "Notarized Developer ID";

[[noreturn]] void unavailable() {
  throw VelmoraError(VelmoraError::updateUnavailable);
}

std::string replacingIllFormedUTF8(std::string_view bytes) {
  icu::UnicodeString text;
  text::assignUTF8(text, bytes);
  std::string out;
  text::appendUTF8(out, text);
  return out;
}

// The reference points into `plist`, which must outlive its use. A key that is present without a
// value is refused like a missing one.
const std::string& requiredEntry(
    const std::map<std::string, std::optional<std::string>, std::less<>>& plist,
    std::string_view key) {
  const auto entry = plist.find(key);
  if (entry == plist.end() || !entry->second) unavailable();
  return *entry->second;
}

}  // namespace

std::string UpdateImageVerifier::runTool(std::string_view path,
                                         const std::vector<std::string>& arguments) {
  const ToolRun run = tools_.run(std::string(path), arguments);
  // The status is tested for presence before it is read, as an empty optional has no value to
  // compare. The size limit applies to the raw bytes, before ill-formed ones are replaced.
  if (!run.exitStatus || *run.exitStatus != 0 || run.outputOverflowed ||
      run.output.size() > maximumToolOutputBytes) {
    unavailable();
  }
  return replacingIllFormedUTF8(run.output);
}

std::string UpdateImageVerifier::teamIdentifier(std::string_view codesignOutput) {
  if (codesignOutput.find(kDeveloperIDAuthority) == std::string_view::npos) unavailable();
  std::string_view rest = codesignOutput;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // The last line may lack a newline. Then `end` is npos, and npos + 1 would wrap to 0 and yield
    // the same text again without end, so `rest` is emptied instead.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!line.starts_with(kTeamLinePrefix)) continue;
    // Only the first team line counts; a later one cannot mend a malformed first.
    const std::string_view team = line.substr(kTeamLinePrefix.size());
    if (!regexMatchesWhole(team, kTeamPattern)) unavailable();
    // Returned as a copy, since `team` is a view into output that verifyUpdate passes as a
    // temporary.
    return std::string(team);
  }
  unavailable();
}

void UpdateImageVerifier::verifyUpdate(const fs::path& image,
                                       const NativeUpdateDescriptor& descriptor) {
  // Without a signed bundle of our own there is no team to hold the image to.
  const std::optional<fs::path> bundle = platform_.applicationBundlePath();
  if (!bundle) unavailable();
  const std::string codesign(codesignPath);
  const std::string spctl(spctlPath);

  const std::string team = teamIdentifier(runTool(codesign, {"-d", "--verbose=4", *bundle}));
  runTool(codesign, {"--verify", "--strict", image});
  // The verification above shows that the image matches its signature, not whose signature it is;
  // comparing the teams settles that.
  if (teamIdentifier(runTool(codesign, {"-d", "--verbose=4", image})) != team) unavailable();
  const std::string assessment =
      runTool(spctl, {"--assess", "--type", "open", "--context", "context:primary-signature",
                      "-vv", image});
  if (assessment.find(kNotarizedSource) == std::string::npos) unavailable();

  const fs::path mountPoint = image.parent_path() / mountPointName;
  // The folder must not exist yet: mkdir then fails with EEXIST, so an image is not mounted over
  // something already there.
  if (::mkdir(mountPoint.c_str(), 0777) != 0) {
    throw std::system_error(errno, std::generic_category(), "mkdir");
  }
  // Stands outside the try block, so a failed attach is not followed by a detach.
  runTool(hdiutilPath, {"attach", "-readonly", "-nobrowse", "-mountpoint", mountPoint, image});
  try {
    checkMountedApplication(mountPoint / applicationFolderName, descriptor, team);
  } catch (...) {
    // detach swallows its own errors; one thrown from here would replace the failure being passed
    // on.
    detach(mountPoint);
    throw;
  }
  detach(mountPoint);
}

void UpdateImageVerifier::checkMountedApplication(const fs::path& application,
                                                  const NativeUpdateDescriptor& descriptor,
                                                  const std::string& team) {
  const std::string bytes =
      readUpdateFile(files_, application / "Contents" / "Info.plist", maximumInfoPlistBytes);
  const auto plist = readPropertyListStringDictionary(bytes);
  if (!plist) unavailable();
  // The entries are compared as text: for build 42 the plist must say exactly "42", and "042" is
  // refused.
  if (requiredEntry(*plist, "CFBundleIdentifier") != build::appID ||
      requiredEntry(*plist, "CFBundleShortVersionString") != descriptor.versionName ||
      requiredEntry(*plist, "CFBundleVersion") != std::to_string(descriptor.buildNumber)) {
    unavailable();
  }

  const std::string codesign(codesignPath);
  // The application carries a signature of its own, apart from the image's, so its team is
  // compared again.
  if (teamIdentifier(runTool(codesign, {"-d", "--verbose=4", application})) != team) {
    unavailable();
  }
  runTool(codesign, {"--verify", "--deep", "--strict", application});
  // Here the exit status alone decides; the output is not searched.
  runTool(spctlPath, {"--assess", "--type", "execute", "-vv", application});

  // A name that could leave Contents/MacOS, or that the system would cut short at a NUL, is
  // refused.
  const std::string& executable = requiredEntry(*plist, "CFBundleExecutable");
  if (executable.find('/') != std::string::npos || executable.find('\0') != std::string::npos) {
    unavailable();
  }
  UniversalBinaryPolicy::verify(application / "Contents" / "MacOS" / executable, files_);
}

void UpdateImageVerifier::detach(const fs::path& mountPoint) {
  try {
    runTool(hdiutilPath, {"detach", mountPoint});
  } catch (...) {  // NOLINT(bugprone-empty-catch): the outcome of a detach changes nothing
  }
}

}  // namespace velmora
